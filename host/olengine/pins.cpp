// The sign-ons of a session and their PINs. A PIN lives in memory only, for the session that
// needs it, as a SecretText: a value that is replaced or released is wiped first.
#include "host/olengine/pins.h"

#include <cstring>

#include "host/preflib.h"

PinListItem::PinListItem(uint32_t bid, const char* userId, const char* realm, short flags)
    : m_bid(bid), m_userId(userId ? userId : ""), m_realm(realm ? realm : ""), m_flags(flags) {}

PinListItem::~PinListItem() = default;  // the PINs wipe themselves

void PinListItem::SetPin(const char* pin) { m_pin.Assign(pin ? pin : ""); }

const char* PinListItem::GetPin() const { return m_pin.c_str(); }

void PinListItem::SetNewPin(const char* pin) { m_newPin.Assign(pin ? pin : ""); }

const char* PinListItem::GetNewPin() const { return m_newPin.c_str(); }

void PinListItem::SetRules(short minLength, short maxLength, short characterType, bool spaces,
                           bool special, bool changeAllowed, bool changeFirst) {
  m_minLength = minLength < 0 ? 0 : minLength;
  m_maxLength = maxLength < m_minLength ? m_minLength : maxLength;
  m_characterType = characterType;
  m_spaces = spaces;
  m_special = special;
  m_changeAllowed = changeAllowed;
  m_changeRequired = changeFirst;
}

PinList::PinList(short capacity) : m_capacity(capacity) {
  if (capacity > 0) m_items.reserve(static_cast<size_t>(capacity));
}

PinList::~PinList() { RemoveAll(); }

PinListItem* PinList::GetItem(short index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

// The capacity is the room reserved at creation; a list grows beyond it when a session needs
// more sign-ons.
void PinList::AddItem(PinListItem* item) {
  if (item) m_items.push_back(item);
}

void PinList::RemoveAll() {
  for (PinListItem* item : m_items) delete item;
  m_items.clear();
}

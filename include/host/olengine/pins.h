// olengine: the sign-ons a session needs and the PINs the user gives for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/preflib.h"

#pragma GCC visibility push(default)

// One sign-on that the queued requests of a session need: the bank, the user, the realm of
// the FI's sign-on profile and the rules of that profile for the PIN, with the PIN the user
// gives (never stored in the clear).
class PinListItem {
 public:
  // Service types a sign-on can serve.
  static constexpr int kServiceAccountAccess = 1;
  static constexpr int kServiceBillPayment = 2;
  // Character types of a PIN: 0 letters only, 1 digits only, 2 either, 3 both.
  PinListItem(uint32_t bid, const char* userId, const char* realm, short flags);
  ~PinListItem();
  PinListItem(const PinListItem&) = delete;
  PinListItem& operator=(const PinListItem&) = delete;

  uint32_t GetBID() const { return m_bid; }
  const std::string& GetUserID() const { return m_userId; }
  const std::string& GetRealm() const { return m_realm; }

  void SetPin(const char* pin);
  const char* GetPin() const;
  bool HasPin() const { return !m_pin.empty(); }
  void SetNewPin(const char* pin);
  const char* GetNewPin() const;
  // 0: no PIN change pending.
  void SetPinStatus(short status) { m_pinStatus = status; }
  short GetPinStatus() const { return m_pinStatus; }

  // The rules of the FI's sign-on profile.
  void SetRules(short minLength, short maxLength, short characterType, bool spaces, bool special,
                bool changeAllowed, bool changeFirst);
  short GetMinPassword() const { return m_minLength; }
  short GetMaxPassword() const { return m_maxLength; }
  short GetCharacterType() const { return m_characterType; }
  bool AllowsSpaceChar() const { return m_spaces; }
  bool AllowsSpecialChar() const { return m_special; }
  bool IsChangePinAllowed() const { return m_changeAllowed; }
  bool IsChangePinRequired() const { return m_changeRequired; }
  void SetChangePinRequired(short required) { m_changeRequired = required != 0; }

  // The services this sign-on serves (a bit set of kService* values).
  void SetServiceTypes(int services) { m_services = services; }
  bool MatchesServiceType(int service) const { return (m_services & service) != 0; }

 private:
  uint32_t m_bid;
  std::string m_userId;
  std::string m_realm;
  [[maybe_unused]] short m_flags;
  SecretText m_pin;
  SecretText m_newPin;
  short m_pinStatus = 0;
  short m_minLength = 1;
  short m_maxLength = 32;
  short m_characterType = 2;
  bool m_spaces = false;
  bool m_special = true;
  bool m_changeAllowed = true;
  bool m_changeRequired = false;
  int m_services = kServiceAccountAccess;
};

// The sign-ons of one session; the list owns its items.
class PinList {
 public:
  explicit PinList(short capacity);
  ~PinList();
  PinList(const PinList&) = delete;
  PinList& operator=(const PinList&) = delete;
  short GetCount() const { return static_cast<short>(m_items.size()); }
  PinListItem* GetItem(short index) const;
  void AddItem(PinListItem* item);  // takes it
  void RemoveAll();

 private:
  [[maybe_unused]] short m_capacity;
  std::vector<PinListItem*> m_items;
};

#pragma GCC visibility pop

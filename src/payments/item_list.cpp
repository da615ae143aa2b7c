// The inbox and outbox lists.
#include "payments/item_list.h"

// Keeps items in list order and frees each owned one through its own release function when its
// entry goes.
OLBItemList::~OLBItemList() { Clear(); }

void OLBItemList::Free(const OLBListEntry& entry) {
  if (entry.owns && entry.item && entry.release) entry.release(entry.item);
}

void OLBItemList::Add(void* item, void (*release)(void* item), bool owns) {
  if (m_entries.size() == m_entries.capacity()) m_entries.reserve(m_entries.size() + kGrowBy);
  m_entries.push_back({static_cast<uint8_t>(owns ? 1 : 0), item, release});
}

void OLBItemList::RemoveAt(size_t index) {
  if (index >= m_entries.size()) return;
  // Copied because erase destroys the entry; the item is freed once it is off the list.
  OLBListEntry entry = m_entries[index];
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
  Free(entry);
}

void OLBItemList::Clear() {
  // Emptied first, so a release function that looks at the list finds no freed items.
  std::vector<OLBListEntry> entries;
  entries.swap(m_entries);
  for (const OLBListEntry& e : entries) Free(e);
}

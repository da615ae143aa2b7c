// The inbox and the outbox as lists of items, as the centres and the sends keep them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One entry of the centre's inbox and outbox lists, as the host's lists keep them: whether
// the list owns the item, the item, and the function that frees it.
struct OLBListEntry {
  uint8_t owns;
  void* item;
  void (*release)(void* item);
};
static_assert(sizeof(OLBListEntry) == 24, "an entry of the host's lists");

// The inbox or the outbox of a bank: items in list order; owned ones are freed with their
// entry.
class OLBItemList {
 public:
  // The list grows by this many entries at a time.
  static constexpr size_t kGrowBy = 5;

  OLBItemList() = default;
  ~OLBItemList();
  OLBItemList(const OLBItemList&) = delete;
  OLBItemList& operator=(const OLBItemList&) = delete;

  // Appends the item; an owned one is freed through release (which must be given).
  void Add(void* item, void (*release)(void* item), bool owns = true);
  size_t Count() const { return m_entries.size(); }
  void* At(size_t index) const { return m_entries.at(index).item; }
  const OLBListEntry& EntryAt(size_t index) const { return m_entries.at(index); }
  void RemoveAt(size_t index);
  void Clear();

 private:
  static void Free(const OLBListEntry& entry);
  std::vector<OLBListEntry> m_entries;
};

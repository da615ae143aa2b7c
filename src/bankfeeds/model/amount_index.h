// The places of the candidates' amount buckets by amount in cents: open addressing over a
// power-of-two table. A register of a hundred thousand amounts has as many buckets, and a
// node-based hash map spends its time allocating nodes and dividing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class OLBAmountIndex {
 public:
  // The place of the amount, set to place when it had none; second tells whether it was added.
  // Places are below 2^32.
  std::pair<uint32_t*, bool> try_emplace(int64_t cents, size_t place);
  // Null when the amount has no place.
  const uint32_t* find(int64_t cents) const;
  // Starts reading the memory where the amount's place is looked for.
  void Prefetch(int64_t cents) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(cents)]);
  }
  void erase(int64_t cents);
  void clear();
  // Room for that many amounts without growing.
  void reserve(size_t count);
  size_t size() const { return m_count; }
  template <class Visit>
  void ForEachPlace(Visit visit) {
    for (Slot& slot : m_slots)
      if (slot.used) visit(slot.place);
  }

 private:
  // Sixteen bytes: a slot is found with one cache line.
  struct Slot {
    int64_t cents = 0;
    uint32_t place = 0;
    uint32_t used = 0;
  };
  size_t Home(int64_t cents) const;
  size_t SlotOf(int64_t cents) const;  // the amount's slot, or the free one where it would go
  void Rehash(size_t capacity);
  std::vector<Slot> m_slots;  // empty, or a power of two at most half full
  size_t m_count = 0;
};

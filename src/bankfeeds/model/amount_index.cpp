// The amount buckets' index: linear probing, erasing by shifting the probe chain back so that
// no marker of an erased slot is left to walk over.
#include "bankfeeds/model/amount_index.h"

namespace {

constexpr size_t kFirstCapacity = 16;

}  // namespace

size_t OLBAmountIndex::Home(int64_t cents) const {
  // Fibonacci hashing: amounts that differ in their low digits spread over the table.
  uint64_t mixed = static_cast<uint64_t>(cents) * 0x9E3779B97F4A7C15ULL;
  return static_cast<size_t>(mixed ^ (mixed >> 29)) & (m_slots.size() - 1);
}

size_t OLBAmountIndex::SlotOf(int64_t cents) const {
  size_t mask = m_slots.size() - 1;
  size_t at = Home(cents);
  while (m_slots[at].used && m_slots[at].cents != cents) at = (at + 1) & mask;
  return at;
}

void OLBAmountIndex::Rehash(size_t capacity) {
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(capacity, Slot());
  for (const Slot& slot : old)
    if (slot.used) m_slots[SlotOf(slot.cents)] = slot;
}

std::pair<uint32_t*, bool> OLBAmountIndex::try_emplace(int64_t cents, size_t place) {
  if (m_slots.empty() || (m_count + 1) * 2 > m_slots.size())
    Rehash(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2);
  Slot& slot = m_slots[SlotOf(cents)];
  if (slot.used) return {&slot.place, false};
  slot = Slot{cents, static_cast<uint32_t>(place), 1};
  ++m_count;
  return {&slot.place, true};
}

const uint32_t* OLBAmountIndex::find(int64_t cents) const {
  if (m_slots.empty()) return nullptr;
  const Slot& slot = m_slots[SlotOf(cents)];
  return slot.used ? &slot.place : nullptr;
}

void OLBAmountIndex::erase(int64_t cents) {
  if (m_slots.empty()) return;
  size_t mask = m_slots.size() - 1;
  size_t hole = SlotOf(cents);
  if (!m_slots[hole].used) return;
  m_slots[hole].used = 0;
  --m_count;
  // Each later slot of the chain moves into the hole unless its home lies after the hole.
  for (size_t at = (hole + 1) & mask; m_slots[at].used; at = (at + 1) & mask) {
    size_t home = Home(m_slots[at].cents);
    bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
    if (stays) continue;
    m_slots[hole] = m_slots[at];
    m_slots[at].used = 0;
    hole = at;
  }
}

void OLBAmountIndex::clear() {
  m_slots.clear();
  m_count = 0;
}

void OLBAmountIndex::reserve(size_t count) {
  size_t capacity = m_slots.empty() ? kFirstCapacity : m_slots.size();
  while (capacity < count * 2) capacity *= 2;
  if (capacity > m_slots.size()) Rehash(capacity);
}

// The content engine's owned byte buffers over the toolkit's memory helpers.
#include "crypto/toolkit/buffer.h"

#include <cstdint>
#include <new>

#include "crypto/toolkit/memory.h"

// Keeps bytes in one allocation of fixed capacity with a separate used length, and builds joining,
// comparing and splitting on top. A failed allocation shows as null data with capacity 0, which
// Concat and Split check before they copy. Both answer null on failure and free what they had
// made.
Memory::Memory(uint32_t capacity) {
  m_data = static_cast<uint8_t*>(TkMalloc(capacity));
  if (m_data != nullptr) {
    m_capacity = capacity;
    m_ok = 1;
  }
}

// The capacity is raised to the length when it is smaller. If the allocation fails, the length
// stays 0.
Memory::Memory(const uint8_t* bytes, uint32_t length, uint32_t capacity)
    : Memory(capacity < length ? length : capacity) {
  if (m_data != nullptr && length != 0) {
    TkMemCopy(m_data, bytes, length);
    m_length = length;
  }
}

Memory::~Memory() {
  Wipe();
  TkFree(m_data);
}

bool Memory::SetLength(uint32_t length) {
  if (m_data == nullptr || length > m_capacity) return false;
  m_length = length;
  return true;
}

// Covers the capacity, not the length, because SetLength can shorten a buffer and leave old bytes
// behind its end.
void Memory::Wipe() { TkWipeFill(m_data, 0xFF, m_capacity); }

Buffer::Buffer(uint32_t capacity) : m_memory(capacity) {}

Buffer::Buffer(const uint8_t* bytes, uint32_t n) : m_memory(bytes, n, n) {}

Buffer::~Buffer() = default;

Buffer* Buffer::Concat(const Buffer* a, const Buffer* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  // Added in 64 bits, because in 32 bits 0xFFFFFFFF + 1 would wrap to 0 and pass for a tiny
  // buffer.
  uint64_t total = uint64_t{a->GetLength()} + b->GetLength();
  if (total > UINT32_MAX) return nullptr;
  auto* joined = new (std::nothrow) Buffer(static_cast<uint32_t>(total));
  if (joined == nullptr) return nullptr;
  if (joined->GetData() == nullptr) {
    delete joined;
    return nullptr;
  }
  TkMemCopy(joined->GetData(), a->GetData(), a->GetLength());
  TkMemCopy(joined->GetData() + a->GetLength(), b->GetData(), b->GetLength());
  joined->SetLength(static_cast<uint32_t>(total));
  return joined;
}

bool Buffer::Equals(const Buffer* a, const Buffer* b) {
  // Two null pointers count as equal, a null and a buffer do not.
  if (a == nullptr || b == nullptr) return a == b;
  return a->GetLength() == b->GetLength() &&
         TkMemCompare(a->GetData(), b->GetData(), a->GetLength()) == 0;
}

Buffer* Buffer::Split(Buffer* buffer, uint32_t n, Buffer** rest) {
  if (buffer == nullptr || rest == nullptr || n > buffer->GetLength()) return nullptr;
  uint32_t length = buffer->GetLength();
  // No new object is made here: the answer is the caller's own buffer, so it must not be deleted
  // twice.
  if (n == length) {
    if (*rest != nullptr) (*rest)->SetLength(0);
    return buffer;
  }
  // Null is no failure in this case; the buffer is found in the rest slot.
  if (n == 0) {
    *rest = buffer;
    return nullptr;
  }
  uint32_t tail = length - n;
  bool made_rest = false;
  if (*rest == nullptr) {
    *rest = new (std::nothrow) Buffer(tail);
    if (*rest == nullptr) return nullptr;
    // Remembered so that a failure below deletes only a rest made by this call, never one the
    // caller gave.
    made_rest = true;
  }
  auto* head = new (std::nothrow) Buffer(n);
  bool fits = (*rest)->GetData() != nullptr && (*rest)->GetCapacity() >= tail;
  // Everything is checked before the first copy, so a failure leaves the source and a given rest
  // unchanged.
  if (head == nullptr || head->GetData() == nullptr || !fits) {
    delete head;
    if (made_rest) DeleteOwned(rest);
    return nullptr;
  }
  TkMemCopy((*rest)->GetData(), buffer->GetData() + n, tail);
  (*rest)->SetLength(tail);
  TkMemCopy(head->GetData(), buffer->GetData(), n);
  head->SetLength(n);
  return head;
}

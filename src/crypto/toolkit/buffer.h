// The content engine's owned byte buffers. Their bytes are overwritten with 0xFF before the
// block goes back, so no plaintext or key survives a buffer's life.
#pragma once

#include <cstdint>

class Memory {
 public:
  explicit Memory(uint32_t capacity);
  Memory(const uint8_t* bytes, uint32_t length, uint32_t capacity);
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  uint8_t* GetData() const { return m_data; }
  uint32_t GetLength() const { return m_length; }
  uint32_t GetCapacity() const { return m_capacity; }
  bool IsOk() const { return m_ok != 0; }
  bool SetLength(uint32_t length);
  // Fills the whole capacity with 0xFF.
  void Wipe();

 private:
  uint8_t* m_data = nullptr;
  uint32_t m_length = 0;
  uint32_t m_capacity = 0;
  uint8_t m_ok = 0;
};

class Buffer {
 public:
  // Empty, with room for capacity bytes.
  explicit Buffer(uint32_t capacity);
  // A copy of the n bytes.
  Buffer(const uint8_t* bytes, uint32_t n);
  virtual ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  uint8_t* GetData() const { return m_memory.GetData(); }
  uint32_t GetLength() const { return m_memory.GetLength(); }
  uint32_t GetCapacity() const { return m_memory.GetCapacity(); }
  // False when there is no block or the length would pass the capacity.
  bool SetLength(uint32_t length) { return m_memory.SetLength(length); }
  void Wipe() { m_memory.Wipe(); }

  // A new buffer with a's bytes and then b's; null when either is missing or memory runs out.
  static Buffer* Concat(const Buffer* a, const Buffer* b);
  static bool Equals(const Buffer* a, const Buffer* b);
  // The first n bytes as a new buffer; the bytes after them go into *rest, a new buffer when the
  // slot is empty. n equal to the length answers the buffer itself with an emptied rest; n = 0
  // answers null with the buffer itself as rest. Null when n passes the length, when a given
  // rest buffer is too small or when memory runs out.
  static Buffer* Split(Buffer* buffer, uint32_t n, Buffer** rest);

 private:
  Memory m_memory;
};

// Deletes the object the slot holds, if any, and empties the slot.
template <typename T>
void DeleteOwned(T** slot) {
  if (slot != nullptr && *slot != nullptr) {
    delete *slot;
    *slot = nullptr;
  }
}

// The BER value codecs for bit strings, unsigned integers and 16-bit integers, the template
// functions over them, the encoder's copy list and the decoder's streaming input.
#include <cstring>

#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"

namespace {

// Translates between BER contents and plain values, and manages the memory behind both directions.
// Decoders hand out pointers into the element's contents where they can, so those contents must
// outlive the values. Encoders add one logical element as one or more pieces, each but the last
// marked kTkBerTagPiece, and copy only bytes that would not outlast the call. The Get, Put and
// Check functions wrap the codecs for use in templates and map their codes to statuses. The
// streaming input slides or enlarges its buffer, then tops it up from the reader.
constexpr uint32_t kCopyGrowth = 10;
constexpr uint32_t kInputChunk = 32000;
const uint8_t kZeroByte = 0;

// Asks the reader until the room is full or it has nothing more: a short read is not yet the
// end of the input.
uint32_t ReadInto(TkBerInput* input) {
  while (!input->endOfInput && input->filled < input->capacity) {
    uint32_t room = input->capacity - input->filled;
    uint32_t count = 0;
    uint32_t code =
        input->reader->ops->read(input->reader, input->buffer + input->filled, &count, room);
    if (code != 0) return code;
    if (count == 0) {
      input->endOfInput = 1;
      break;
    }
    // A count larger than the room is cut back, which keeps filled within capacity and the next
    // subtraction from wrapping.
    input->filled += count < room ? count : room;
  }
  return 0;
}

// Contents arrive as their own piece: the leading 0x00 that keeps a value positive.
uint32_t AddWithSignByte(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                         const uint8_t* bytes, uint32_t length, bool copy) {
  auto add = copy ? TkBerAddCopiedElement : TkBerAddElement;
  if (length != 0 && bytes[0] < 0x80) return add(encoder, tag, tag_bytes, bytes, length);
  if (length == 0) return TkBerAddElement(encoder, tag, tag_bytes, &kZeroByte, 1);
  uint32_t code = TkBerAddElement(encoder, tag | kTkBerTagPiece, tag_bytes, &kZeroByte, 1);
  if (code != 0) return code;
  return add(encoder, tag, tag_bytes, bytes, length);
}

}  // namespace

// The item borrows the contents and owns nothing. The const is cast away only to fit TkItem, so
// the bytes should not be written through it.
uint32_t TkBerDecodeRaw(const TkBerElement* element, TkItem* item) {
  item->data = const_cast<uint8_t*>(element->content);
  item->length = element->contentLength;
  return 0;
}

uint32_t TkBerEncodeItem(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                         const TkItem* item) {
  // An empty item is treated like an absent one: no element is added and the result is still
  // success.
  if (item == nullptr || item->data == nullptr || item->length == 0) return 0;
  return TkBerAddElement(encoder, tag, tag_bytes, item->data, item->length);
}

uint32_t TkBerDecodeBitString(const TkBerElement* element, TkBerBits* bits) {
  const uint8_t* c = element->content;
  uint32_t length = element->contentLength;
  // The first octet counts the unused bits of the last byte, so it is at most 7, and a count above
  // zero needs at least one data byte.
  if (length == 0 || c[0] > 7 || (c[0] != 0 && length < 2)) return kTkBerMalformed;
  if (length == 1) {
    *bits = TkBerBits{nullptr, 0, 0};
    return 0;
  }
  *bits = TkBerBits{const_cast<uint8_t*>(c) + 1, length - 1, c[0]};
  return 0;
}

uint32_t TkBerEncodeBitString(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                              const TkBerBits* bits) {
  if (bits == nullptr) return 0;
  if (bits->unused > 7 || (bits->unused != 0 && bits->length == 0)) return kTkBerMisuse;
  uint8_t unused = static_cast<uint8_t>(bits->unused);
  // The count is a local variable, so it has to be copied to last until the output is written.
  uint32_t code = TkBerAddCopiedElement(encoder, tag | kTkBerTagPiece, tag_bytes, &unused, 1);
  if (code != 0) return code;
  if (bits->unused == 0) return TkBerAddElement(encoder, tag, tag_bytes, bits->bytes, bits->length);
  // With a single data byte there is no middle piece; the masked last byte follows the count
  // directly.
  if (bits->length > 1) {
    code = TkBerAddElement(encoder, tag | kTkBerTagPiece, tag_bytes, bits->bytes, bits->length - 1);
    if (code != 0) return code;
  }
  // Clears the unused bits in a copy and leaves the caller's bytes alone: AF with 3 unused bits is
  // written as A8.
  uint8_t last = static_cast<uint8_t>(bits->bytes[bits->length - 1] & (0xFF << bits->unused));
  return TkBerAddCopiedElement(encoder, tag, tag_bytes, &last, 1);
}

uint32_t TkBerDecodeUnsigned(const TkBerElement* element, TkItem* item) {
  const uint8_t* c = element->content;
  uint32_t length = element->contentLength;
  // A set top bit means a negative number, which an unsigned value cannot hold.
  if (length == 0 || (c[0] & 0x80)) return kTkBerMalformed;
  // Strips the sign byte and any further leading zeros, so zero itself comes out with length 0.
  while (length != 0 && *c == 0) {
    ++c;
    --length;
  }
  item->data = const_cast<uint8_t*>(c);
  item->length = length;
  return 0;
}

uint32_t TkBerEncodeUnsigned(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                             const TkItem* item) {
  if (item == nullptr) return 0;
  const uint8_t* bytes = item->data;
  // An item without data is written as zero, whereas a null item leaves the element out.
  uint32_t length = bytes != nullptr ? item->length : 0;
  while (length != 0 && *bytes == 0) {
    ++bytes;
    --length;
  }
  // The bytes are not copied, so the caller must keep them in place until the encoder has written
  // its output.
  return AddWithSignByte(encoder, tag, tag_bytes, bytes, length, false);
}

uint32_t TkBerDecodeUint16(const TkBerElement* element, uint16_t* value) {
  TkItem magnitude{};
  uint32_t code = TkBerDecodeUnsigned(element, &magnitude);
  if (code != 0) return code;
  // Measured after the leading zeros are gone: 00 FF FF passes as 65535, while 01 00 00 is
  // refused.
  if (magnitude.length > 2) return kTkBerMalformed;
  uint16_t v = 0;
  for (uint32_t i = 0; i < magnitude.length; ++i) {
    v = static_cast<uint16_t>((v << 8) | magnitude.data[i]);
  }
  *value = v;
  return 0;
}

uint32_t TkBerEncodeUint16(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                           const uint16_t* value) {
  if (value == nullptr) return 0;
  uint8_t bytes[2] = {static_cast<uint8_t>(*value >> 8), static_cast<uint8_t>(*value)};
  const uint8_t* start = bytes;
  uint32_t length = 2;
  while (length != 0 && *start == 0) {
    ++start;
    --length;
  }
  // The bytes live on this function's stack, hence the copy. A value of 0 has been stripped to
  // nothing and is written as 00.
  return AddWithSignByte(encoder, tag, tag_bytes, start, length, true);
}

uint32_t TkBerCheckUint16(const TkBerElement* element, const uint16_t* expected) {
  uint16_t value = 0;
  uint32_t code = TkBerDecodeUint16(element, &value);
  if (code != 0) return code;
  return value == *expected ? 0 : kTkBerMalformed;
}

// The template functions cast the slot without any check, so a template must pair each one with a
// slot of the right type: TkItem, TkBerBits or uint16_t.
uint32_t TkBerGetRaw(const TkBerElement* element, void* slot) {
  return TkBerStatus(TkBerDecodeRaw(element, static_cast<TkItem*>(slot)));
}

// A null slot passes through to the codec, which then adds nothing; that is how an absent value is
// left out.
uint32_t TkBerPutItem(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes, void* slot) {
  return TkBerStatus(TkBerEncodeItem(encoder, tag, tag_bytes, static_cast<const TkItem*>(slot)));
}

uint32_t TkBerGetUnsigned(const TkBerElement* element, void* slot) {
  return TkBerStatus(TkBerDecodeUnsigned(element, static_cast<TkItem*>(slot)));
}

uint32_t TkBerPutUnsigned(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                          void* slot) {
  return TkBerStatus(
      TkBerEncodeUnsigned(encoder, tag, tag_bytes, static_cast<const TkItem*>(slot)));
}

uint32_t TkBerGetUint16(const TkBerElement* element, void* slot) {
  return TkBerStatus(TkBerDecodeUint16(element, static_cast<uint16_t*>(slot)));
}

uint32_t TkBerPutUint16(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes, void* slot) {
  return TkBerStatus(
      TkBerEncodeUint16(encoder, tag, tag_bytes, static_cast<const uint16_t*>(slot)));
}

// Here the slot is an input: the caller puts the expected version there before decoding, and a
// different one counts as malformed.
uint32_t TkBerCheckVersion(const TkBerElement* element, void* slot) {
  return TkBerStatus(TkBerCheckUint16(element, static_cast<const uint16_t*>(slot)));
}

uint32_t TkBerGetBitString(const TkBerElement* element, void* slot) {
  return TkBerStatus(TkBerDecodeBitString(element, static_cast<TkBerBits*>(slot)));
}

uint32_t TkBerPutBitString(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                           void* slot) {
  return TkBerStatus(
      TkBerEncodeBitString(encoder, tag, tag_bytes, static_cast<const TkBerBits*>(slot)));
}

uint32_t TkBerCopyListCreate(TkBerCopyList** list) {
  *list = static_cast<TkBerCopyList*>(TkMalloc(sizeof(TkBerCopyList)));
  if (*list == nullptr) return kTkBerCopyNoMemory;
  std::memset(*list, 0, sizeof(TkBerCopyList));
  return 0;
}

// Returns a block that the list owns and frees, so the caller must not free it. The contents are
// not initialised.
uint32_t TkBerCopyListAlloc(TkBerCopyList* list, void** block, uint32_t size) {
  *block = TkMalloc(size);
  if (*block == nullptr) return kTkBerCopyNoMemory;
  // Room for the entry is made before the block is recorded; if that fails the block is freed
  // again, since nothing else would know of it. Capacity goes from 0 to 10 to 20.
  if (list->count == list->capacity) {
    uint32_t capacity = list->capacity + kCopyGrowth;
    auto* entries = static_cast<TkBerCopyEntry*>(TkMalloc(capacity * sizeof(TkBerCopyEntry)));
    if (entries == nullptr) {
      TkFree(*block);
      *block = nullptr;
      return kTkBerCopyNoMemory;
    }
    if (list->count != 0) std::memcpy(entries, list->entries, list->count * sizeof(TkBerCopyEntry));
    TkFree(list->entries);
    list->entries = entries;
    list->capacity = capacity;
  }
  list->entries[list->count++] = TkBerCopyEntry{*block, size, nullptr};
  return 0;
}

uint32_t TkBerCopyListDup(TkBerCopyList* list, void** block, const void* source, uint32_t size) {
  uint32_t code = TkBerCopyListAlloc(list, block, size);
  if (code == 0) TkMemCopy(*block, source, size);
  return code;
}

void TkBerCopyListReset(TkBerCopyList* list, bool wipe) {
  for (uint32_t i = 0; i < list->count; ++i) {
    if (wipe) TkWipe(list->entries[i].block, list->entries[i].size);
    TkFree(list->entries[i].block);
  }
  // The entry array is kept, so a reset list can be filled again without allocating it anew.
  list->count = 0;
}

void TkBerCopyListFree(TkBerCopyList* list) {
  // Wipes in every case, as the copies may hold parts of private keys.
  TkBerCopyListReset(list, true);
  TkFree(list->entries);
  TkFree(list);
}

// Moves the unread bytes to the front and reads more behind them. With 31000 of 32000 consumed,
// 1000 bytes move and 31000 places are free. Earlier positions in the buffer no longer point at
// the same bytes, so the caller must go on from the returned one. A full buffer with nothing
// consumed gains nothing; it takes TkBerInputGrow to enlarge it.
uint32_t TkBerInputFill(TkBerInput* input, uint8_t** position, uint32_t* available) {
  if (input->buffer == nullptr) {
    input->buffer = static_cast<uint8_t*>(TkMalloc(kInputChunk));
    if (input->buffer == nullptr) return kTkBerNoMemory;
    // Marks the new buffer as full and wholly consumed, so the next step finds a rest of 0 and
    // empties it.
    input->capacity = input->filled = input->consumed = kInputChunk;
  }
  if (input->consumed != 0) {
    uint32_t rest = input->filled - input->consumed;
    // Source and destination can overlap when more than half is unread, so this has to be a move.
    TkMemMove(input->buffer, input->buffer + input->consumed, rest);
    input->filled = rest;
    input->consumed = 0;
  }
  uint32_t code = ReadInto(input);
  if (code != 0) return code;
  *position = input->buffer;
  *available = input->filled;
  return 0;
}

uint32_t TkBerInputGrow(TkBerInput* input, uint8_t** position, uint32_t* length, uint32_t needed) {
  if (needed == 0) return 0;
  uint32_t capacity = needed + 50;
  auto* grown = static_cast<uint8_t*>(TkMalloc(capacity));
  if (grown == nullptr) return kTkBerNoMemory;
  uint32_t keep = input->filled - input->consumed;
  // The unread bytes must fit in the new block before they are copied.
  if (keep > capacity) {
    TkFree(grown);
    return kTkBerMalformed;
  }
  // Copied before the old buffer is freed; only unread bytes are carried over, so they start at
  // offset 0.
  TkMemCopy(grown, input->buffer + input->consumed, keep);
  TkFree(input->buffer);
  input->buffer = grown;
  input->capacity = capacity;
  input->filled = keep;
  input->consumed = 0;
  uint32_t code = ReadInto(input);
  if (code != 0) return code;
  *position = input->buffer;
  *length = input->filled;
  return 0;
}

// Releases only the buffer; the structure and its reader remain the caller's.
void TkBerInputFree(TkBerInput* input) {
  TkFree(input->buffer);
  input->buffer = nullptr;
  input->capacity = input->filled = input->consumed = 0;
}

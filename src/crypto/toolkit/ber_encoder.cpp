// The BER encoder: the template walk collects references to contents into an element list;
// the outermost call measures the list once and writes it from the end backwards into one
// buffer, so every header is written after its contents' length is known.
#include <algorithm>
#include <cstring>

#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"

namespace {

constexpr uint32_t kElementGrowth = 10;

// The writer TkBerEncodeTemplate hands the encoder: one fresh block in the caller's item.
struct ItemSink {
  TkBerWriter writer;
  TkItem* item;
};

uint32_t TagBytesLength(const uint8_t* tag_bytes) {
  if (tag_bytes == nullptr) return 0;
  uint32_t n = 1;
  while (tag_bytes[n - 1] & 0x80) ++n;
  return n;
}

uint32_t LengthOctets(uint32_t length) {
  if (length < 0x80) return 1;
  if (length < 0x100) return 2;
  if (length < 0x10000) return 3;
  if (length < 0x1000000) return 4;
  return 5;
}

uint64_t HeaderLength(const TkBerEncElement* element, uint64_t content_length) {
  return 1 + TagBytesLength(element->tagBytes) +
         LengthOctets(content_length > UINT32_MAX ? UINT32_MAX
                                                  : static_cast<uint32_t>(content_length));
}

uint32_t Identifier(uint32_t tag) { return tag & 0xFF; }
bool IsOpen(const TkBerEncElement* e) { return (e->tag & kTkBerTagOpen) != 0; }
bool IsEnd(const TkBerEncElement* e) { return (e->tag & 0x1FF) == kTkBerTagEnd; }
bool IsPiece(const TkBerEncElement* e) {
  return (e->tag & kTkBerTagPiece) && !IsOpen(e) && !IsEnd(e);
}

// Writes identifier, tag-number bytes and length so that they end at out + end.
uint32_t WriteHeaderBefore(uint8_t* out, uint32_t end, const TkBerEncElement* element,
                           uint32_t content_length) {
  uint32_t length = static_cast<uint32_t>(HeaderLength(element, content_length));
  uint8_t* p = out + end - length;
  *p++ = static_cast<uint8_t>(Identifier(element->tag));
  uint32_t tag_length = TagBytesLength(element->tagBytes);
  if (tag_length != 0) {
    std::memcpy(p, element->tagBytes, tag_length);
    p += tag_length;
  }
  uint32_t octets = LengthOctets(content_length);
  if (octets == 1) {
    *p = static_cast<uint8_t>(content_length);
  } else {
    *p++ = static_cast<uint8_t>(0x80 + octets - 1);
    for (uint32_t i = octets - 1; i > 0; --i) {
      *p++ = static_cast<uint8_t>(content_length >> (8 * (i - 1)));
    }
  }
  return length;
}

// Octet-string order of two encodings; a prefix sorts first.
bool SortsAfter(const uint8_t* a, uint32_t a_length, const uint8_t* b, uint32_t b_length) {
  uint32_t shorter = std::min(a_length, b_length);
  int order = std::memcmp(a, b, shorter);
  if (order != 0) return order > 0;
  return a_length > b_length;
}

uint32_t EncodedLength(const uint8_t* data, uint32_t available) {
  uint32_t total = 0, identifier = 0, extra = 0;
  TkItem content{};
  TkBerReadTagLength(&total, &identifier, &extra, &content, data, available);
  return total;
}

// Moves the child just written at [pos, pos + length) to its place among the sorted children
// that follow it up to end.
void SortInto(uint8_t* out, uint32_t pos, uint32_t length, uint32_t end) {
  uint32_t next = pos + length;
  while (next < end) {
    uint32_t next_length = EncodedLength(out + next, end - next);
    if (next_length == 0 || !SortsAfter(out + pos, length, out + next, next_length)) return;
    std::rotate(out + pos, out + next, out + next + next_length);
    pos += next_length;
    next = pos + length;
  }
}

bool ChildAsksIndefinite(const TkBerTemplate* element) {
  uint32_t span = TkBerTemplateSpan(element);
  for (uint32_t i = 1; i < span; ++i) {
    if (element[i].kind & kTkBerIndefinite) return true;
  }
  return false;
}

bool IsUniversalOrImplicit(const TkBerTemplate* element) {
  return (element->kind & 0xC0) == 0 || (element->kind & kTkBerChildren);
}

uint32_t Fail(uint32_t code, TkBerEncoder* encoder, const TkBerTemplate* element) {
  char* ignored = nullptr;
  return TkBerErrorPath(code, element, &encoder->errorPath, nullptr, &ignored);
}

// Writes everything collected so far to the writer: the result of one outermost element, or
// what precedes and follows the parts of an indefinite-length element.
uint32_t Flush(TkBerEncoder* encoder) {
  if (encoder->count == 0) return 0;
  uint64_t total = 0;
  for (uint32_t i = 0; i < encoder->count;) {
    uint32_t length = 0, used = 0;
    uint32_t code = TkBerMeasure(encoder, i, &length, &used);
    if (code != 0) return code;
    total += length;
    if (total > UINT32_MAX) return kTkBerOutputTooSmall;
    i += used;
  }
  if (total > encoder->outSize) {
    TkWipe(encoder->out, encoder->outSize);
    TkFree(encoder->out);
    encoder->outSize = 0;
    encoder->out = static_cast<uint8_t*>(TkMalloc(static_cast<uint32_t>(total)));
    if (encoder->out == nullptr) return kTkBerNoMemory;
    encoder->outSize = static_cast<uint32_t>(total);
  }
  uint32_t end = static_cast<uint32_t>(total);
  for (uint32_t last = encoder->count; last > 0;) {
    uint32_t written = 0, used = 0;
    TkBerWrite(encoder, encoder->out, &written, end, &used, last - 1);
    end -= written;
    last -= used;
  }
  TkBerCopyListReset(encoder->copies, true);
  encoder->count = 0;
  uint32_t code =
      encoder->writer->ops->write(encoder->writer, encoder->out, static_cast<uint32_t>(total));
  TkWipe(encoder->out, static_cast<uint32_t>(total));
  return code;
}

uint32_t WriteDirect(TkBerEncoder* encoder, const uint8_t* bytes, uint32_t length) {
  return encoder->writer->ops->write(encoder->writer, bytes, length);
}

uint32_t Close(TkBerEncoder* encoder, bool streamed, bool sorted) {
  if (streamed) {
    uint32_t code = Flush(encoder);
    if (code != 0) return code;
    static const uint8_t kEndOfContents[2] = {0, 0};
    return WriteDirect(encoder, kEndOfContents, 2);
  }
  return TkBerAddElement(encoder, kTkBerTagEnd | (sorted ? kTkBerTagSort : 0), nullptr, nullptr, 0);
}

uint32_t EncodeChildrenInOrder(TkBerEncoder* encoder, const TkBerTemplate* element, void** slots,
                               bool streamed) {
  const TkBerTemplate* end = element + TkBerTemplateSpan(element) - 1;
  for (const TkBerTemplate* child = element + 1; child < end;) {
    const TkBerTemplate* next = nullptr;
    uint32_t code = TkBerEncodeElement(encoder, child, slots, &next);
    if (code != 0) return code;
    if (streamed && (code = Flush(encoder)) != 0) return code;
    child = next;
  }
  return 0;
}

uint32_t EncodeRepeated(TkBerEncoder* encoder, const TkBerTemplate* element, void** slots) {
  if (element->encode == nullptr) return kTkBerMisuse;
  uint32_t tag = static_cast<uint32_t>(element->kind & 0xFF);
  bool streamed = ChildAsksIndefinite(element);
  uint32_t code = TkBerOpenConstructed(encoder, tag, element);
  if (code != 0) return code;
  bool sorted = tag == 0x31 || (element->kind & kTkBerSortedSet) == kTkBerSortedSet;
  for (;;) {
    const TkBerTemplate* next = nullptr;
    code = TkBerEncodeElement(encoder, element + 1, slots, &next);
    if (code != 0) return code;
    if (streamed && (code = Flush(encoder)) != 0) return code;
    uint32_t before = encoder->count;
    // The encode function moves the slots to the next item, or ends the list with an end entry.
    code = element->encode(encoder, tag, nullptr, slots[element->slot]);
    if (code != 0) return code;
    if (encoder->count > before && IsEnd(encoder->elements[encoder->count - 1])) {
      if (streamed) {
        --encoder->count;
        return Close(encoder, true, false);
      }
      if (sorted) encoder->elements[encoder->count - 1]->tag |= kTkBerTagSort;
      return 0;
    }
  }
}

uint32_t EncodeOne(TkBerEncoder* encoder, const TkBerTemplate* element, void** slots) {
  uint64_t kind = element->kind;
  uint32_t tag = static_cast<uint32_t>(kind & 0x1FF);
  bool optional = kind & kTkBerOptional;
  bool constructed = (kind & 0x100) == 0 && (kind & 0x20) != 0;
  void* value = slots[element->slot];

  if (constructed && (kind & kTkBerRepeated) && IsUniversalOrImplicit(element)) {
    if ((element[1].kind & 0x1FF) == kTkBerEnd) return optional ? 0 : kTkBerValueMissing;
    return EncodeRepeated(encoder, element, slots);
  }
  if (element->encode != nullptr) {
    uint32_t before = encoder->count;
    uint32_t code = element->encode(encoder, tag, nullptr, value);
    if (code != 0) return code;
    if (encoder->count > before) return 0;
  } else if (value != nullptr && (kind & 0x1FF) != kTkBerEnd) {
    const auto* item = static_cast<const TkItem*>(value);
    if (item->data != nullptr && item->length != 0) {
      return TkBerAddElement(encoder, kTkBerTagPreEncoded, nullptr, item->data, item->length);
    }
  }
  if (!constructed) return optional ? 0 : kTkBerValueMissing;

  if (IsUniversalOrImplicit(element)) {
    if ((element[1].kind & 0x1FF) == kTkBerEnd) return optional ? 0 : kTkBerValueMissing;
    uint32_t identifier = tag & 0xFF;
    if (identifier != 0x30 && identifier != 0x31 && !(kind & kTkBerChildren)) return 0;
    bool streamed = ChildAsksIndefinite(element);
    uint32_t code = TkBerOpenConstructed(encoder, identifier, element);
    if (code == 0) code = EncodeChildrenInOrder(encoder, element, slots, streamed);
    if (code != 0) return code;
    bool sorted = identifier == 0x31 || (kind & kTkBerSortedSet) == kTkBerSortedSet;
    return Close(encoder, streamed, sorted);
  }

  // An explicit tag around the element that follows it.
  const TkBerTemplate* child = element + 1;
  bool child_primitive = (child->kind & 0x100) || !(child->kind & 0x20);
  if (optional && child_primitive && slots[child->slot] == nullptr) return 0;
  bool streamed = ChildAsksIndefinite(element);
  uint32_t code = TkBerOpenConstructed(encoder, tag & 0xFF, element);
  if (code != 0) return code;
  const TkBerTemplate* next = nullptr;
  code = TkBerEncodeElement(encoder, child, slots, &next);
  if (code != 0) return code;
  return Close(encoder, streamed, false);
}

}  // namespace

uint32_t TkBerEncoderInit(TkBerEncoder* encoder, TkBerWriter* writer) {
  std::memset(encoder, 0, sizeof *encoder);
  encoder->writer = writer;
  return TkBerCopyListCreate(&encoder->copies);
}

void TkBerEncoderFree(TkBerEncoder* encoder) {
  TkWipe(encoder->out, encoder->outSize);
  TkFree(encoder->out);
  encoder->out = nullptr;
  encoder->outSize = 0;
  for (uint32_t i = 0; i < encoder->capacity; ++i) TkFree(encoder->elements[i]);
  TkFree(encoder->elements);
  encoder->elements = nullptr;
  encoder->count = encoder->capacity = 0;
  if (encoder->copies != nullptr) TkBerCopyListFree(encoder->copies);
  encoder->copies = nullptr;
  TkFree(encoder->errorPath);
  encoder->errorPath = nullptr;
}

uint32_t TkBerAddElement(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                         const uint8_t* contents, uint32_t length) {
  if ((tag & 0x100) == 0 && (tag & 0x1F) == 0x1F && tag_bytes == nullptr) return kTkBerMisuse;
  if (encoder->count == encoder->capacity) {
    uint64_t capacity = uint64_t{encoder->capacity} + kElementGrowth;
    if (capacity * sizeof(TkBerEncElement*) > UINT32_MAX) return kTkBerNoMemory;
    auto* grown = static_cast<TkBerEncElement**>(
        TkMalloc(static_cast<uint32_t>(capacity * sizeof(TkBerEncElement*))));
    if (grown == nullptr) return kTkBerNoMemory;
    for (uint32_t i = 0; i < encoder->capacity; ++i) grown[i] = encoder->elements[i];
    for (uint32_t i = encoder->capacity; i < capacity; ++i) {
      grown[i] = static_cast<TkBerEncElement*>(TkMalloc(sizeof(TkBerEncElement)));
      if (grown[i] == nullptr) {
        for (uint32_t j = encoder->capacity; j < i; ++j) TkFree(grown[j]);
        TkFree(grown);
        return kTkBerNoMemory;
      }
    }
    TkFree(encoder->elements);
    encoder->elements = grown;
    encoder->capacity = static_cast<uint32_t>(capacity);
  }
  *encoder->elements[encoder->count++] = TkBerEncElement{contents, length, tag_bytes, tag};
  return 0;
}

uint32_t TkBerAddCopiedElement(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                               const uint8_t* contents, uint32_t length) {
  void* copy = nullptr;
  if (length != 0) {
    if (TkBerCopyListDup(encoder->copies, &copy, contents, length) != 0) return kTkBerNoMemory;
  }
  return TkBerAddElement(encoder, tag, tag_bytes, static_cast<const uint8_t*>(copy), length);
}

uint32_t TkBerWriteHeader(uint8_t* out, uint32_t* total, uint32_t buffer_size, uint32_t identifier,
                          const uint8_t* tag_bytes, const uint8_t* contents,
                          uint32_t content_length) {
  TkBerEncElement element{contents, content_length, tag_bytes, identifier};
  uint64_t length = HeaderLength(&element, content_length);
  if (contents != nullptr) length += content_length;
  if (length > UINT32_MAX) return kTkBerOutputTooSmall;
  *total = static_cast<uint32_t>(length);
  if (out == nullptr) return 0;
  if (length > buffer_size) return kTkBerOutputTooSmall;
  uint32_t header = static_cast<uint32_t>(HeaderLength(&element, content_length));
  WriteHeaderBefore(out, header, &element, content_length);
  if (contents != nullptr && content_length != 0)
    std::memcpy(out + header, contents, content_length);
  return 0;
}

uint32_t TkBerOpenConstructed(TkBerEncoder* encoder, uint32_t tag, const TkBerTemplate* element) {
  if (ChildAsksIndefinite(element)) {
    uint32_t code = Flush(encoder);
    if (code != 0) return code;
    const uint8_t open[2] = {static_cast<uint8_t>(tag), 0x80};
    return WriteDirect(encoder, open, 2);
  }
  return TkBerAddElement(encoder, (tag & 0xFF) | kTkBerTagOpen, nullptr, nullptr, 0);
}

uint32_t TkBerEncodeElement(TkBerEncoder* encoder, const TkBerTemplate* element, void** slots,
                            const TkBerTemplate** next) {
  *next = element + TkBerTemplateSpan(element);
  ++encoder->depth;
  uint32_t code = EncodeOne(encoder, element, slots);
  --encoder->depth;
  if (code != 0) return Fail(code, encoder, element);
  if (encoder->depth == 0) {
    code = Flush(encoder);
    if (code != 0) return Fail(code, encoder, element);
  }
  return 0;
}

uint32_t TkBerMeasure(TkBerEncoder* encoder, uint32_t first, uint32_t* total, uint32_t* used) {
  if (first >= encoder->count) return kTkBerMisuse;
  const TkBerEncElement* element = encoder->elements[first];
  uint64_t contents = 0;
  uint32_t entries = 0;
  if (IsOpen(element)) {
    uint32_t i = first + 1;
    for (;;) {
      if (i >= encoder->count) return kTkBerMisuse;
      if (IsEnd(encoder->elements[i])) break;
      uint32_t length = 0, child_used = 0;
      uint32_t code = TkBerMeasure(encoder, i, &length, &child_used);
      if (code != 0) return code;
      contents += length;
      if (contents > UINT32_MAX) return kTkBerOutputTooSmall;
      i += child_used;
    }
    entries = i - first + 1;
  } else if (IsEnd(element)) {
    return kTkBerMisuse;
  } else {
    uint32_t i = first;
    while (i < encoder->count && IsPiece(encoder->elements[i])) {
      contents += encoder->elements[i]->length;
      ++i;
    }
    if (i >= encoder->count) return kTkBerMisuse;
    contents += encoder->elements[i]->length;
    entries = i - first + 1;
  }
  uint64_t length = contents;
  if ((element->tag & 0x1FF) != kTkBerTagPreEncoded) length += HeaderLength(element, contents);
  if (length > UINT32_MAX) return kTkBerOutputTooSmall;
  *total = static_cast<uint32_t>(length);
  *used = entries;
  return 0;
}

void TkBerWrite(TkBerEncoder* encoder, uint8_t* out, uint32_t* written, uint32_t end,
                uint32_t* used, uint32_t last) {
  const TkBerEncElement* element = encoder->elements[last];
  uint32_t pos = end;
  const TkBerEncElement* head = element;
  uint32_t entries = 1;
  if (IsEnd(element)) {
    bool sorted = (element->tag & kTkBerTagSort) != 0;
    uint32_t i = last - 1;
    while (!IsOpen(encoder->elements[i])) {
      uint32_t child_written = 0, child_used = 0;
      TkBerWrite(encoder, out, &child_written, pos, &child_used, i);
      pos -= child_written;
      if (sorted) SortInto(out, pos, child_written, end);
      i -= child_used;
    }
    head = encoder->elements[i];
    entries = last - i + 1;
  } else {
    pos -= element->length;
    if (element->length != 0) std::memcpy(out + pos, element->content, element->length);
    for (uint32_t i = last; i > 0 && IsPiece(encoder->elements[i - 1]); --i) {
      const TkBerEncElement* piece = encoder->elements[i - 1];
      pos -= piece->length;
      if (piece->length != 0) std::memcpy(out + pos, piece->content, piece->length);
      ++entries;
    }
    head = encoder->elements[last + 1 - entries];
  }
  if ((head->tag & 0x1FF) != kTkBerTagPreEncoded) {
    pos -= WriteHeaderBefore(out, pos, head, end - pos);
  }
  *written = end - pos;
  *used = entries;
}

TkStatus TkBerEncodeTemplate(const TkBerTemplate* element, uint32_t flags, void** slots,
                             TkItem* out) {
  (void)flags;
  out->data = nullptr;
  out->length = 0;
  static const TkBerWriterOps kSinkOps = {TkBerOutputSink};
  ItemSink sink{{&kSinkOps}, out};
  TkBerEncoder encoder;
  uint32_t code = TkBerEncoderInit(&encoder, &sink.writer);
  if (code == 0) {
    const TkBerTemplate* next = nullptr;
    code = TkBerEncodeElement(&encoder, element, slots, &next);
  }
  TkBerEncoderFree(&encoder);
  if (code != 0 && out->data != nullptr) {
    TkWipe(out->data, out->length);
    TkFree(out->data);
    out->data = nullptr;
    out->length = 0;
  }
  return TkBerStatus(code);
}

uint32_t TkBerOutputSink(TkBerWriter* sink, const uint8_t* bytes, uint32_t length) {
  TkItem* item = reinterpret_cast<ItemSink*>(sink)->item;
  if (item->data != nullptr) return kTkBerMisuse;
  item->data = static_cast<uint8_t*>(TkMalloc(length));
  if (item->data == nullptr) return kTkBerNoMemory;
  TkMemCopy(item->data, bytes, length);
  item->length = length;
  return 0;
}

// The template-driven BER decoder: header reading, indefinite lengths, the recursive decode of
// an element and its children into value slots, streaming input, and the error path.
#include <cstring>

#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"

namespace {

// Nesting the measure of indefinite lengths follows; deeper data is refused as malformed
// rather than allowed to run the stack out.
constexpr uint32_t kMaxNesting = 64;

struct Header {
  uint32_t identifier;
  uint32_t extraIdBytes;
  uint32_t headerLength;
  uint64_t contentLength;
  bool indefinite;
};

// Reads identifier and length; 2048 when data runs out inside the header itself.
uint32_t ParseHeader(const uint8_t* data, uint32_t available, Header* header) {
  if (available == 0) return kTkBerShort;
  uint32_t pos = 1;
  header->identifier = data[0];
  header->extraIdBytes = 0;
  if ((data[0] & 0x1F) == 0x1F) {
    for (;;) {
      if (pos >= available) return kTkBerShort;
      ++header->extraIdBytes;
      if (data[pos++] < 0x80) break;
    }
  }
  if (pos >= available) return kTkBerShort;
  uint8_t first = data[pos++];
  header->indefinite = false;
  if (first < 0x80) {
    header->contentLength = first;
  } else if (first == 0x80) {
    if (!(header->identifier & 0x20)) return kTkBerMalformed;
    header->indefinite = true;
    header->contentLength = 0;
  } else if (first <= 0x84) {
    uint32_t count = first & 0x7F;
    if (available - pos < count) return kTkBerShort;
    uint64_t length = 0;
    for (uint32_t i = 0; i < count; ++i) length = (length << 8) | data[pos++];
    header->contentLength = length;
  } else {
    return kTkBerMalformed;
  }
  header->headerLength = pos;
  return 0;
}

bool ContentsFit(const Header& header, uint32_t available) {
  return header.indefinite || header.headerLength + header.contentLength <= available;
}

bool IsEndOfContents(const uint8_t* data, uint32_t available) {
  return available >= 2 && data[0] == 0 && data[1] == 0;
}

uint32_t MeasureIndefinite(uint32_t* total, const uint8_t* data, uint32_t available,
                           uint32_t depth) {
  if (depth > kMaxNesting) return kTkBerMalformed;
  Header header;
  uint32_t code = ParseHeader(data, available, &header);
  if (code != 0) return code;
  if (!header.indefinite) {
    if (!ContentsFit(header, available)) return kTkBerShort;
    *total = header.headerLength + static_cast<uint32_t>(header.contentLength);
    return 0;
  }
  uint32_t pos = header.headerLength;
  for (;;) {
    if (IsEndOfContents(data + pos, available - pos)) {
      *total = pos + 2;
      return 0;
    }
    if (pos >= available) return kTkBerShort;
    uint32_t child = 0;
    code = MeasureIndefinite(&child, data + pos, available - pos, depth + 1);
    if (code != 0) return code;
    pos += child;
  }
}

bool IsEndEntry(const TkBerTemplate* element) { return (element->kind & 0x1FF) == kTkBerEnd; }

bool IsSpecial(const TkBerTemplate* element) { return (element->kind & 0x100) != 0; }

bool IsConstructedKind(const TkBerTemplate* element) {
  return !IsSpecial(element) && (element->kind & 0x20) != 0;
}

// Explicit tags wrap exactly the template element that follows them.
bool IsExplicitTag(const TkBerTemplate* element) {
  return IsConstructedKind(element) && (element->kind & 0xC0) != 0 &&
         !(element->kind & kTkBerChildren);
}

bool OpensChildList(const TkBerTemplate* element) {
  return IsConstructedKind(element) && !IsExplicitTag(element);
}

bool SpanHasSlots(const TkBerTemplate* element, uint32_t span, void** slots) {
  for (uint32_t i = 1; i < span; ++i) {
    const TkBerTemplate* entry = element + i;
    if (!IsEndEntry(entry) && slots[entry->slot] != nullptr) return true;
  }
  return false;
}

char* JoinPath(const char* head, const char* rest, const uint32_t* index) {
  char number[16] = "";
  uint32_t number_length = 0;
  if (index != nullptr) {
    char digits[12];
    uint32_t n = 0, value = *index;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    number[number_length++] = '[';
    while (n > 0) number[number_length++] = digits[--n];
    number[number_length++] = ']';
  }
  uint32_t head_length = TkStrLength(head);
  uint32_t rest_length = rest != nullptr ? TkStrLength(rest) : 0;
  auto* joined = static_cast<char*>(TkMalloc(head_length + number_length + rest_length + 2));
  if (joined == nullptr) return nullptr;
  char* p = joined;
  TkMemCopy(p, head, head_length);
  p += head_length;
  TkMemCopy(p, number, number_length);
  p += number_length;
  if (rest_length != 0) {
    *p++ = '.';
    TkMemCopy(p, rest, rest_length);
    p += rest_length;
  }
  *p = 0;
  return joined;
}

uint32_t Fail(uint32_t code, const TkBerTemplate* element, char** path, const uint32_t* index) {
  char* ignored = nullptr;
  return TkBerErrorPath(code, element, path, index, &ignored);
}

uint32_t Store(const TkBerTemplate* element, const TkBerElement& decoded, void** slots) {
  void* slot = slots[element->slot];
  if (slot == nullptr) return 0;
  if (element->decode != nullptr) return element->decode(&decoded, slot);
  auto* item = static_cast<TkItem*>(slot);
  item->data = const_cast<uint8_t*>(decoded.start);
  item->length = decoded.totalLength;
  return 0;
}

uint32_t DecodeInMemory(const TkBerTemplate* element, const uint8_t* data, uint32_t available,
                        uint32_t* consumed, void** slots, char** path);

// Decodes the children of a constructed element over its contents; used is what they took.
uint32_t DecodeChildren(const TkBerTemplate* element, const Header& header, const uint8_t* contents,
                        uint32_t room, uint32_t* used, void** slots, char** path) {
  bool indefinite = header.indefinite;
  uint32_t length = indefinite ? room : static_cast<uint32_t>(header.contentLength);
  auto at_end = [&](uint32_t pos) {
    return indefinite ? IsEndOfContents(contents + pos, room - pos) : pos == length;
  };
  uint32_t pos = 0;
  if (IsExplicitTag(element)) {
    const TkBerTemplate* child = element + 1;
    if (at_end(pos)) {
      if (!(child->kind & kTkBerOptional)) return Fail(kTkBerMissing, child, path, nullptr);
    } else {
      uint32_t taken = 0;
      uint32_t code = DecodeInMemory(child, contents, length, &taken, slots, path);
      if (code != 0) return Fail(code, element, path, nullptr);
      pos = taken;
    }
  } else if (element->kind & kTkBerRepeated) {
    const TkBerTemplate* child = element + 1;
    for (uint32_t item = 0; !at_end(pos); ++item) {
      if (pos >= length) return Fail(kTkBerShort, element, path, nullptr);
      uint32_t taken = 0;
      uint32_t code = DecodeInMemory(child, contents + pos, length - pos, &taken, slots, path);
      if (code != 0) {
        TkBerDropPathHead(path);
        return Fail(code, element, path, &item);
      }
      if (taken == 0) break;  // an absent optional item: the length check below decides
      pos += taken;
    }
  } else {
    const TkBerTemplate* child = element + 1;
    const TkBerTemplate* end = element + TkBerTemplateSpan(element) - 1;
    for (; child < end && !at_end(pos); child += TkBerTemplateSpan(child)) {
      if (pos >= length) return Fail(kTkBerShort, element, path, nullptr);
      uint32_t taken = 0;
      uint32_t code = DecodeInMemory(child, contents + pos, length - pos, &taken, slots, path);
      if (code != 0) return Fail(code, element, path, nullptr);
      pos += taken;
    }
    for (; child < end; child += TkBerTemplateSpan(child)) {
      if (!(child->kind & kTkBerOptional)) {
        Fail(kTkBerMissing, child, path, nullptr);
        return Fail(kTkBerMissing, element, path, nullptr);
      }
    }
  }
  bool closed = indefinite ? IsEndOfContents(contents + pos, room - pos) : pos == length;
  if (!closed) return Fail(kTkBerLengthMismatch, element, path, nullptr);
  *used = pos;
  return 0;
}

uint32_t DecodeInMemory(const TkBerTemplate* element, const uint8_t* data, uint32_t available,
                        uint32_t* consumed, void** slots, char** path) {
  *consumed = 0;
  Header header;
  uint32_t code = ParseHeader(data, available, &header);
  if (code != 0) return Fail(code, element, path, nullptr);
  if (!ContentsFit(header, available)) {
    // Contents meant to arrive in pieces need the streaming input.
    bool piecewise = (element->kind & kTkBerPiecewise) && !(header.identifier & 0x20);
    return Fail(piecewise ? kTkBerNoStream : kTkBerShort, element, path, nullptr);
  }
  TkBerElement decoded{};
  decoded.identifier = header.identifier;
  decoded.afterIdentifier = data + 1;
  decoded.content = data + header.headerLength;
  decoded.contentLength = static_cast<uint32_t>(header.contentLength);
  decoded.start = data;
  uint32_t total = header.headerLength + static_cast<uint32_t>(header.contentLength);

  bool any = (element->kind & 0x1FF) == kTkBerAny;
  if (!any && header.identifier != (element->kind & 0xFF)) {
    if (element->kind & kTkBerOptional) return 0;
    return Fail(kTkBerWrongTag, element, path, nullptr);
  }
  if (!any && (header.identifier & 0x20)) {
    uint32_t span = TkBerTemplateSpan(element);
    if (SpanHasSlots(element, span, slots)) {
      uint32_t room = available - header.headerLength;
      uint32_t used = 0;
      code = DecodeChildren(element, header, decoded.content, room, &used, slots, path);
      if (code != 0) return code;
      if (header.indefinite) {
        total = header.headerLength + used + 2;
        decoded.contentLength = used;
      }
      header.indefinite = false;
    }
  }
  if (header.indefinite) {
    code = MeasureIndefinite(&total, data, available, 0);
    if (code != 0) return Fail(code, element, path, nullptr);
    decoded.contentLength = total - header.headerLength - 2;
  }
  decoded.totalLength = total;
  code = Store(element, decoded, slots);
  if (code != 0) return Fail(code, element, path, nullptr);
  *consumed = total;
  return 0;
}

// Contents larger than the input's buffer go to the decode function piece by piece.
uint32_t DecodePieces(const TkBerTemplate* element, const Header& header, TkBerInput* input,
                      uint8_t* position, uint32_t available, uint32_t* consumed, void** slots,
                      char** path) {
  void* slot = slots[element->slot];
  if ((header.identifier & 0x20) || element->decode == nullptr || slot == nullptr) {
    return Fail(kTkBerMisuse, element, path, nullptr);
  }
  if (header.identifier != (element->kind & 0xFF)) {
    if (element->kind & kTkBerOptional) return 0;
    return Fail(kTkBerWrongTag, element, path, nullptr);
  }
  uint64_t remaining = header.contentLength;
  uint32_t offset = header.headerLength;
  TkBerElement piece{};
  piece.afterIdentifier = position + 1;
  piece.start = position;
  for (;;) {
    uint32_t here = available - offset;
    uint32_t length = remaining < here ? static_cast<uint32_t>(remaining) : here;
    if (length == 0) return Fail(kTkBerMisuse, element, path, nullptr);  // input ended early
    remaining -= length;
    piece.identifier = header.identifier | (remaining != 0 ? kTkBerPiecewise : 0);
    piece.content = position + offset;
    piece.contentLength = length;
    uint32_t code = element->decode(&piece, slot);
    if (code != 0) return Fail(code, element, path, nullptr);
    input->consumed = offset + length;
    if (remaining == 0) break;
    code = TkBerInputFill(input, &position, &available);
    if (code != 0) return code;
    offset = 0;
  }
  uint64_t total = header.headerLength + header.contentLength;
  *consumed = total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
  return 0;
}

uint64_t InputLimit(const TkBerInput* input) {
  return input->limit != 0 ? input->limit : kTkBerDefaultInputLimit;
}

// One doubling of the input's buffer, to at most `most` bytes, filled from the reader.
uint32_t GrowOnce(TkBerInput* input, uint8_t** position, uint32_t* available, uint64_t most) {
  if (input->endOfInput || *available >= most) return kTkBerShort;
  uint64_t next = uint64_t{input->capacity} * 2;
  if (next > most) next = most;
  return TkBerInputGrow(input, position, available, static_cast<uint32_t>(next));
}

// The buffer grows towards `total` bytes only as they arrive, so a header that claims more
// than the input holds costs no more memory than the input brought. Longer than the caller
// allows, or an input that ends first: 2048.
uint32_t GrowTowards(TkBerInput* input, uint8_t** position, uint32_t* available, uint64_t total) {
  if (total > InputLimit(input)) return kTkBerShort;
  while (*available < total) {
    uint32_t code = GrowOnce(input, position, available, total);
    if (code != 0) return code;
  }
  return 0;
}

uint32_t DecodeStreamed(const TkBerTemplate* element, TkBerInput* input, uint32_t* consumed,
                        void** slots, char** path) {
  uint8_t* position = nullptr;
  uint32_t available = 0;
  uint32_t code = TkBerInputFill(input, &position, &available);
  if (code != 0) return code;
  Header header;
  code = ParseHeader(position, available, &header);
  if (code != 0) return Fail(code, element, path, nullptr);
  if (header.indefinite) {
    // Grow until the whole element is in the buffer, the input ends or the limit is reached.
    uint32_t total = 0;
    while ((code = MeasureIndefinite(&total, position, available, 0)) == kTkBerShort &&
           !input->endOfInput) {
      code = GrowOnce(input, &position, &available, InputLimit(input));
      if (code != 0) return Fail(code, element, path, nullptr);
    }
    if (code != 0) return Fail(code, element, path, nullptr);
  } else if (!ContentsFit(header, available)) {
    if ((element->kind & kTkBerPiecewise) && !(header.identifier & 0x20)) {
      return DecodePieces(element, header, input, position, available, consumed, slots, path);
    }
    code = GrowTowards(input, &position, &available, header.headerLength + header.contentLength);
    if (code != 0) return Fail(code, element, path, nullptr);
  }
  code = DecodeInMemory(element, position, available, consumed, slots, path);
  if (code == 0) input->consumed += *consumed;
  return code;
}

}  // namespace

uint32_t TkBerReadTagLength(uint32_t* total, uint32_t* identifier, uint32_t* extra_id_bytes,
                            TkItem* content, const uint8_t* data, uint32_t available) {
  Header header;
  uint32_t code = ParseHeader(data, available, &header);
  if (code != 0) return code;
  *identifier = header.identifier;
  *extra_id_bytes = header.extraIdBytes;
  content->data = const_cast<uint8_t*>(data) + header.headerLength;
  if (header.indefinite) {
    content->length = 0;
    *total = 0;
    return 0;
  }
  if (!ContentsFit(header, available)) return kTkBerShort;
  content->length = static_cast<uint32_t>(header.contentLength);
  *total = header.headerLength + content->length;
  return 0;
}

uint32_t TkBerIndefiniteLength(uint32_t* total, const uint8_t* data, uint32_t available) {
  return MeasureIndefinite(total, data, available, 0);
}

uint32_t TkBerTemplateSpan(const TkBerTemplate* element) {
  if (IsExplicitTag(element)) return 1 + TkBerTemplateSpan(element + 1);
  if (!OpensChildList(element)) return 1;
  uint32_t depth = 1, i = 1;
  while (depth > 0) {
    const TkBerTemplate* entry = element + i;
    if (IsEndEntry(entry)) {
      --depth;
    } else if (OpensChildList(entry)) {
      ++depth;
    }
    ++i;
  }
  return i;
}

uint32_t TkBerDecode(const TkBerTemplate* element, uint32_t, const uint8_t* data,
                     uint32_t available, TkBerInput* input, uint32_t* consumed, void** slots,
                     char** error_path) {
  *error_path = nullptr;
  if (input != nullptr) return DecodeStreamed(element, input, consumed, slots, error_path);
  return DecodeInMemory(element, data, available, consumed, slots, error_path);
}

uint32_t TkBerDecodeTemplate(const TkBerTemplate* element, uint32_t flags, const uint8_t* data,
                             uint32_t length, uint32_t* consumed, void** slots) {
  char* path = nullptr;
  uint32_t taken = 0;
  uint32_t code = TkBerDecode(element, flags, data, length, nullptr, &taken, slots, &path);
  TkFree(path);
  if (consumed != nullptr) *consumed = taken;
  return code;
}

uint32_t TkBerErrorPath(uint32_t code, const TkBerTemplate* element, char** path,
                        const uint32_t* index, char** out_path) {
  *out_path = *path;
  if (element->name == nullptr) return code;
  char* joined = JoinPath(element->name, *path, index);
  if (joined == nullptr) return code;  // the path is only a help; the code stands
  TkFree(*path);
  *path = joined;
  *out_path = joined;
  return code;
}

void TkBerDropPathHead(char** path) {
  if (*path == nullptr) return;
  char* dot = *path;
  while (*dot != 0 && *dot != '.') ++dot;
  if (*dot == 0) {
    (*path)[0] = 0;
    return;
  }
  TkMemMove(*path, dot + 1, TkStrLength(dot + 1) + 1);
}

TkStatus TkBerStatus(uint32_t code) {
  switch (code) {
    case kTkBerShort:
      return kTkBadLength;
    case kTkBerMalformed:
    case kTkBerMissing:
    case kTkBerLengthMismatch:
    case kTkBerWrongTag:
    case kTkBerNoStream:
      return kTkBadData;
    case kTkBerOutputTooSmall:
      return kTkBufferTooSmall;
    case kTkBerNoMemory:
    case kTkBerCopyNoMemory:
      return kTkNoMemory;
    case kTkBerMisuse:
    case kTkBerValueMissing:
      return kTkFailed;
    default:
      return code;
  }
}

uint32_t TkBerToInternal(uint32_t code) {
  switch (code) {
    case kTkBerShort:
      return kTkIntBadLength;
    case kTkBerMalformed:
      return kTkIntBadData;
    case kTkBerOutputTooSmall:
      return kTkIntBufferTooSmall;
    case kTkBerNoMemory:
      return kTkIntNoMemory;
    case kTkBerMisuse:
      return kTkIntFailed;
    default:
      return code;
  }
}

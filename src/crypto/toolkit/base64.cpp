// The base64 info type (RFC 1113 alphabet, "=" padding): an encoder that writes one unbroken
// line and a decoder that skips white space and holds the last group back for Final, so that
// padding can only stand at the very end.
#include <cstdint>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Converts between bytes and base64 text in a stream, keeping what does not yet make a full group
// in the method object between calls. Init clears the count, Update emits complete groups and
// Final deals with the remainder. Encoding and decoding share the same count and held bytes, so
// one must be finished or initialised afresh before the other starts. TkSetAlgInfo installs the
// coder by calling Base64SetInfo and then Base64NewMethodObject, which ties the state to the ops
// table.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
constexpr uint8_t kPad = 64;

struct Base64Method {
  // Must stay the first member, because Of turns a pointer to the base into a pointer to the
  // whole.
  TkMethodObject base;
  uint32_t count;  // bytes (encoding) or symbols (decoding) held
  // Encoding needs at most three places; decoding needs five, four for a group and one to prove
  // that more follows.
  uint8_t held[5];
};

Base64Method* Of(TkMethodObject* method) { return reinterpret_cast<Base64Method*>(method); }

// The symbol's index in the alphabet, "=" being 64; -1 outside it.
int SymbolValue(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return kPad;
  return -1;
}

bool IsSkipped(uint8_t c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// Has nothing to do, as the coder's state lies inside Base64Method itself.
void NoStorage(TkMethodObject*) {}

TkStatus Init(TkMethodObject* method) {
  Of(method)->count = 0;
  return kTkOk;
}

TkStatus EncodeUpdate(TkMethodObject* method, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                      const uint8_t* in, uint32_t in_length) {
  Base64Method* m = Of(method);
  // Counts whole groups only: 2 bytes held and 5 new make 7, so 8 characters are written and 1
  // byte stays held. The 64-bit sum cannot wrap.
  uint64_t needed = (uint64_t{m->count} + in_length) / 3 * 4;
  *out_length = needed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(needed);
  // Tested before any byte is taken in, so the caller can repeat the call with the same input and
  // the length reported.
  if (needed > capacity) return kTkBufferTooSmall;
  if (needed != 0 && out == nullptr) return kTkNullArgument;
  for (uint32_t i = 0; i < in_length; ++i) {
    m->held[m->count++] = in[i];
    if (m->count == 3) {
      const uint8_t* b = m->held;
      *out++ = kAlphabet[b[0] >> 2];
      *out++ = kAlphabet[((b[0] & 3) << 4) | (b[1] >> 4)];
      *out++ = kAlphabet[((b[1] & 15) << 2) | (b[2] >> 6)];
      *out++ = kAlphabet[b[2] & 63];
      m->count = 0;
    }
  }
  return kTkOk;
}

// Pads the one or two bytes left over: "M" becomes "TQ==" and "Ma" becomes "TWE=". The needed
// length is stored before the capacity test and the bytes stay held on failure, so the call can be
// repeated with more room.
TkStatus EncodeFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                     uint32_t capacity) {
  Base64Method* m = Of(method);
  if (m->count == 0) {
    *out_length = 0;
    return kTkOk;
  }
  *out_length = 4;
  if (capacity < 4) return kTkBufferTooSmall;
  if (out == nullptr) return kTkNullArgument;
  const uint8_t* b = m->held;
  out[0] = kAlphabet[b[0] >> 2];
  if (m->count == 1) {
    out[1] = kAlphabet[(b[0] & 3) << 4];
    out[2] = '=';
  } else {
    out[1] = kAlphabet[((b[0] & 3) << 4) | (b[1] >> 4)];
    out[2] = kAlphabet[(b[1] & 15) << 2];
  }
  out[3] = '=';
  m->count = 0;
  TkWipe(m->held, sizeof m->held);
  return kTkOk;
}

// Joins four 6-bit values into three bytes: "TWFu" is 19, 22, 5, 46 and gives 77, 97, 110, which
// is "Man". The values must be below 64, so padding has to be dealt with beforehand.
void WriteGroup(const uint8_t* s, uint8_t* out) {
  out[0] = static_cast<uint8_t>((s[0] << 2) | (s[1] >> 4));
  out[1] = static_cast<uint8_t>(((s[1] & 15) << 4) | (s[2] >> 2));
  out[2] = static_cast<uint8_t>(((s[2] & 3) << 6) | s[3]);
}

// With five symbols held, the first four are a complete group that is not the last one.
TkStatus FlushHeldGroup(Base64Method* m, uint8_t*& out, uint32_t* out_length, uint32_t capacity) {
  for (int i = 0; i < 4; ++i) {
    // A fifth symbol has arrived, so padding among the first four would stand before the end.
    if (m->held[i] == kPad) return kTkBadData;
  }
  *out_length += 3;
  // The length already includes this group, and on failure all five symbols stay held.
  if (*out_length > capacity) return kTkBufferTooSmall;
  if (out == nullptr) return kTkNullArgument;
  WriteGroup(m->held, out);
  out += 3;
  // The fifth symbol opens the next group.
  m->held[0] = m->held[4];
  m->count = 1;
  return kTkOk;
}

TkStatus DecodeUpdate(TkMethodObject* method, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                      const uint8_t* in, uint32_t in_length) {
  Base64Method* m = Of(method);
  *out_length = 0;
  if (in_length == 0) return kTkOk;
  // A group that did not fit last time is still held whole; it goes out before new symbols.
  if (m->count == 5) {
    TkStatus status = FlushHeldGroup(m, out, out_length, capacity);
    if (status != kTkOk) return status;
  }
  for (uint32_t i = 0; i < in_length; ++i) {
    if (IsSkipped(in[i])) continue;
    int value = SymbolValue(in[i]);
    if (value < 0) return kTkBadData;
    m->held[m->count++] = static_cast<uint8_t>(value);
    if (m->count == 5) {
      TkStatus status = FlushHeldGroup(m, out, out_length, capacity);
      if (status != kTkOk) return status;
    }
  }
  return kTkOk;
}

TkStatus DecodeFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                     uint32_t capacity) {
  Base64Method* m = Of(method);
  if (m->count == 0) {
    *out_length = 0;
    return kTkOk;
  }
  // By now a whole text has left exactly one group of four held; any other count means its symbols
  // were not a multiple of four.
  if (m->count != 4) return kTkBadLength;
  const uint8_t* s = m->held;
  if (s[0] == kPad || s[1] == kPad) return kTkBadData;
  // One byte for two padding signs, two for one, three for none: "TWE=" yields 2.
  uint32_t produced = s[2] == kPad ? 1 : (s[3] == kPad ? 2 : 3);
  *out_length = produced;
  if (produced > capacity) return kTkBufferTooSmall;
  if (out == nullptr) return kTkNullArgument;
  m->count = 0;
  // Padding is stored as 64, which does not fit in six bits, so it is replaced by zero before the
  // group is joined.
  uint8_t group[4] = {s[0], s[1], s[2] == kPad ? uint8_t{0} : s[2],
                      s[3] == kPad ? uint8_t{0} : s[3]};
  uint8_t bytes[3];
  WriteGroup(group, bytes);
  // Only the bytes the group really carries are copied out; the rest come from the padding.
  for (uint32_t i = 0; i < produced; ++i) out[i] = bytes[i];
  TkWipe(bytes, sizeof bytes);
  TkWipe(m->held, sizeof m->held);
  return kTkOk;
}

const TkEncoderOps kBase64Ops = {
    {kTkFamilyEncoder, kTkVariantPlain, NoStorage},
    Init,
    Init,
    EncodeUpdate,
    DecodeUpdate,
    EncodeFinal,
    DecodeFinal,
};

TkStatus Base64SetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void*) {
  return TkAddInfo(&object->head, record, nullptr);
}

TkMethodObject* Base64NewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  auto* m = static_cast<Base64Method*>(TkMalloc(sizeof(Base64Method)));
  // TkSetAlgInfo reports a null method as lack of memory.
  if (m == nullptr) return nullptr;
  TkMemSet(m, 0, sizeof *m);
  TkInitMethodBase(&m->base, &object->head.work);
  TkBufferInit(&m->base.context);
  m->base.ops = &kBase64Ops.head;
  m->base.algorithm = record;
  return &m->base;
}

TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

const TkAlgInfoClass kBase64Class = {Base64SetInfo, Base64NewMethodObject, NoOtherForm};
const TkAlgInfoRecord kBase64Record = {&kBase64Class, nullptr, nullptr};

}  // namespace

extern "C" uint32_t TkInfoBase64(const void** record) {
  *record = &kBase64Record;
  return 0;
}

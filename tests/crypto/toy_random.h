// A random family for tests that gives a reproducible stream: seeding mixes the bytes into
// its state, generation runs a 64-bit mixing generator. Callers reach it only through the
// random entry points, as they would the toolkit's own generators.
#pragma once

#include <cstdint>
#include <cstring>

#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/toolkit.h"

namespace toy_random {

// The generator's whole state is this one word, kept as raw bytes in the method's context buffer,
// so the toolkit can hold it without knowing its type.
struct State {
  uint64_t x;
};

// The cast holds only once Init has sized the context to a State; Seed and Generate use it without
// a check, so Init must have succeeded first.
inline State* StateOf(TkMethodObject* method) {
  return reinterpret_cast<State*>(method->context.data);
}

inline TkStatus Init(TkMethodObject* method, TkChooser, TkCallContext*) {
  if (TkBufferResize(&method->context, sizeof(State)) != kTkOk) return kTkNoMemory;
  // A fixed start value makes even an unseeded generator give the same bytes on each run.
  StateOf(method)->x = 0x9E3779B97F4A7C15ull;
  return kTkOk;
}

inline TkStatus Seed(TkMethodObject* method, const uint8_t* data, uint32_t length, TkCallContext*) {
  for (uint32_t i = 0; i < length; ++i) {
    // Xor before multiply makes the order of the bytes count. The state carries over between
    // calls, so seeding with "ab" and then "c" equals seeding with "abc", and a length of zero
    // changes nothing.
    StateOf(method)->x = (StateOf(method)->x ^ data[i]) * 0x100000001B3ull;
  }
  return kTkOk;
}

inline TkStatus Generate(TkMethodObject* method, uint8_t* out, uint32_t length, TkCallContext*) {
  for (uint32_t i = 0; i < length; ++i) {
    // The state moves on by a fixed step for each output byte, and only the low byte of the mixed
    // word is given out. Asking for 5 bytes and then 3 thus yields the same stream as asking for 8
    // at once.
    uint64_t z = (StateOf(method)->x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    out[i] = static_cast<uint8_t>(z ^ (z >> 31));
  }
  return kTkOk;
}

inline constexpr TkRandomOps kOps = {
    {kTkFamilyRandom, kTkVariantPlain, TkMethodDestroy}, Init, Seed, Generate, nullptr};

inline TkStatus SetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void*) {
  return TkAddInfo(&object->head, record, nullptr);
}

inline TkMethodObject* NewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  TkMethodObject* method = TkDigestMethodCreate(nullptr, &object->head.work, record, nullptr);
  // The operations are attached only to an object that was created; a failed creation goes back to
  // the caller as null.
  if (method != nullptr) method->ops = &kOps.head;
  return method;
}

inline TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) {
  return kTkNotSupported;
}

inline constexpr TkAlgInfoClass kClass = {SetInfo, NewMethodObject, NoOtherForm};
inline constexpr TkAlgInfoRecord kRecord = {&kClass, nullptr, nullptr};

inline uint32_t Info(const void** record) {
  *record = &kRecord;
  return 0;
}

// A generator object for the length of a test, seeded with the number.
class Generator {
 public:
  // Each step runs only if the one before succeeded, so status_ keeps the first failure. The seed
  // is fed in the machine's byte order: 1 goes in as 01 00 00 00 00 00 00 00 on a little-endian
  // host.
  explicit Generator(uint64_t seed) {
    status_ = TkCreateAlgObject(&object_);
    if (status_ == kTkOk) status_ = TkSetAlgInfo(object_, Info, nullptr);
    if (status_ == kTkOk) status_ = TkRandomInit(object_, nullptr, nullptr);
    uint8_t bytes[8];
    std::memcpy(bytes, &seed, sizeof bytes);
    if (status_ == kTkOk) status_ = TkRandomUpdate(object_, bytes, sizeof bytes, nullptr);
  }
  ~Generator() { TkDestroyAlgObject(&object_); }
  // The destructor destroys object_, so a copy would destroy the same object a second time.
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  TkAlgObject* get() const { return object_; }
  TkStatus status() const { return status_; }

 private:
  TkAlgObject* object_ = nullptr;
  TkStatus status_;
};

}  // namespace toy_random

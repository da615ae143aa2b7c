// BER held in memory, as keys and certificates bring it: the RSA key readers and a generic
// template of every element kind, each on the same bytes.
#include "crypto/toolkit/ber.h"

#include <cstdint>
#include <vector>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

namespace {

const TkBerTemplate kAnything[] = {
    {0x30, nullptr, nullptr, 0, nullptr},
    {0x02 | kTkBerOptional, TkBerGetRaw, nullptr, 1, nullptr},
    {0x04 | kTkBerOptional, TkBerGetRaw, nullptr, 2, nullptr},
    {kTkBerAny | kTkBerRepeated | kTkBerOptional, TkBerGetRaw, nullptr, 3, nullptr},
    {kTkBerEnd, nullptr, nullptr, 0, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TkItem item{bytes.data(), static_cast<uint32_t>(bytes.size())};
  for (TkKeyInfoType type : {TkKeyInfoRsaPrivateBer, TkKeyInfoRsaPublicBer}) {
    TkKeyObject* key = nullptr;
    if (TkCreateKeyObject(&key) != kTkOk) continue;
    TkSetKeyInfo(key, type, &item);
    TkDestroyKeyObject(&key);
  }
  TkItem a{}, b{}, c{};
  void* slots[4] = {nullptr, &a, &b, &c};
  uint32_t consumed = 0;
  TkBerDecodeTemplate(kAnything, 0, bytes.data(), static_cast<uint32_t>(bytes.size()), &consumed,
                      slots);
  uint32_t total = 0, identifier = 0, extra = 0;
  TkItem content{};
  TkBerReadTagLength(&total, &identifier, &extra, &content, bytes.data(),
                     static_cast<uint32_t>(bytes.size()));
  return 0;
}

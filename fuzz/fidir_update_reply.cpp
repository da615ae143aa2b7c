// A reply of the directory's update service as the network may bring it: read within its
// bounds, its entries unpacked into a work folder (and removed again) when it is well formed.
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/netclient.h"

#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply = LxFuzz::WriteInput("lx-fuzz-udreply", "reply", data, size);
  DWORD error = 0;
  ICSUDReply* unpacked =
      ICSUnpackUDReply(&error, reply.c_str(), LxFuzz::Folder("lx-fuzz-udreply").c_str());
  if (unpacked) {
    for (uint16_t i = 0; i < unpacked->count; ++i)
      if (unpacked->entries[i].tempName[0])
        ::unlink((LxFuzz::Folder("lx-fuzz-udreply") + unpacked->entries[i].tempName).c_str());
    ICSFreeUDReply(unpacked);
  }
  return 0;
}

// ULIP.ini as a program update brings it: the names its [ULIPApplicability] lists for the
// host's release, read for a few releases, however the file is made.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz_files.h"
#include "hostenv/update_doors.h"
#include "update/update_now_screen.h"

namespace {

const std::string& Folder() { return LxFuzz::Folder("lx-fuzz-ulip"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* out = std::fopen((Folder() + "ULIP.ini").c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  for (uint32_t build : {4001u, 4012u, 1007u, 2999u}) {
    Host::SetHostFileBuild(build);
    std::set<std::string> names;
    ReadULIPApplicability(Folder().c_str(), names);
    for (const std::string& name : names)
      if (name.empty() || name.find(',') != std::string::npos) std::abort();
  }
  return 0;
}

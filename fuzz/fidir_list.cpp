// The directory's list file as a bank's or a user's copy may hold it: read line by line into
// records, then sorted by the merge rules into parents, branches and merged entries.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "directory/fi_list_items.h"

namespace {

std::string File() {
  static const std::string path = [] {
    char folder[] = "/tmp/lx-fuzz-fidir-XXXXXX";
    const char* made = ::mkdtemp(folder);
    return std::string(made ? made : "/tmp") + "/fidir.txt";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = File();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::vector<IFIRecord*> records;
  FIListFileImpl().ReadFIList(Util::TString(path.c_str()), records);
  CFIListItems items;
  CFIListRuleEngine engine;
  engine.Run(items, records);
  for (const auto& [name, entry] : items.GetParents()) {
    items.FindFIRecord(name, 1);
    items.FindFIRecord(name, 2);
    items.GetBranchNames(name);
  }
  return 0;
}

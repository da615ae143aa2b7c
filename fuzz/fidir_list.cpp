// The directory's list file as a bank's or a user's copy may hold it: read line by line into
// records, then sorted by the merge rules into parents, branches and merged entries.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "directory/fi_list_items.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = LxFuzz::WriteInput("lx-fuzz-fidir", "fidir.txt", data, size);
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

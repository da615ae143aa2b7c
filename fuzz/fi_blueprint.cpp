// The directory's blueprint file: the DOM reads it within its bounds, then every institution
// element and keyed extra is read, and a record looked up for a listed and an unlisted BID.
#include "directory/fi_blueprint.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = LxFuzz::WriteInput("lx-fuzz-blueprint", "fiblueprint.xml", data, size);
  IBlueprintInfoCollection* collection =
      BlueprintInfoCollectionXMLImpl::GetBlueprintInfoCollection(Util::TString(path.c_str()));
  if (!collection) return 0;
  const IBlueprintInfo* info = nullptr;
  for (int32_t bid : {0, 1, 10010, 99999}) {
    if (collection->GetFIBlueprintInfo(bid, &info) && info) {
      info->GetCustomerIDLabel();
      info->GetPINDeliveryDays();
      info->IsBankDataFeeRequired();
    }
  }
  collection->ResetCollection();
  return 0;
}

// The directory's blueprint file: the DOM reads it within its bounds, then every institution
// element and keyed extra is read, and a record looked up for a listed and an unlisted BID.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "directory/fi_blueprint.h"

namespace {

std::string File() {
  static const std::string path = [] {
    char folder[] = "/tmp/lx-fuzz-blueprint-XXXXXX";
    const char* made = ::mkdtemp(folder);
    return std::string(made ? made : "/tmp") + "/fiblueprint.xml";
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

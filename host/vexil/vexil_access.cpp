// Feature flags over the configuration engine: a feature's group holds its parameters.
#include <string>

#include "host/utilcore/dce.h"
#include "host/utilcore/strings.h"
#include "host/vexil.h"

namespace Vexil {

// Reads the text first and looks it up in two short word lists. Text in neither list, such as "2",
// returns false with value untouched, so a default the caller put there survives.
bool VexilAccess::GetFeatureParamAsBool(const char* feature, const char* name, bool& value) {
  std::string text;
  if (!GetFeatureParamAsString(feature, name, text)) return false;
  for (const char* yes : {"1", "true", "yes"})
    if (Util::CompareStrings(text.c_str(), yes, 0) == Util::kEqual) {
      value = true;
      return true;
    }
  for (const char* no : {"0", "false", "no"})
    if (Util::CompareStrings(text.c_str(), no, 0) == Util::kEqual) {
      value = false;
      return true;
    }
  return false;
}

// The feature name is the group to look in and name the entry; a null for either returns false
// before the engine is asked.
bool VexilAccess::GetFeatureParamAsString(const char* feature, const char* name,
                                          std::string& value) {
  if (!feature || !name) return false;
  return FileSystem::DCE::GetValue2(feature, name, value);
}

}  // namespace Vexil

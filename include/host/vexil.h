// Vexil: the host's feature flags with parameters, set by the remote configuration: a
// feature's parameters are the values of its group in the configuration engine.
#pragma once

#include <string>

#pragma GCC visibility push(default)

namespace Vexil {

class VexilAccess {
 public:
  // The parameter as a truth value ("1", "true" or "yes" set it, "0", "false" or "no" clear
  // it, ignoring case); false when it is not set or is none of these.
  static bool GetFeatureParamAsBool(const char* feature, const char* name, bool& value);
  // False when the parameter is not set.
  static bool GetFeatureParamAsString(const char* feature, const char* name, std::string& value);
};

}  // namespace Vexil

#pragma GCC visibility pop

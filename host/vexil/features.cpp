// The feature flags file: read whole at every lookup (it is small), bounded in size and depth,
// so that a damaged file is one log line and no feature.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/document_bounds.h"
#include "host/utilcore/json_reader.h"
#include "host/vexil.h"
#include "hostenv/folders.h"

namespace Vexil {
namespace {

constexpr const char* kFileName = "features.json";
constexpr off_t kMaxFileSize = 1 << 20;
constexpr int kMaxDepth = 16;
constexpr size_t kMaxValues = 100000;

void Log(int level, const std::string& text) {
  Util::GetOps().Log(level, level == Util::kLevelError ? Util::kEventDiagnostic : Util::kEventFlow,
                     LX_HERE, "Vexil: " + text);
}

}  // namespace

bool Value::GetDataAsInt(int64_t& value) const {
  if (m_data.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long number = std::strtoll(m_data.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || number < INT32_MIN || number > UINT32_MAX) return false;
  value = number;
  return true;
}

const Value* Parameter::GetValueByName(const char* name) const {
  auto found = name ? m_values.find(name) : m_values.end();
  return found == m_values.end() ? nullptr : &found->second;
}

void Parameter::AddValue(const std::string& name, std::string data) {
  m_values.insert_or_assign(name, Value(std::move(data)));
}

const Parameter* Feature::GetParameterByName(const char* name) const {
  auto found = name ? m_parameters.find(name) : m_parameters.end();
  return found == m_parameters.end() ? nullptr : &found->second;
}

std::shared_ptr<const Feature> Feature::FindByID(const char* id) {
  if (!id) return nullptr;
  std::string path = Host::SettingsDir() + "/" + kFileName;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // The file is optional and most runs have none: a trace line, not one line at every start.
    Log(Util::kLevelTrace,
        std::string("no feature flags file ") + path + "; feature " + id + " is off");
    return nullptr;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
    Log(Util::kLevelError, path + " is not a feature flags file of at most 1 MB");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json root;
  Util::JsonReader::Refusal refused =
      Util::JsonReader::Read(text.str(), {kMaxFileSize, kMaxDepth, kMaxValues}, root);
  if (refused) {
    Log(Util::kLevelError,
        path +
            (refused.outOfBounds ? " is not read as a feature flags file: " : " cannot be read: ") +
            refused.why);
    return nullptr;
  }
  auto feature = root.find(id);  // none in a file that is no object
  if (feature == root.end()) return nullptr;
  auto made = std::make_shared<Feature>();
  if (!feature->is_object()) return made;  // a feature without parameters
  for (const auto& [parameterName, parameter] : feature->items()) {
    Parameter& into = made->AddParameter(parameterName);
    if (!parameter.is_object()) continue;
    for (const auto& [valueName, value] : parameter.items()) {
      std::string data;
      if (Util::JsonReader::ScalarText(value, data))  // nested objects are not values
        into.AddValue(valueName, std::move(data));
    }
  }
  return made;
}

}  // namespace Vexil

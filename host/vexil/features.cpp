// The feature flags file: read whole at every lookup (it is small), bounded in size and depth,
// so that a damaged file is one log line and no feature.
#include <sys/stat.h>

#include <algorithm>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/document_bounds.h"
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
  // The parser recurses as deep as the text nests.
  std::string bounds =
      Util::DocumentMeasure::CheckJson(text.str(), {kMaxFileSize, kMaxDepth, kMaxValues});
  if (!bounds.empty()) {
    Log(Util::kLevelError, path + " is not read as a feature flags file: " + bounds);
    return nullptr;
  }
  boost::property_tree::ptree root;
  try {
    std::istringstream json(text.str());
    boost::property_tree::read_json(json, root);
  } catch (const std::exception& e) {
    Log(Util::kLevelError, path + " cannot be read: " + e.what());
    return nullptr;
  }
  auto feature = root.get_child_optional(boost::property_tree::ptree::path_type(id, '\0'));
  if (!feature) return nullptr;
  auto made = std::make_shared<Feature>();
  for (const auto& [parameterName, parameter] : *feature) {
    Parameter& into = made->AddParameter(parameterName);
    for (const auto& [valueName, value] : parameter)
      if (value.empty()) into.AddValue(valueName, value.data());  // nested objects are not values
  }
  return made;
}

}  // namespace Vexil

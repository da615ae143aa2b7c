// Vexil: the host's feature flags with their parameters. Features of records (Feature) are
// read from "features.json" in the settings folder: a feature holds parameters by name, a
// parameter values by name:
//   { "LXCC": { "BIDInfo1": { "BID": 11001, "Visible": "TRUE" } } }
// A missing or damaged file holds no feature (and the log says why). Single-valued parameters
// (VexilAccess) are set by the remote configuration: a feature's parameters are the values of
// its group in the configuration engine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#pragma GCC visibility push(default)

namespace Vexil {

class Value {
 public:
  explicit Value(std::string data) : m_data(std::move(data)) {}
  // The value as text (a number as its digits).
  const char* GetData() const { return m_data.c_str(); }
  // False when the value is not a whole number of 32 bits.
  bool GetDataAsInt(int64_t& value) const;

 private:
  std::string m_data;
};

class Parameter {
 public:
  // Null when the parameter has no value of that name.
  const Value* GetValueByName(const char* name) const;
  void AddValue(const std::string& name, std::string data);

 private:
  std::map<std::string, Value> m_values;
};

class Feature {
 public:
  // The feature of that id as the flags file holds it now; null when it holds none (or there
  // is no usable file). The parameters live as long as the feature returned.
  static std::shared_ptr<const Feature> FindByID(const char* id);
  const Parameter* GetParameterByName(const char* name) const;
  Parameter& AddParameter(const std::string& name) { return m_parameters[name]; }

 private:
  std::map<std::string, Parameter> m_parameters;
};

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

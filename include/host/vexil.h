// Vexil: the host's feature flags with their parameters, read from "features.json" in the
// settings folder. A feature holds parameters by name, a parameter values by name:
//   { "LXCC": { "BIDInfo1": { "BID": 11001, "Visible": "TRUE" } } }
// A missing or damaged file holds no feature (and the log says why).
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

}  // namespace Vexil

#pragma GCC visibility pop

// utilcore: status values of the host's calls.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#pragma GCC visibility push(default)

namespace Util {

class Status {
 public:
  Status() = default;
  Status(int32_t code, std::string text) : m_code(code), m_text(std::move(text)) {}
  static Status GetSucceeded() { return Status(); }
  static Status Failure(int32_t code, std::string text) { return Status(code, std::move(text)); }
  bool Succeeded() const { return m_code == 0; }
  bool Failed() const { return m_code != 0; }
  int32_t GetCode() const { return m_code; }
  const std::string& GetText() const { return m_text; }
  // Named numbers a status carries beside its code (the data manager's "DMExtendedError").
  Status& SetLongAttribute(const char* name, int32_t value) {
    for (auto& [key, held] : m_longs)
      if (key == name) {
        held = value;
        return *this;
      }
    m_longs.emplace_back(name, value);
    return *this;
  }
  // False when the status carries no number of that name.
  bool GetLongAttribute(const char* name, int32_t& value) const {
    for (const auto& [key, held] : m_longs)
      if (key == name) {
        value = held;
        return true;
      }
    return false;
  }

 private:
  int32_t m_code = 0;
  std::string m_text;
  std::vector<std::pair<std::string, int32_t>> m_longs;
};

constexpr int32_t kStatusNullParameter = -6187;  // "Function parameter unexpectedly NULL ..."

}  // namespace Util

#pragma GCC visibility pop

// utilcore: status values of the host's calls.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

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

 private:
  int32_t m_code = 0;
  std::string m_text;
};

constexpr int32_t kStatusNullParameter = -6187;  // "Function parameter unexpectedly NULL ..."

}  // namespace Util

#pragma GCC visibility pop

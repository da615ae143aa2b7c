// utilcore: the host's variant, a value that is empty, a 32-bit integer or a text.
#pragma once

#include <cstdint>
#include <string>

#pragma GCC visibility push(default)

namespace Util {

class Variant {
 public:
  enum class Type { kEmpty, kLong, kText };
  Variant() = default;
  explicit Variant(int32_t value) : m_type(Type::kLong), m_long(value) {}
  explicit Variant(std::string text) : m_type(Type::kText), m_text(std::move(text)) {}
  Type GetType() const { return m_type; }
  bool IsEmpty() const { return m_type == Type::kEmpty; }
  // The integer; 0 for an empty value, the leading number of a text.
  int32_t GetLong() const;
  // The value as text: "" when empty, decimal digits for an integer.
  std::string GetText() const;
  void SetLong(int32_t value) {
    m_type = Type::kLong;
    m_long = value;
    m_text.clear();
  }
  void SetText(std::string text) {
    m_type = Type::kText;
    m_text = std::move(text);
    m_long = 0;
  }
  void Clear() { *this = Variant(); }
  bool operator==(const Variant& other) const = default;

 private:
  Type m_type = Type::kEmpty;
  int32_t m_long = 0;
  std::string m_text;
};

}  // namespace Util

#pragma GCC visibility pop

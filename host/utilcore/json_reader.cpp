// The one reader of JSON from outside, compiled into the host and the module alike, as the
// measure of documents is.
#include "host/utilcore/json_reader.h"

#include <utility>

#include "host/utilcore/codepage.h"

namespace Util {
namespace JsonReader {
namespace {

using Sax = nlohmann::json::json_sax_t;

Refusal NotJson(const std::exception& e) {
  return {std::string("it is not JSON (") + e.what() + ")", false};
}

Refusal OutOfBounds(std::string why) { return {std::move(why), true}; }

Refusal Parse(std::string_view text, nlohmann::json& out) {
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    out = nullptr;
    return NotJson(e);
  }
  return {};
}

// Hands each event on and keeps the parser's reason when the text is no JSON.
class Forward : public Sax {
 public:
  explicit Forward(Sax& to) : m_to(to) {}
  bool null() override { return m_to.null(); }
  bool boolean(bool value) override { return m_to.boolean(value); }
  bool number_integer(number_integer_t value) override { return m_to.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) override { return m_to.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) override {
    return m_to.number_float(value, text);
  }
  bool string(string_t& value) override { return m_to.string(value); }
  bool binary(binary_t& value) override { return m_to.binary(value); }
  bool start_object(std::size_t size) override { return m_to.start_object(size); }
  bool key(string_t& value) override { return m_to.key(value); }
  bool end_object() override { return m_to.end_object(); }
  bool start_array(std::size_t size) override { return m_to.start_array(size); }
  bool end_array() override { return m_to.end_array(); }
  bool parse_error(std::size_t at, const std::string& last,
                   const nlohmann::detail::exception& e) override {
    m_refusal = NotJson(e);
    return m_to.parse_error(at, last, e);
  }
  const Refusal& Refused() const { return m_refusal; }

 private:
  Sax& m_to;
  Refusal m_refusal;
};

}  // namespace

Refusal Read(std::string_view text, const DocumentBounds& bounds, nlohmann::json& out) {
  out = nullptr;
  std::string why = DocumentMeasure::CheckJson(text, bounds);
  return why.empty() ? Parse(text, out) : OutOfBounds(std::move(why));
}

Refusal Read(std::u16string_view text, const DocumentBounds& bounds, nlohmann::json& out) {
  out = nullptr;
  std::string why = DocumentMeasure::CheckJson(text, bounds);
  return why.empty() ? Parse(Utf16ToUtf8(text), out) : OutOfBounds(std::move(why));
}

Refusal Walk(std::string_view text, const DocumentBounds& bounds, Sax& sax) {
  std::string why = DocumentMeasure::CheckJson(text, bounds);
  if (!why.empty()) return OutOfBounds(std::move(why));
  Forward forward(sax);
  try {
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &forward)) return {};
  } catch (const nlohmann::json::exception& e) {
    return NotJson(e);
  }
  if (forward.Refused()) return forward.Refused();
  return {"its reader stopped", false};
}

bool ScalarText(const nlohmann::json& value, std::string& text) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      text = value.get_ref<const std::string&>();
      return true;
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::binary:
    case nlohmann::json::value_t::discarded:
      return false;
    default:
      // A number as the shortest text that reads back the same; true, false and null.
      text = value.dump();
      return true;
  }
}

}  // namespace JsonReader
}  // namespace Util

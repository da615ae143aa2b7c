// The pretty-printer walks the document's events through the one JSON reader, so that no tree
// is built and a document past the bounds is never printed indented.
#include "json_print.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "host/utilcore/json_reader.h"

namespace {

// The deepest and largest the module reads: nothing it gives back is larger.
constexpr Util::DocumentBounds kPrintBounds = {16u << 20, 16, 1000000};

// Writes as the library's own indented form does: "{}" and "[]" for empty containers, a member
// a line as "key": value, two spaces a level.
class Printer : public nlohmann::json::json_sax_t {
 public:
  explicit Printer(std::string& out) : m_out(out) {}

  bool null() override { return Scalar("null"); }
  bool boolean(bool value) override { return Scalar(value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return Scalar(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Scalar(std::to_string(value)); }
  bool number_float(number_float_t value, const string_t&) override {
    return Scalar(nlohmann::json(value).dump());
  }
  bool string(string_t& value) override { return Scalar(Quoted(value)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open('{'); }
  bool key(string_t& value) override {
    NextItem();
    m_out += Quoted(value);
    m_out += ": ";
    return true;
  }
  bool end_object() override { return Close('}'); }
  bool start_array(std::size_t) override { return Open('['); }
  bool end_array() override { return Close(']'); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  bool Container() const { return m_container; }

 private:
  static std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // An array's element starts its line; an object's value follows its key.
  void BeforeValue() {
    if (!m_open.empty() && !m_open.back().object) NextItem();
  }
  void NextItem() {
    Level& level = m_open.back();
    m_out += level.items++ == 0 ? "\n" : ",\n";
    m_out.append(2 * m_open.size(), ' ');
  }
  bool Scalar(const std::string& text) {
    if (m_open.empty()) return false;  // a lone scalar is shown as it came
    BeforeValue();
    m_out += text;
    return true;
  }
  bool Open(char bracket) {
    if (m_open.empty()) m_container = true;
    BeforeValue();
    m_out += bracket;
    m_open.push_back({bracket == '{', 0});
    return true;
  }
  bool Close(char bracket) {
    bool empty = m_open.back().items == 0;
    m_open.pop_back();
    if (!empty) {
      m_out += '\n';
      m_out.append(2 * m_open.size(), ' ');
    }
    m_out += bracket;
    return true;
  }

  struct Level {
    bool object;
    size_t items;
  };
  std::string& m_out;
  std::vector<Level> m_open;
  bool m_container = false;
};

}  // namespace

bool PrettyJson(std::string_view text, std::string& out) {
  out.clear();
  Printer printer(out);
  if (Util::JsonReader::Walk(text, kPrintBounds, printer) || !printer.Container()) {
    out.clear();
    return false;
  }
  return true;
}

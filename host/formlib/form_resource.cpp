// Parser of form resources.
#include "formlib/form_resource.h"

#include <cstdlib>
#include <sstream>

#include "host/win.h"

namespace Forms {

// Turns the text of a form resource into a FormDef in one pass, line by line. LoadForm finds the
// resource's bytes and hands them to ParseForm, which has SplitWords cut each line into words,
// then reads the first two as kind and id and the rest as attributes. The words and quoted vectors
// run in parallel, so on an object line a quoted word is taken as text even when it spells an
// attribute. The first malformed line ends the parse with a message in error, and the form keeps
// what was read before it.
bool SplitWords(const std::string& line, std::vector<std::string>& words,
                std::vector<bool>& quoted) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // An escaped quote does not close the text: "a\"b" gives a"b. A backslash that ends the
        // line escapes nothing, and the text then counts as unclosed.
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          word += c;
        }
      }
      if (!closed) return false;
      quoted.push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
      quoted.push_back(false);
    }
    // An empty quoted text is still a word, so `edit 5 ""` yields three.
    words.push_back(word);
  }
  return true;
}

namespace {}  // namespace

bool ParseForm(const std::string& text, FormDef& form, std::string& error) {
  std::stringstream in(text);
  std::string line;
  int lineNo = 0;
  bool haveHeader = false;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline leaves the \r of a CRLF line end, which would stick to the last word and make
    // `default` an unknown attribute.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!SplitWords(line, words, quoted)) {
      error = "line " + std::to_string(lineNo) + ": unclosed quote";
      return false;
    }
    if (words.empty() || (!quoted[0] && words[0][0] == '#')) continue;
    if (words.size() < 2) {
      error = "line " + std::to_string(lineNo) + ": expected a kind and an id";
      return false;
    }
    int32_t id = static_cast<int32_t>(std::strtol(words[1].c_str(), nullptr, 10));
    // The form line may stand anywhere: its presence is checked only after the last line. A second
    // one replaces the id and title.
    if (words[0] == "form") {
      form.id = id;
      form.title = words.size() > 2 ? words[2] : "";
      haveHeader = true;
      continue;
    }
    ObjectDef object;
    object.kind = words[0];
    object.id = id;
    // The id stands in until a value= is read, and hasValue tells the two apart: `radio 7` has
    // value 7, `radio 7 value=2` has 2.
    object.value = id;
    for (size_t k = 2; k < words.size(); ++k) {
      if (quoted[k]) {
        object.text = words[k];
      } else if (words[k] == "default") {
        object.isDefault = true;
      } else if (words[k] == "cancel") {
        object.isCancel = true;
      } else if (words[k] == "hidden") {
        object.hidden = true;
      } else if (words[k].rfind("max=", 0) == 0) {
        object.maxLength = std::atoi(words[k].c_str() + 4);
      } else if (words[k] == "notify") {
        object.notify = true;
      } else if (words[k].rfind("value=", 0) == 0) {
        object.value = static_cast<int32_t>(std::strtol(words[k].c_str() + 6, nullptr, 10));
        object.hasValue = true;
      } else if (words[k].rfind("table=", 0) == 0) {
        object.table = static_cast<int32_t>(std::strtol(words[k].c_str() + 6, nullptr, 10));
      } else if (words[k].rfind("form=", 0) == 0) {
        object.subForm = static_cast<int32_t>(std::strtol(words[k].c_str() + 5, nullptr, 10));
      } else if (words[k].rfind("list=", 0) == 0) {
        object.list = static_cast<int32_t>(std::strtol(words[k].c_str() + 5, nullptr, 10));
      } else if (words[k].rfind("width=", 0) == 0) {
        object.width = std::atoi(words[k].c_str() + 6);
      } else if (words[k].rfind("just=", 0) == 0) {
        object.just = static_cast<short>(std::atoi(words[k].c_str() + 5));
      } else {
        error = "line " + std::to_string(lineNo) + ": unknown attribute " + words[k];
        return false;
      }
    }
    // Objects are appended in line order and never cleared first, so the caller should pass a
    // fresh FormDef.
    form.objects.push_back(object);
  }
  if (!haveHeader) {
    error = "no form line";
    return false;
  }
  return true;
}

bool LoadForm(HINSTANCE instance, int32_t id, FormDef& form, std::string& error) {
  const LXResourceEntry* entry = FindResourceEntry(instance, kResTypeForm, id);
  if (!entry) {
    error = "form " + std::to_string(id) + " is not in the module's resources";
    return false;
  }
  // The entry's last byte is left out of the text. An entry of size 0 gives an empty text, which
  // ParseForm refuses for want of a form line.
  std::string text(reinterpret_cast<const char*>(entry->data), entry->size ? entry->size - 1 : 0);
  return ParseForm(text, form, error);
}

}  // namespace Forms

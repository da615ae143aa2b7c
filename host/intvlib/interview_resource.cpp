// Parser of interview resources.
#include "intvlib/interview_resource.h"

#include <cstdlib>
#include <sstream>

#include "host/intvlib.h"

#include "formlib/form_resource.h"

namespace Interview {
namespace {

// Fills value with a decimal number only if strtol consumes the whole word. The six character
// limit keeps the result well inside a long, so no overflow check is needed; a leading sign
// passes, so "-5" gives -5.
bool Number(const std::string& word, long& value) {
  if (word.empty() || word.size() > 6) return false;
  char* end = nullptr;
  value = std::strtol(word.c_str(), &end, 10);
  return *end == '\0';
}

// Blocks open after 10 or 12 and their condition, or after 11; braces pair up.
bool CheckScript(const std::vector<uint16_t>& s, std::string& error) {
  int depth = 0;
  // Stopping two short leaves out the closing zeros and keeps s[i + 1] and s[i + 2] in range. For
  // 10 5 { 7 } the vector holds seven values and i runs from 0 to 4.
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    uint16_t t = s[i];
    if (t == kTokenRadio || t == kTokenCondition) {
      if (i + 2 >= s.size() || s[i + 2] != kTokenOpen) {
        error = "a condition without its block";
        return false;
      }
      // Steps over the condition's value, so it isn't tested as a token; the loop's own increment
      // then lands on the brace, which still has to be counted in depth.
      i += 1;
    } else if (t == kTokenElse) {
      if (i == 0 || s[i - 1] != kTokenClose || s[i + 1] != kTokenOpen) {
        error = "an else without the block before it";
        return false;
      }
    } else if (t == kTokenOpen) {
      ++depth;
    } else if (t == kTokenClose) {
      if (--depth < 0) {
        error = "a } without its {";
        return false;
      }
    } else if (t == 0) {
      error = "a zero token inside the script";
      return false;
    }
  }
  if (depth != 0) {
    error = "a { without its }";
    return false;
  }
  return true;
}

}  // namespace

// Reads line by line, then checks what needs the whole text. It adds to out without clearing it,
// so pass a fresh one: a second run would put zeros inside the scripts already there. After a
// failure out keeps what was read so far.
bool ParseInterview(const std::string& text, InterviewDef& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  SubsectionDef* current = nullptr;
  bool header = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w;
    std::vector<bool> q;
    std::string where = "line " + std::to_string(lineNo) + ": ";
    if (!Forms::SplitWords(line, w, q)) {
      error = where + "unclosed quote";
      return false;
    }
    if (w.empty() || (!q[0] && w[0][0] == '#')) continue;
    long id = 0;
    // Handled before the id check below, because the words after "script" are tokens and the first
    // may be a brace.
    if (w[0] == "script") {
      if (!current) {
        error = where + "a script before its subsection";
        return false;
      }
      for (size_t k = 1; k < w.size(); ++k) {
        if (w[k] == "{") {
          current->script.push_back(kTokenOpen);
        } else if (w[k] == "}") {
          // The upper bound keeps a written number from passing for a brace: 31610 is accepted,
          // 31611 equals kTokenOpen and is refused. Zero is kept for the end of the script.
          current->script.push_back(kTokenClose);
        } else if (Number(w[k], id) && id > 0 && id < kTokenOpen) {
          current->script.push_back(static_cast<uint16_t>(id));
        } else {
          error = where + "not a script token: " + w[k];
          return false;
        }
      }
      continue;
    }
    if (w.size() < 2 || !Number(w[1], id)) {
      error = where + "expected a kind and an id";
      return false;
    }
    if (w[0] == "interview") {
      out.id = static_cast<int32_t>(id);
      out.title = w.size() > 2 ? w[2] : "";
      header = true;
    } else if (w[0] == "section") {
      SectionDef s;
      s.id = static_cast<short>(id);
      s.title = w.size() > 2 ? w[2] : "";
      for (size_t k = 3; k < w.size(); ++k) {
        long sub = 0;
        if (!Number(w[k], sub)) {
          error = where + "not a subsection id: " + w[k];
          return false;
        }
        s.subsections.push_back(static_cast<short>(sub));
      }
      out.sections.push_back(s);
    } else if (w[0] == "subsection") {
      // A repeated id reopens the same entry: the tab is replaced and further script lines extend
      // the old script.
      SubsectionDef& s = out.subsections[static_cast<short>(id)];
      s.id = static_cast<short>(id);
      s.tab = w.size() > 2 ? w[2] : "";
      // Stays valid while more subsections are added, since std::map doesn't move its elements.
      current = &s;
    } else if (w[0] == "help") {
      if (w.size() < 4) {
        error = where + "help needs a question and an answer";
        return false;
      }
      out.help[static_cast<short>(id)] = {w[2], w[3]};
    } else {
      error = where + "unknown line " + w[0];
      return false;
    }
  }
  if (!header) {
    error = "no interview line";
    return false;
  }
  // The zeros go on only now, as any later line could still have extended a script.
  for (auto& [sid, sub] : out.subsections) {
    sub.script.push_back(0);
    sub.script.push_back(0);
    if (!CheckScript(sub.script, error)) {
      error = "subsection " + std::to_string(sid) + ": " + error;
      return false;
    }
  }
  // Checked last so that a section may name a subsection defined further down.
  for (const SectionDef& s : out.sections)
    for (short sub : s.subsections)
      if (!out.subsections.count(sub)) {
        error = "section " + std::to_string(s.id) + " names no subsection " + std::to_string(sub);
        return false;
      }
  return true;
}

bool LoadInterview(HINSTANCE instance, int32_t id, InterviewDef& out, std::string& error) {
  const LXResourceEntry* entry = FindResourceEntry(instance, kResTypeInterview, id);
  if (!entry) {
    error = "interview " + std::to_string(id) + " is not in the module's resources";
    return false;
  }
  // The entry's last byte is left out of the text. An empty entry gives empty text, which fails
  // for want of an interview line.
  std::string text(reinterpret_cast<const char*>(entry->data), entry->size ? entry->size - 1 : 0);
  return ParseInterview(text, out, error);
}

}  // namespace Interview

// The interview resource of a module: the interview's title, its sections with their
// subsections in order, each subsection's tab and page script, and the pages' help.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/win.h"

namespace Interview {

constexpr uint16_t kTokenRadio = 10;
constexpr uint16_t kTokenElse = 11;
constexpr uint16_t kTokenCondition = 12;
constexpr uint16_t kTokenEnd = 15;
constexpr uint16_t kTokenOpen = 0x7B7B;
constexpr uint16_t kTokenClose = 0x7D7D;

struct SubsectionDef {
  short id = 0;
  std::string tab;
  std::vector<uint16_t> script;  // ends with two zero tokens
};

struct SectionDef {
  short id = 0;
  std::string title;
  std::vector<short> subsections;
};

struct InterviewDef {
  int32_t id = 0;
  std::string title;
  std::vector<SectionDef> sections;
  std::map<short, SubsectionDef> subsections;
  std::map<short, std::pair<std::string, std::string>> help;  // page: question, answer
};

// Lines: `interview ID "Title"`, `section ID "Title" SUBSECTION...`, `subsection ID "Tab"`,
// `script TOKEN...` (appended to the last subsection; braces written { and }),
// `help PAGE "Question" "Answer"`; '#' lines are comments. The scripts' blocks are checked.
bool ParseInterview(const std::string& text, InterviewDef& out, std::string& error);
bool LoadInterview(HINSTANCE instance, int32_t id, InterviewDef& out, std::string& error);

}  // namespace Interview

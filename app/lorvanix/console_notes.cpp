// Texts of the system that send the user to the desktop application, and what the console
// offers in their place; the whole account numbers a setup review table shows cut.
#include "console_notes.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "host/listlib.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "markup_text.h"
#include "output.h"

namespace {

struct Note {
  const char* fragment;  // a part of the system's text
  const char* line;      // the console's line beside it
};

constexpr Note kNotes[] = {
    {"must Release Exclusive Use from the",
     "lorvanix: exclusive use is given back when the holder's lorvanix command ends "
     "(lorvanix online-lock gives it back when its input closes)."},
    {"You can view the downloaded data in",
     "lorvanix: lorvanix downloaded ACCOUNT lists the downloaded transactions."},
    {"cancel out of any open windows",
     "lorvanix: end your other lorvanix commands on this company file (lorvanix online-lock "
     "ends when its input closes), then try again."},
    {"must close all open windows",
     "lorvanix: the console has no windows to close; answering Yes takes exclusive use."},
    {"windows will be closed temporarily",
     "lorvanix: the console has no windows to close; answering Yes goes on."},
    {"can not release your exclusive use",
     "lorvanix: exclusive use is given back once your lorvanix commands that use online banking "
     "end."},
    {"refresh the Online Center",
     "lorvanix: run the command again to see the current information."},
    {"Set up the account for online banking with that financial institution",
     "lorvanix: lorvanix account link ACCOUNT --bank BANK --acctid NUMBER [--bankid ROUTING] "
     "links an account."},
    {"Go to the File menu and click Close Company",
     "lorvanix: name your own company file with --company FILE."},
};

bool Holds(const std::string& text, const char* fragment) {
  return text.find(fragment) != std::string::npos;
}

// The setup interview's review pages, whose rows hold 32 characters of an account's number.
constexpr int kReviewPages[] = {1043, 1044, 1045, 1046};
constexpr size_t kRowNumberChars = 32;

// A review row holds the number cut to its 32 characters: the line beside the table gives the
// number whole, as the account keeps it.
std::vector<std::string> WholeAccountNumbers(const Host::Prompt& prompt) {
  std::vector<std::string> lines;
  if (std::find(std::begin(kReviewPages), std::end(kReviewPages), prompt.formId) ==
      std::end(kReviewPages))
    return lines;
  for (const Host::PromptField& field : prompt.fields) {
    if (field.kind != Host::PromptField::Kind::kTable) continue;
    const std::vector<std::string>& columns = field.table.columns;
    auto account = std::find(columns.begin(), columns.end(), "Account");
    auto number = std::find(columns.begin(), columns.end(), "Number");
    if (account == columns.end() || number == columns.end()) continue;
    auto a = static_cast<size_t>(account - columns.begin());
    auto n = static_cast<size_t>(number - columns.begin());
    for (const std::vector<std::string>& row : field.table.rows) {
      if (row.size() <= std::max(a, n) || row[n].size() != kRowNumberChars) continue;
      int32_t record = FindAccountNamed(Util::Utf8ToCp1252(row[a]));
      CAccnt stored(record);
      if (record <= 0 || !stored.ReadOnlineInfo()) continue;
      std::string whole = Util::Cp1252ToUtf8(stored.GetOnlineAccntNum().c_str());
      if (whole.size() > row[n].size() && whole.compare(0, row[n].size(), row[n]) == 0)
        lines.push_back("lorvanix: the table shows the first " + std::to_string(kRowNumberChars) +
                        " characters of the number of " + row[a] + "; it is kept whole: " + whole);
    }
  }
  return lines;
}

}  // namespace

std::string OwnProcessNote(const Host::SessionInfo& session) {
  if (!session.thisHost || session.user != Host::UserName() || session.pid == ::getpid()) return "";
  return "lorvanix: " + Util::Cp1252ToUtf8(session.user) +
         " is you: it is your own other lorvanix process (process " + std::to_string(session.pid) +
         "); end it, then try again.";
}

std::vector<std::string> ConsoleNotesFor(const std::string& text) {
  std::vector<std::string> lines;
  bool ownProcessHolds = false;
  if (Holds(text, "must Release Exclusive Use") || Holds(text, "is currently editing")) {
    // The holder named in the text may be this very user in another process.
    for (const Host::SessionInfo& session : Host::OtherSessions()) {
      std::string own = session.locks > 0 ? OwnProcessNote(session) : "";
      if (own.empty()) continue;
      lines.push_back(own);
      ownProcessHolds = true;
      break;
    }
  }
  for (const Note& note : kNotes) {
    if (!Holds(text, note.fragment)) continue;
    if (ownProcessHolds && note.line == kNotes[0].line) continue;  // said already, more exactly
    lines.push_back(note.line);
  }
  return lines;
}

std::string DescribeWithNotes(const Host::Prompt& prompt) {
  // Pages and messages carry markup; a bank's text may hold control characters: each line is
  // shown rendered and escaped.
  std::string described = Host::DescribePrompt(RenderedPrompt(prompt));
  std::string text;
  for (size_t start = 0; start < described.size();) {
    size_t end = described.find('\n', start);
    if (end == std::string::npos) end = described.size();
    std::string line = described.substr(start, end - start);
    // The module's texts end their lines with "\r\n": the line end is not part of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += EscapeText(line) + "\n";
    start = end + 1;
  }
  std::string said = prompt.title;
  for (const std::string& line : prompt.lines) said += "\n" + line;
  for (const std::string& line : WholeAccountNumbers(prompt))
    text += "  " + EscapeText(line) + "\n";
  for (const std::string& line : ConsoleNotesFor(said)) text += "  " + line + "\n";
  return text;
}

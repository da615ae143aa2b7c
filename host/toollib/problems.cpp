// The problem checkpoint of the headless host's file check: the problems reported are kept in
// order for the check's report, and each is noted in the host's log in the list's words.
#include "host/toollib/problems.h"

#include <string>
#include <vector>

#include "host/utilcore/diagnostics.h"

namespace {

// The host's list of the problems a check may report by number.
struct Listed {
  int32_t problem;
  const char* text;
};
constexpr Listed kProblems[] = {
    {199, "A downloaded transaction has an amount that is not a valid amount."},
    {200, "A downloaded transaction has a transaction type that is not known."},
    {201, "A downloaded transaction has a match state that is not known."},
};

std::vector<FileCheckProblem>& Reported() {
  static std::vector<FileCheckProblem> problems;
  return problems;
}

// Bounds what one check of a damaged file can make the host keep; the log has every one.
constexpr size_t kMaxKept = 100000;

void Note(const FileCheckProblem& p, const char* what) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventDiagnostic, LX_HERE,
                     std::string("File check: ") + what + " in " + p.source + " " + p.function +
                         ": " + (p.problem ? std::to_string(p.problem) + " " : "") + p.text + " (" +
                         std::to_string(p.argument) + ")");
}

void Report(const char* source, const char* function, int32_t problem, const std::string& text,
            int64_t argument) {
  FileCheckProblem p;
  p.source = source ? source : "";
  p.function = function ? function : "";
  p.problem = problem;
  p.text = text;
  p.argument = argument;
  Note(p, "problem");
  if (Reported().size() < kMaxKept) Reported().push_back(std::move(p));
}

void Fixed(const char* source, const char* function, int32_t problem, const std::string& text,
           int64_t argument) {
  std::vector<FileCheckProblem>& all = Reported();
  for (auto p = all.rbegin(); p != all.rend(); ++p) {
    if (p->fixed || p->problem != problem || p->argument != argument || p->text != text ||
        p->source != (source ? source : "") || p->function != (function ? function : ""))
      continue;
    p->fixed = true;
    Note(*p, "repaired");
    return;
  }
}

}  // namespace

void ProblemCheckpoint::LogProblem(const char* source, const char* function, int32_t problem,
                                   int64_t argument) {
  Report(source, function, problem, ProblemText(problem), argument);
}

void ProblemCheckpoint::LogProblemText(const char* source, const char* function, const char* text,
                                       int64_t argument) {
  Report(source, function, 0, text ? text : "", argument);
}

void ProblemCheckpoint::ProblemFixed(const char* source, const char* function, int32_t problem,
                                     int64_t argument) {
  Fixed(source, function, problem, ProblemText(problem), argument);
}

void ProblemCheckpoint::ProblemTextFixed(const char* source, const char* function, const char* text,
                                         int64_t argument) {
  Fixed(source, function, 0, text ? text : "", argument);
}

std::string ProblemCheckpoint::ProblemText(int32_t problem) {
  for (const Listed& l : kProblems)
    if (l.problem == problem) return l.text;
  return "";
}

std::vector<FileCheckProblem> ProblemCheckpoint::Problems() { return Reported(); }

void ProblemCheckpoint::Clear() { Reported().clear(); }

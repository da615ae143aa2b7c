// toollib: the problem checkpoint of the host's file check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

// What a check of the company file found: each problem a check reports, and whether the check
// repaired it, is kept for the check's report and noted in the host's log.
struct FileCheckProblem {
  std::string source;    // the part of the product that checked ("olstmt")
  std::string function;  // the check ("VerifyOnlineTransactions")
  int32_t problem = 0;   // its number in the host's list of problems; 0 for one told by its text
  std::string text;      // what is wrong, in the list's words or the check's own
  int64_t argument = 0;  // what it is about: a downloaded row's id, a payee's
  bool fixed = false;
};

class ProblemCheckpoint {
 public:
  // A problem of the host's list, by its number (199 to 201: a downloaded row's amount,
  // transaction type or match state), about the argument.
  static void LogProblem(const char* source, const char* function, int32_t problem,
                         int64_t argument);
  // A problem the list does not number, told in the check's words.
  static void LogProblemText(const char* source, const char* function, const char* text,
                             int64_t argument);
  // The problem reported last with that number (or text) and argument was repaired.
  static void ProblemFixed(const char* source, const char* function, int32_t problem,
                           int64_t argument);
  static void ProblemTextFixed(const char* source, const char* function, const char* text,
                               int64_t argument);
  // What the list says of a problem number ("" for one it does not know).
  static std::string ProblemText(int32_t problem);
  // The problems reported since the last Clear, in the order reported.
  static std::vector<FileCheckProblem> Problems();
  static void Clear();
};

#pragma GCC visibility pop

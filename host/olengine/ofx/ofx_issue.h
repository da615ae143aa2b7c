// What the reader skipped, repaired or refused, as values a caller can count and summarise:
// the reader itself never logs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ofx {

enum class Severity { kWarning, kError };

enum class IssueKind {
  kNotOfx,                  // the input is not an OFX file; nothing was read
  kUnreadable,              // the file could not be opened or read
  kHeader,                  // a header entry missing or unexpected
  kCharset,                 // the bytes did not match the charset the header names
  kMarkup,                  // a malformed tag, a lone '<', markup cut by the end of the input
  kEntity,                  // a raw '&' or an unknown reference kept as text
  kStrayText,               // text where only elements belong
  kStrayEndTag,             // an end tag that closes nothing open
  kUnclosed,                // an aggregate that ended without its end tag
  kLeftOpen,                // an aggregate the file left open, closed by an outer end tag
  kSkippedElement,          // an element unknown in its place, left out
  kExtensionElement,        // a dotted extension element, left out
  kBadValue,                // a date or amount outside transactions that does not parse; dropped
  kMissingValue,            // a required element absent where the data still stands
  kUnknownTransactionType,  // TRNTYPE not in the standard's list; taken as OTHER
  kServerStatus,            // a STATUS with a non-zero code from the server
  kStatementRefused,        // a statement not delivered, to lose none of its transactions silently
  kAggregateRefused,        // another aggregate cut short and not delivered
  kTooLarge,                // past a bound of the reader: the input is refused from there on
};

struct Issue {
  Severity severity = Severity::kWarning;
  IssueKind kind = IssueKind::kMarkup;
  std::string element;  // the element concerned, when there is one
  std::string message;  // for a person; never holds a full account number or a secret
  int statement = 0;    // 1-based number of the statement in the file, 0 for none
  int count = 1;        // occurrences: warnings of one kind and element are counted together
};

// Issues in the order first seen; a repeated warning only raises the count of the first.
// A hostile input can raise issues without end: past a few hundred distinct ones, the rest are
// counted in one last entry of each severity.
class IssueList {
 public:
  void Add(Issue issue);
  void Warn(IssueKind kind, std::string element, std::string message);
  void Error(IssueKind kind, std::string element, std::string message, int statement = 0);
  const std::vector<Issue>& All() const { return m_issues; }
  bool HasErrors() const { return m_errors > 0; }

 private:
  std::vector<Issue> m_issues;
  std::unordered_map<std::string, size_t> m_warningIndex;
  int m_errors = 0;
  size_t m_moreWarnings = SIZE_MAX;  // index of the entry that counts the warnings left out
  size_t m_moreErrors = SIZE_MAX;
};

}  // namespace Ofx

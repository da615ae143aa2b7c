// Collection of reader issues with repeated warnings folded into counts, so a statement of
// fifty thousand rows with one vendor element per row yields one line, not fifty thousand.
#include "olengine/ofx/ofx_issue.h"

namespace Ofx {

namespace {

constexpr size_t kMaxDistinctIssues = 500;

}  // namespace

void IssueList::Add(Issue issue) {
  bool error = issue.severity == Severity::kError;
  std::string key;
  if (error) {
    ++m_errors;
  } else {
    key = std::to_string(static_cast<int>(issue.kind)) + '\n' + issue.element;
    auto it = m_warningIndex.find(key);
    if (it != m_warningIndex.end()) {
      ++m_issues[it->second].count;
      return;
    }
  }
  if (m_issues.size() >= kMaxDistinctIssues) {
    size_t& more = error ? m_moreErrors : m_moreWarnings;
    if (more != SIZE_MAX) {
      ++m_issues[more].count;
      return;
    }
    more = m_issues.size();
    m_issues.push_back(
        Issue{issue.severity, issue.kind, "",
              std::string(error ? "further errors" : "further warnings") +
                  " of the input were counted, not listed (the first: " + issue.message + ")",
              issue.statement, 1});
    return;
  }
  if (!error) m_warningIndex.emplace(std::move(key), m_issues.size());
  m_issues.push_back(std::move(issue));
}

void IssueList::Warn(IssueKind kind, std::string element, std::string message) {
  Add(Issue{Severity::kWarning, kind, std::move(element), std::move(message), 0, 1});
}

void IssueList::Error(IssueKind kind, std::string element, std::string message, int statement) {
  Add(Issue{Severity::kError, kind, std::move(element), std::move(message), statement, 1});
}

}  // namespace Ofx

// Collection of reader issues with repeated warnings folded into counts, so a statement of
// fifty thousand rows with one vendor element per row yields one line, not fifty thousand.
#include "olengine/ofx/ofx_issue.h"

namespace Ofx {

void IssueList::Add(Issue issue) {
  if (issue.severity == Severity::kError) {
    ++m_errors;
    m_issues.push_back(std::move(issue));
    return;
  }
  std::string key = std::to_string(static_cast<int>(issue.kind)) + '\n' + issue.element;
  auto [it, inserted] = m_warningIndex.try_emplace(std::move(key), m_issues.size());
  if (!inserted) {
    ++m_issues[it->second].count;
    return;
  }
  m_issues.push_back(std::move(issue));
}

void IssueList::Warn(IssueKind kind, std::string element, std::string message) {
  Add(Issue{Severity::kWarning, kind, std::move(element), std::move(message), 0, 1});
}

void IssueList::Error(IssueKind kind, std::string element, std::string message, int statement) {
  Add(Issue{Severity::kError, kind, std::move(element), std::move(message), statement, 1});
}

}  // namespace Ofx

// Typed reading of STATUS and SONRS.
#include "olengine/ofx/ofx_signon.h"

namespace Ofx {

// A null pointer gives a Status with `present` false, which both callers test beside the code. A
// STATUS without a CODE is present with code 0, so it reads as success.
Status ReadStatusAggregate(const Element* status) {
  Status s;
  if (!status) return s;
  s.present = true;
  const std::string& code = status->TextAt("CODE");
  if (!code.empty()) {
    int value = 0;
    // Nine digits are at most 999999999, which fits an int, so the sum below cannot overflow.
    // "15500" gives 15500; "-1", "+5" or a code of ten digits gives -1.
    bool ok = code.size() <= 9;
    for (char c : code) ok = ok && c >= '0' && c <= '9';
    if (ok) {
      for (char c : code) value = value * 10 + (c - '0');
    }
    s.code = ok ? value : -1;
  }
  s.severity = status->TextAt("SEVERITY");
  s.message = status->TextAt("MESSAGE");
  return s;
}

SignOnResponse ReadSignOn(const Element& sonrs, IssueList& issues) {
  SignOnResponse r;
  for (const Element& child : sonrs.Children()) {
    const std::string& name = child.Name();
    if (name == "STATUS") {
      r.status = ReadStatusAggregate(&child);
    } else if (name == "DTSERVER") {
      if (!ParseDateTime(child.Text(), r.dtServer)) {
        issues.Warn(IssueKind::kBadValue, "SONRS/DTSERVER",
                    "sign-on DTSERVER \"" + child.Text() + "\" is not a date; left out");
      }
    } else if (name == "LANGUAGE") {
      r.language = child.Text();
    } else if (name == "FI") {
      r.fiOrg = child.TextAt("ORG");
      r.fiFid = child.TextAt("FID");
    } else if (!child.HasChildren()) {
      // Only leaves are kept, in their order and with repeats: an aggregate other than STATUS and
      // FI is passed over without an issue.
      r.others.push_back(Field{name, child.Text()});
    }
  }
  if (!r.status.present) {
    issues.Warn(IssueKind::kMissingValue, "SONRS/STATUS", "the sign-on response has no STATUS");
  } else if (r.status.code != 0) {
    // Any code but 0 is reported, the -1 of an unreadable one included; it is an error only when
    // SEVERITY is exactly ERROR.
    issues.Add(Issue{r.status.severity == "ERROR" ? Severity::kError : Severity::kWarning,
                     IssueKind::kServerStatus, "SONRS",
                     "sign-on status " + std::to_string(r.status.code) + " " + r.status.severity +
                         (r.status.message.empty() ? "" : ": " + r.status.message),
                     0, 1});
  }
  if (sonrs.Incomplete()) {
    issues.Warn(IssueKind::kUnclosed, "SONRS", "the sign-on response has an unclosed aggregate");
  }
  return r;
}

}  // namespace Ofx

// The server's STATUS aggregate and its sign-on response (SONRS), read from their trees.
#pragma once

#include <string>
#include <vector>

#include "olengine/ofx/ofx_date.h"
#include "olengine/ofx/ofx_element.h"
#include "olengine/ofx/ofx_issue.h"

namespace Ofx {

struct Status {
  bool present = false;
  int code = 0;          // 0 success; 2000 general error, 15500 bad sign-on ...
  std::string severity;  // "INFO", "WARN", "ERROR"
  std::string message;
};

struct Field {
  std::string name;
  std::string value;
};

struct SignOnResponse {
  Status status;
  DateTime dtServer;
  std::string language;
  std::string fiOrg;
  std::string fiFid;
  // Every other leaf of SONRS (USERKEY, TSKEYEXPIRE, SESSCOOKIE, ACCESSKEY, DTPROFUP ...).
  std::vector<Field> others;
};

// Reads a STATUS aggregate; a CODE that is not a number is kept as -1.
Status ReadStatusAggregate(const Element* status);

// Reads a SONRS tree. Flaws (a bad DTSERVER) are added to `issues`; the response still stands.
SignOnResponse ReadSignOn(const Element& sonrs, IssueList& issues);

}  // namespace Ofx

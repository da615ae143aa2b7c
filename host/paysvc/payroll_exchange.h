// The payroll service's address and one HTTPS exchange with it, for the payroll library's
// send, its usage data and its commands.
#pragma once

#include <string>

#include "host/olengine/net.h"

namespace PaySvc {

// lxw.ini's [PayrollService] "Address" without a trailing '/'; "" when none is set.
std::string ServiceAddress();
// Posts the JSON body to the https address; the server verified against the system's roots
// and those of [WebServices] "TrustedRootsFile". Nothing of the body is logged.
OENetResult Post(const std::string& url, const std::string& body);
// A line of the payroll library in the host log ("PayrollService: ..."), and a message to the
// user.
void Log(int level, const std::string& text);
void Tell(const std::string& text);
// Notes that the payroll library was asked to look for updates (the tests' door reads it).
void NotePatchCheck();
int PatchChecks();

}  // namespace PaySvc

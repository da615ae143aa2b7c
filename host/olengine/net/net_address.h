// The addresses the engine's requests may go to: https only, so that every exchange with a
// bank is verified TLS; and their form in logs, without credentials or query.
#pragma once

#include <string>

namespace OlNet {

// True for an https address with a host; otherwise why points out what is wrong.
bool CheckHttpsAddress(const std::string& url, std::string* why);
// Scheme, host, port and path; "(unreadable address)" when the text is no address.
std::string LogAddress(const std::string& url);

}  // namespace OlNet

// A bank's branding from the branding server: who the bank is to the user (brand name, site,
// phones), where its OFX server is, and a change of its online service provider it announces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace OlSession {

// Reads a branding document (an OFX file whose BRANDMSGSRSV1 holds one BRANDRS per bank) and
// takes the BRANDRS of bid into the bank's profile in the bank cache; the profile-and-branding
// adapter then hears of the old and new branding. False, with the reason in problem, when the
// document is no branding or names no such bank; the cache is then unchanged.
bool TakeBranding(uint32_t bid, std::string_view document, std::string& problem);

// Asks the branding server the adapter names for the bank's branding (a GET with "BID=<bid>"
// over HTTPS, trusting the branding roots the session adapter hands out) and takes it as
// above. False, with the reason in problem, when no server is named, the exchange failed or
// the answer is no branding of the bank.
bool DownloadBranding(uint32_t bid, std::string& problem);

}  // namespace OlSession

// What a bank's FI profile tells a session: the server and sign-on realm of each message set
// and the PIN rules of each sign-on realm. Kept in memory for the open company file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "olengine/ofx/ofx_element.h"

namespace OlSession {

struct SignOnRules {
  std::string realm;
  short minLength = 1;
  short maxLength = 32;
  short characterType = 2;  // 0 letters only, 1 digits only, 2 either, 3 both
  bool special = true;
  bool spaces = false;
  bool pinChange = true;
  bool changeFirst = false;
};

struct FIProfile {
  struct MessageSet {
    std::string url;
    std::string realm;
  };
  std::map<std::string, MessageSet> messageSets;  // by name: "BANKMSGSET"
  std::vector<SignOnRules> signOns;
};

// Takes a PROFRS of the bank: keeps its message sets and sign-on rules and marks the bank's
// profile in the bank cache as received.
void TakeProfile(uint32_t bid, const Ofx::Element& profrs);
// The bank's profile; null when none was received for the open company file.
const FIProfile* ProfileOf(uint32_t bid);
// The message set's sign-on realm and server ("" when the profile names none).
std::string RealmOf(uint32_t bid, const std::string& messageSet);
std::string ServerOf(uint32_t bid, const std::string& messageSet);
// The message set ("BANKMSGSET") of the engine's tags; "" for tags it does not know.
std::string MessageSetOfTag(int32_t tag, int32_t versionTag);

// Whether the bank asks the user of the realm to change the PIN before the first sign-on
// and no change has been made yet; the change is kept with the company file once the bank
// has taken it.
// The company file's settings key of what is kept for a sign-on: the prefix and a digest of the
// bank, realm and user, so the user id stays out of the settings.
std::string SignOnKey(const char* prefix, uint32_t bid, const std::string& user,
                      const std::string& realm);
// The bank's mail token kept under the settings key (from SignOnKey), "0" when there is none.
std::string MailToken(const std::string& key);
void KeepMailToken(const std::string& key, const std::string& token);
bool PinChangePending(uint32_t bid, const std::string& user, const std::string& realm);
void NotePinChanged(uint32_t bid, const std::string& user, const std::string& realm);
// A sign-on the bank refused until the PIN is changed (status 15000): noted in the company file
// (under the same key, without the user's id in the clear) until a change succeeds.
bool PinChangeDemanded(uint32_t bid, const std::string& user, const std::string& realm);
void NotePinChangeDemanded(uint32_t bid, const std::string& user, const std::string& realm);

}  // namespace OlSession

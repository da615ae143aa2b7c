// genprefstore: preferences of the open company file by key, as texts. They travel with the
// company file: a company preference is the same for every user of the file, a user
// preference is kept apart for each user of the file (the session's user, GetCurrentUser).
#pragma once

#include <cstdint>

#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"

#pragma GCC visibility push(default)

// Failures of the preference store (besides Util::kStatusNullParameter).
constexpr int32_t kStatusPreferenceNotFound = -6401;
constexpr int32_t kStatusNoCompanyFile = -6402;
constexpr int32_t kStatusPreferenceNotWritten = -6403;

class DBPreferences {
 public:
  // The value stored under the key; fails, the value emptied, when the company file holds no
  // value of that key (keys are compared exactly) or no company file is open.
  static Util::Status GetCompanyDBPreference(const char* key, Util::TString& value);
  // Stores the value under the key, replacing the one before (a null value stores "").
  static Util::Status SetCompanyDBPreference(const char* key, const char* value);
  // The same for the session's user: another user of the file neither sees nor changes it.
  static Util::Status GetUserDBPreference(const char* key, Util::TString& value);
  static Util::Status SetUserDBPreference(const char* key, const char* value);
};

#pragma GCC visibility pop

// The host's profile values ("profile.ini" of the settings folder), texts by key. The profile's
// online-service keys exist from the first use on.
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/oleauto.h"
#include "host/utilcore/ini.h"

namespace {

// Serves profile texts from one section of an ini file, with Create first filling in the service
// keys that have no value, so a later GetValue finds them.
constexpr const char* kProfileFile = "profile.ini";
constexpr const char* kProfileSection = "Profile";
constexpr const char* kAbsent = "\x01";  // no text stored is ever this

constexpr const char* kServiceKeys[] = {"Services._BANKING.Status", "Services._BILLPAY.Status",
                                        "Services._LXCCARD.Status"};

// kAbsent goes in as the default, so getting it back means that nothing is stored; value is left
// untouched then.
bool Read(const char* file, const char* section, const char* key, std::string& value) {
  char text[1024] = {};
  _UtilGetPrivateProfileString(section, key, kAbsent, text, sizeof text, file);
  if (std::strcmp(text, kAbsent) == 0) return false;
  value = text;
  return true;
}

}  // namespace

CProfileManager* CProfileManager::Create() {
  static CProfileManager manager;
  std::string value;
  // Runs on each Create call, but writes only keys without a stored value, so a status set earlier
  // is kept.
  for (const char* key : kServiceKeys)
    if (!Read(kProfileFile, kProfileSection, key, value))
      _UtilWritePrivateProfileString(kProfileSection, key, "suspended", kProfileFile);
  return &manager;
}

int32_t CProfileManager::GetValue(const char* key, VARIANT* value) {
  if (!key || !value) return -1;
  std::string text;
  if (!Read(kProfileFile, kProfileSection, key, text)) return -1;
  *value = MakeTextVariant(text.c_str());
  // The type of the made variant decides the answer; on -1 here *value has already been
  // overwritten.
  return value->vt == VT_BSTR ? 0 : -1;
}

int32_t CProfileManagerHelper::SetValue(const char* key, const VARIANT& value, bool /*persist*/) {
  if (!key || value.vt != VT_BSTR) return -1;
  return _UtilWritePrivateProfileString(kProfileSection, key, VariantText(value).c_str(),
                                        kProfileFile)
             ? 0
             : -1;
}

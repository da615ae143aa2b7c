// The host's profile values ("profile.ini") and global values ("globals.ini") of the settings
// folder, texts by key. The profile's online-service keys exist from the first use on.
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/oleauto.h"
#include "host/utilcore/ini.h"

namespace {

constexpr const char* kProfileFile = "profile.ini";
constexpr const char* kProfileSection = "Profile";
constexpr const char* kGlobalFile = "globals.ini";
constexpr const char* kGlobalSection = "Global";
constexpr const char* kAbsent = "\x01";  // no text stored is ever this

constexpr const char* kServiceKeys[] = {"Services._BANKING.Status", "Services._BILLPAY.Status",
                                        "Services._LXCCARD.Status"};

bool Read(const char* file, const char* section, const char* key, std::string& value) {
  char text[1024] = {};
  _UtilGetPrivateProfileString(section, key, kAbsent, text, sizeof text, file);
  if (std::strcmp(text, kAbsent) == 0) return false;
  value = text;
  return true;
}

class GlobalValues : public CPersistentAggregateValueManager {};

}  // namespace

CProfileManager* CProfileManager::Create() {
  static CProfileManager manager;
  std::string value;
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
  return value->vt == VT_BSTR ? 0 : -1;
}

int32_t CProfileManagerHelper::SetValue(const char* key, const VARIANT& value, bool /*persist*/) {
  if (!key || value.vt != VT_BSTR) return -1;
  return _UtilWritePrivateProfileString(kProfileSection, key, VariantText(value).c_str(),
                                        kProfileFile)
             ? 0
             : -1;
}

CPersistentAggregateValueManager::~CPersistentAggregateValueManager() = default;
int32_t CPersistentAggregateValueManager::Reserved1() { return 0; }
int32_t CPersistentAggregateValueManager::Reserved2() { return 0; }
int32_t CPersistentAggregateValueManager::Reserved3() { return 0; }
int32_t CPersistentAggregateValueManager::Reserved4() { return 0; }
int32_t CPersistentAggregateValueManager::Reserved5() { return 0; }

int32_t CPersistentAggregateValueManager::SetValue(const char* name, const VARIANT& value) {
  if (!name || value.vt != VT_BSTR) return -1;
  return _UtilWritePrivateProfileString(kGlobalSection, name, VariantText(value).c_str(),
                                        kGlobalFile)
             ? 0
             : -1;
}

int32_t CPersistentAggregateValueManager::GetValue(const char* name, VARIANT* value) {
  if (!name || !value) return -1;
  std::string text;
  if (!Read(kGlobalFile, kGlobalSection, name, text)) return -1;
  *value = MakeTextVariant(text.c_str());
  return 0;
}

CAccessGlobalValueCache::CAccessGlobalValueCache() : m_manager(nullptr) {
  static GlobalValues values;
  if (SystemIsOpen()) m_manager = &values;
}

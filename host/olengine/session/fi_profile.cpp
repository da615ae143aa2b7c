// Bank profiles as sessions receive them, the sign-on rules the PIN entries take from them,
// and the first-sign-on PIN changes the banks have taken.
#include "olengine/session/fi_profile.h"

#include <openssl/evp.h>
#include <time.h>

#include <cstdlib>
#include <ctime>

#include "host/genprefstore.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/pins.h"
#include "host/olengine/profiles.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/utilcore/codepage.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"

namespace OlSession {

namespace {

struct Profiles {
  std::string company;
  std::map<uint32_t, FIProfile> byBid;
};

// The profiles of the open company file; those of another file are dropped.
std::map<uint32_t, FIProfile>& Current() {
  static Profiles profiles;
  const std::string& company = Host::CompanyPath();
  if (profiles.company != company) {
    profiles.byBid.clear();
    profiles.company = company;
  }
  return profiles.byBid;
}

bool Yes(const Ofx::Element& e, const char* name, bool otherwise) {
  const std::string& text = e.TextAt(name);
  if (text.empty()) return otherwise;
  return text == "Y" || text == "y";
}

short Number(const Ofx::Element& e, const char* name, short otherwise) {
  const std::string& text = e.TextAt(name);
  if (text.empty()) return otherwise;
  long value = std::strtol(text.c_str(), nullptr, 10);
  return value < 0 ? 0 : value > 32 ? 32 : static_cast<short>(value);
}

short CharacterType(const std::string& text) {
  if (text == "ALPHAONLY") return 0;
  if (text == "NUMERICONLY") return 1;
  if (text == "ALPHAANDNUMERIC") return 3;
  return 2;  // ALPHAORNUMERIC, or none named
}

std::string HostText(const std::string& utf8) { return Util::Utf8ToCp1252(utf8); }

// A day count of the bill-pay set: -1 when absent or not a number.
short DayCount(const Ofx::Element& e, const char* name) {
  const std::string& text = e.TextAt(name);
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return -1;
  long value = std::strtol(text.c_str(), nullptr, 10);
  return value < -365 ? -365 : value > 365 ? 365 : static_cast<short>(value);
}

// PROCENDTM, "HHMMSS[.XXX][[+-]h[:TZ]]", as minutes after this machine's local midnight; -1
// when absent or malformed. A time without an offset is taken as local.
short ProcEndMinutes(const std::string& text) {
  if (text.size() < 4 || text.find_first_not_of("0123456789", 0) < 4) return -1;
  int hour = (text[0] - '0') * 10 + (text[1] - '0');
  int minute = (text[2] - '0') * 10 + (text[3] - '0');
  if (hour > 23 || minute > 59) return -1;
  int minutes = hour * 60 + minute;
  size_t open = text.find('[');
  if (open != std::string::npos) {
    char* end = nullptr;
    double hours = std::strtod(text.c_str() + open + 1, &end);
    if (end == text.c_str() + open + 1 || hours < -12 || hours > 14) return -1;
    ::tzset();
    time_t now = static_cast<time_t>(Host::Now());
    std::tm local{};
    int localOffset = ::localtime_r(&now, &local) ? static_cast<int>(local.tm_gmtoff / 60) : 0;
    minutes += localOffset - static_cast<int>(hours * 60);
    minutes = ((minutes % 1440) + 1440) % 1440;
  }
  return static_cast<short>(minutes);
}

OEDayOfWeek DayOfWeek(const std::string& name, bool* known) {
  static const char* const kNames[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                       "FRIDAY", "SATURDAY", "SUNDAY"};
  for (int i = 0; i < 7; ++i)
    if (name == kNames[i]) {
      *known = true;
      return static_cast<OEDayOfWeek>(i);
    }
  *known = false;
  return kOEMonday;
}

// The payment-date models as profiles number them, and as the host (and the bank cache) does.
struct ModelPair {
  short profile;
  int16_t host;
};
constexpr ModelPair kModels[] = {{0, 1}, {1, 2}, {2, 4}, {4, 5}};

// The bill-pay values of a BILLPAYMSGSETV1 into the bank's profile.
void TakeBillPayValues(const Ofx::Element& set, EBBankProfile& bank) {
  if (short days = DayCount(set, "DAYSWITH"); days != -1) bank.daysWith = days;
  if (short days = DayCount(set, "DFLTDAYSTOPAY"); days >= 0) bank.defaultDaysToPay = days;
  const std::string& end = set.TextAt("PROCENDTM");
  if (!end.empty()) bank.procEndMinutes = ProcEndMinutes(end);
  std::vector<int16_t> daysOff;
  for (const Ofx::Element* off : set.ChildrenNamed("PROCDAYSOFF")) {
    bool known = false;
    OEDayOfWeek day = DayOfWeek(off->Text(), &known);
    if (known && daysOff.size() < 7) daysOff.push_back(day);
  }
  bank.processingDaysOff = daysOff;
  // The bank's payment-date model as profiles number it; a profile that names none, or a
  // number no model has, keeps the model the bank has.
  const std::string& model = set.TextAt("PMTDATEMODEL");
  if (model.size() == 1) {
    for (const ModelPair& pair : kModels)
      if (model[0] - '0' == pair.profile) bank.pmtDateModel = pair.host;
  }
}

// The profile response the engine keeps of the bank: its bill-pay message set and the
// bank's payment-date model in the profiles' numbering (none when the bank names none, or
// one that profiles cannot name).
OlProfileRs ProfileRsOf(const EBBankProfile& bank) {
  OlProfileRs rs;
  OEBillPayMessageSetV1 set;
  for (const ModelPair& pair : kModels)
    if (bank.pmtDateModel == pair.host) set.SetPmtDateModel(pair.profile);
  rs.SetBillPayMessageSetV1(bank.billPayMsgSetVersion, set);
  return rs;
}

}  // namespace

void TakeProfile(uint32_t bid, const Ofx::Element& profrs) {
  FIProfile profile;
  if (const Ofx::Element* list = profrs.Child("MSGSETLIST")) {
    for (const Ofx::Element& set : list->Children()) {
      // <BANKMSGSET><BANKMSGSETV1><MSGSETCORE>: the newest version listed serves.
      for (const Ofx::Element& version : set.Children()) {
        const Ofx::Element* core = version.Child("MSGSETCORE");
        if (!core) continue;
        profile.messageSets[set.Name()] = {HostText(core->TextAt("URL")),
                                           HostText(core->TextAt("SIGNONREALM"))};
      }
    }
  }
  if (const Ofx::Element* list = profrs.Child("SIGNONINFOLIST")) {
    for (const Ofx::Element* info : list->ChildrenNamed("SIGNONINFO")) {
      SignOnRules rules;
      rules.realm = HostText(info->TextAt("SIGNONREALM"));
      rules.minLength = Number(*info, "MIN", 1);
      rules.maxLength = Number(*info, "MAX", 32);
      if (rules.maxLength < rules.minLength) rules.maxLength = rules.minLength;
      rules.characterType = CharacterType(info->TextAt("CHARTYPE"));
      rules.special = Yes(*info, "SPECIAL", true);
      rules.spaces = Yes(*info, "SPACES", false);
      rules.pinChange = Yes(*info, "PINCH", true);
      rules.changeFirst = Yes(*info, "CHGPINFIRST", false);
      profile.signOns.push_back(rules);
    }
  }
  bool billPay = profile.messageSets.count("BILLPAYMSGSET") != 0;
  Current()[bid] = std::move(profile);

  EBBankProfile bank;
  if (EBCache::GetBankProfile(bid, bank)) {
    bool hadProfile = bank.hasFIProfile;
    OlProfileRs before = ProfileRsOf(bank);
    bank.hasFIProfile = true;
    bank.billPayMsgSetVersion = billPay ? 1 : -1;
    if (const Ofx::Element* set = profrs.Find("MSGSETLIST/BILLPAYMSGSET/BILLPAYMSGSETV1"))
      TakeBillPayValues(*set, bank);
    // Messages to the bank go with its e-mail message set, when that says it takes them.
    const Ofx::Element* mail = profrs.Find("MSGSETLIST/EMAILMSGSET/EMAILMSGSETV1");
    bank.homeBankingEmail = mail && Yes(*mail, "MAILSUP", false);
    EBCache::AddBankProfile(bank);
    // The adapter hears of every new profile: a changed payment-date model is the user's news.
    if (AppProfBrand* adapter = GetEngineGlobals().profBrand) {
      OlProfileRs after = ProfileRsOf(bank);
      OEString text;
      adapter->NewProfileInfo(hadProfile ? &before : nullptr, &after, bid, text);
    }
  }
}

const FIProfile* ProfileOf(uint32_t bid) {
  auto& all = Current();
  auto it = all.find(bid);
  return it == all.end() ? nullptr : &it->second;
}

std::string RealmOf(uint32_t bid, const std::string& messageSet) {
  const FIProfile* profile = ProfileOf(bid);
  if (!profile) return {};
  auto it = profile->messageSets.find(messageSet);
  return it == profile->messageSets.end() ? std::string() : it->second.realm;
}

std::string ServerOf(uint32_t bid, const std::string& messageSet) {
  const FIProfile* profile = ProfileOf(bid);
  if (!profile) return {};
  auto it = profile->messageSets.find(messageSet);
  return it == profile->messageSets.end() ? std::string() : it->second.url;
}

std::string MessageSetOfTag(int32_t tag, int32_t versionTag) {
  struct Row {
    int32_t tag;
    int32_t versionTag;
    const char* name;
  };
  static constexpr Row kRows[] = {
      {kOETagBankMsgSet, kOETagBankMsgSetV1, "BANKMSGSET"},
      {kOETagCreditCardMsgSet, kOETagCreditCardMsgSetV1, "CREDITCARDMSGSET"},
      {kOETagBillPayMsgSet, kOETagBillPayMsgSetV1, "BILLPAYMSGSET"},
      {kOETagSignupMsgSet, kOETagSignupMsgSetV1, "SIGNUPMSGSET"},
  };
  for (const Row& row : kRows)
    if (row.tag == tag && row.versionTag == versionTag) return row.name;
  return {};
}

std::string SignOnKey(const char* prefix, uint32_t bid, const std::string& user,
                      const std::string& realm) {
  std::string whom = std::to_string(bid) + "\n" + realm + "\n" + user;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(whom.data(), whom.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string key = prefix;
  for (unsigned int i = 0; i < length; ++i) {
    key += kHex[digest[i] >> 4];
    key += kHex[digest[i] & 15];
  }
  return key;
}

namespace {

std::string PinChangedKey(uint32_t bid, const std::string& user, const std::string& realm) {
  return SignOnKey("PinChanged:", bid, user, realm);
}

}  // namespace

namespace {

constexpr char kPinChangeDemanded[] = "demanded";

std::string PinChangeNote(uint32_t bid, const std::string& user, const std::string& realm) {
  std::string key = PinChangedKey(bid, user, realm);
  Util::TString note;
  if (key.empty() || DBPreferences::GetCompanyDBPreference(key.c_str(), note).Failed()) return {};
  return note.c_str();
}

}  // namespace

std::string MailToken(const std::string& key) {
  Util::TString token;
  if (key.empty() || DBPreferences::GetCompanyDBPreference(key.c_str(), token).Failed() ||
      token.IsEmpty())
    return "0";
  return token.c_str();
}

void KeepMailToken(const std::string& key, const std::string& token) {
  if (!key.empty() && !token.empty())
    DBPreferences::SetCompanyDBPreference(key.c_str(), token.c_str());
}

bool PinChangeDemanded(uint32_t bid, const std::string& user, const std::string& realm) {
  return PinChangeNote(bid, user, realm) == kPinChangeDemanded;
}

void NotePinChangeDemanded(uint32_t bid, const std::string& user, const std::string& realm) {
  std::string key = PinChangedKey(bid, user, realm);
  if (!key.empty()) DBPreferences::SetCompanyDBPreference(key.c_str(), kPinChangeDemanded);
}

bool PinChangePending(uint32_t bid, const std::string& user, const std::string& realm) {
  if (PinChangeDemanded(bid, user, realm)) return true;
  const FIProfile* profile = ProfileOf(bid);
  if (!profile) return false;
  bool changeFirst = false;
  for (const SignOnRules& rules : profile->signOns)
    if (rules.realm == realm) changeFirst = rules.changeFirst;
  if (!changeFirst) return false;
  return PinChangeNote(bid, user, realm) != "1";
}

void NotePinChanged(uint32_t bid, const std::string& user, const std::string& realm) {
  std::string key = PinChangedKey(bid, user, realm);
  if (!key.empty()) DBPreferences::SetCompanyDBPreference(key.c_str(), "1");
}

}  // namespace OlSession

short VEBBank::GetPinStatus(uint32_t bid, const char* user, short /*service*/, const char* realm) {
  return OlSession::PinChangePending(bid, user ? user : "", realm ? realm : "") ? 1 : 0;
}

std::string OlFIInfo::GetRealmForMsgSet(int32_t tag, int32_t versionTag) const {
  return OlSession::RealmOf(m_bid, OlSession::MessageSetOfTag(tag, versionTag));
}

bool OlFIInfo::ApplySignOnRules(PinListItem& item) const {
  const OlSession::FIProfile* profile = OlSession::ProfileOf(m_bid);
  if (!profile) return false;
  for (const OlSession::SignOnRules& rules : profile->signOns) {
    if (rules.realm != item.GetRealm()) continue;
    item.SetRules(rules.minLength, rules.maxLength, rules.characterType, rules.spaces,
                  rules.special, rules.pinChange, rules.changeFirst);
    return true;
  }
  return false;
}

bool EBCache::GetPinParamsByHandle(uint16_t handle, BANK_PIN_PARAMS* params, char /*kind*/) {
  if (!params) return false;
  *params = BANK_PIN_PARAMS{};
  const OlSession::FIProfile* profile = OlSession::ProfileOf(MapHandleToBID(handle));
  if (!profile || profile->signOns.empty()) return false;
  const OlSession::SignOnRules& rules = profile->signOns.front();
  params->minLength = rules.minLength;
  params->maxLength = rules.maxLength;
  params->characterType = rules.characterType;
  params->changeAllowed = rules.pinChange ? 1 : 0;
  params->spacesAllowed = rules.spaces ? 1 : 0;
  params->specialAllowed = rules.special ? 1 : 0;
  // A bank with any sign-on realm that demands the change demands it for the setup.
  for (const OlSession::SignOnRules& any : profile->signOns)
    if (any.changeFirst) params->changePinFirst = 1;
  return true;
}

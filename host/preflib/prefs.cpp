// Company and dynamic preferences, kept in the prefs table of the open company file.
#include <sqlite3.h>

#include <iterator>
#include <string>

#include "host/genprefstore.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "company/company_file.h"
#include "preflib/prefs_store.h"

namespace Prefs {

// Keeps company preferences as text rows in the prefs table and gives them typed getters and
// setters, and looks up and adds currencies in a list table of the same file. Most preferences
// pass through ReadString and WriteString, with numbers and flags turned to and from text on the
// way. The getters here keep no copy of a value, so each call sees what the table holds at that
// moment. A group of entry options is also read and written as one structure, and a change to it
// is announced to listeners once it is stored.
std::string ReadString(const char* key, const std::string& fallback) {
  Company::Stmt q("SELECT value FROM prefs WHERE key = ?");
  q.BindText(1, key);
  return q.Step() == SQLITE_ROW ? q.Text(0) : fallback;
}

bool WriteString(const char* key, const std::string& value) {
  Company::Stmt w("INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?)");
  return w.BindText(1, key).Bind(2, value).Run();
}

}  // namespace Prefs

namespace {

std::string Read(const char* key, const std::string& fallback) {
  return Prefs::ReadString(key, fallback);
}

// Drops the result of the write; code that has to know whether a value was stored calls
// Prefs::WriteString itself.
void Write(const char* key, const std::string& value) { Prefs::WriteString(key, value); }

// The whole text has to be a number: "12" gives 12, while "12x" gives the fallback because strtoll
// stops before the end. A missing key reads as "" and so gives the fallback too.
int64_t ReadInt(const char* key, int64_t fallback) {
  std::string text = Read(key, "");
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  return text.empty() || *end ? fallback : value;
}

}  // namespace

bool PrefsTag::GetCloseOnWebConnectCompletion() const {
  return ReadInt("CloseOnWebConnectCompletion", 0) != 0;
}
void PrefsTag::SetCloseOnWebConnectCompletion(bool stayOpen) {
  Write("CloseOnWebConnectCompletion", stayOpen ? "1" : "0");
}
bool PrefsTag::GetCurrentFileIsSample() const { return ReadInt("SampleFile", 0) != 0; }
void PrefsTag::SetCurrentFileIsSample(bool sample) { Write("SampleFile", sample ? "1" : "0"); }
// New files open in the classic bank-feeds mode, where the module's own windows are used.
int32_t PrefsTag::GetBankFeedsMode() const {
  return static_cast<int32_t>(ReadInt("BankFeedsMode", 1));
}
void PrefsTag::SetBankFeedsMode(int32_t mode) { Write("BankFeedsMode", std::to_string(mode)); }
bool PrefsTag::GetUseMultiCurrency() const { return ReadInt("MultiCurrency", 0) != 0; }
void PrefsTag::SetUseMultiCurrency(bool on) { Write("MultiCurrency", on ? "1" : "0"); }
int32_t PrefsTag::GetCountry() const { return static_cast<int32_t>(ReadInt("Country", 0)); }
void PrefsTag::SetCountry(int32_t country) { Write("Country", std::to_string(country)); }

bool PrefsTag::GetOlbDisableAliasing() const { return ReadInt("OlbDisableAliasing", 0) != 0; }
void PrefsTag::SetOlbDisableAliasing(bool off) { Write("OlbDisableAliasing", off ? "1" : "0"); }
int32_t PrefsTag::GetOlbExpressModeAskSet() const {
  return static_cast<int32_t>(ReadInt("OlbExpressModeAsk", 0));
}
void PrefsTag::SetolbExpressModeAskSet(bool ask) { Write("OlbExpressModeAsk", ask ? "1" : "0"); }
// The setter above takes a flag and stores "1" or "0", which comes back here as a number.
int32_t PrefsTag::GetOlbExpressModeAutoSet() const {
  return static_cast<int32_t>(ReadInt("OlbExpressModeAuto", 0));
}
void PrefsTag::SetOlbExpressModeAutoSet(int32_t value) {
  Write("OlbExpressModeAuto", std::to_string(value).c_str());
}
bool PrefsTag::GetOlbShowMatched() const { return ReadInt("OlbShowMatched", 0) != 0; }
void PrefsTag::SetOlbShowMatched(bool show) { Write("OlbShowMatched", show ? "1" : "0"); }
bool PrefsTag::GetOlbAlwaysUseRegister() const { return ReadInt("OlbAlwaysUseRegister", 0) != 0; }
void PrefsTag::SetOlbAlwaysUseRegister(bool on) { Write("OlbAlwaysUseRegister", on ? "1" : "0"); }
Util::TString PrefsTag::GetOlbTNARule() const { return Read("OlbTNARule", "").c_str(); }
// Null is stored as "", since a std::string must not be built from a null pointer. The other text
// setters guard against null in the same way.
void PrefsTag::SetOlbTNARule(const char* text) { Write("OlbTNARule", text ? text : ""); }
bool PrefsTag::GetPromptClasses() const { return ReadInt("PromptClasses", 1) != 0; }
void PrefsTag::SetPromptClasses(bool on) { Write("PromptClasses", on ? "1" : "0"); }
bool PrefsTag::GetAcceptsCreditCards() const { return ReadInt("AcceptsCreditCards", 0) != 0; }
void PrefsTag::SetAcceptsCreditCards(bool on) { Write("AcceptsCreditCards", on ? "1" : "0"); }

Util::TString PrefsTag::GetEmpID() const { return Util::TString(Read("EmployerId", "").c_str()); }
void PrefsTag::SetEmpID(const char* id) { Write("EmployerId", id ? id : ""); }
Util::TString PrefsTag::GetHomeCurrency() const {
  return Util::TString(Read("HomeCurrency", "USD").c_str());
}
// Null stores "USD", but an empty code is stored as it is and reads back empty, because the
// getter's default applies only when the key has no row.
void PrefsTag::SetHomeCurrency(const char* code) { Write("HomeCurrency", code ? code : "USD"); }
Util::TString PrefsTag::GetCompanyName() const {
  return Util::TString(Read("CompanyName", "").c_str());
}
void PrefsTag::SetCompanyName(const char* name) { Write("CompanyName", name ? name : ""); }

Util::TString PrefsTag::GetAolbCustomizedCol() const {
  return Util::TString(Read("AolbCustomizedCol", "").c_str());
}
void PrefsTag::SetAolbCustomizedCol(const char* columns) {
  Write("AolbCustomizedCol", columns ? columns : "");
}

Util::TString PrefsTag::GetLegalAddr1() const { return Read("LegalAddr1", "").c_str(); }
Util::TString PrefsTag::GetLegalAddr2() const { return Read("LegalAddr2", "").c_str(); }
Util::TString PrefsTag::GetLegalCity() const { return Read("LegalCity", "").c_str(); }
int16_t PrefsTag::GetLegalState() const {
  int64_t state = ReadInt("LegalState", 0);
  // Anything outside 1 to 32767 reads as 0 instead of being cut to 16 bits, where 65537 would turn
  // into state 1.
  return state > 0 && state <= 0x7FFF ? static_cast<int16_t>(state) : 0;
}
Util::TString PrefsTag::GetLegalZip() const { return Read("LegalZip", "").c_str(); }

void PrefsTag::SetLegalAddress(const char* addr1, const char* addr2, const char* city,
                               int16_t state, const char* zip) {
  // The address is one change: all of it or nothing.
  if (!Company::Begin()) return;
  // The chain stops at the first write that fails, and End is then told false so that the lines
  // already written are not kept on their own.
  bool written = Prefs::WriteString("LegalAddr1", addr1 ? addr1 : "") &&
                 Prefs::WriteString("LegalAddr2", addr2 ? addr2 : "") &&
                 Prefs::WriteString("LegalCity", city ? city : "") &&
                 Prefs::WriteString("LegalState", std::to_string(state)) &&
                 Prefs::WriteString("LegalZip", zip ? zip : "");
  Company::End(written);
}

Util::Status PrefsTag::ReadDBPreferences(const char* key, Util::TString& value) const {
  Util::Status read = DBPreferences::GetCompanyDBPreference(key, value);
  // A key that was never stored is reported as success, so the status does not tell a caller
  // whether a value was found.
  if (read.GetCode() == kStatusPreferenceNotFound) return Util::Status::GetSucceeded();
  return read;
}

// The comparison is exact: "usd" and null both give false.
bool CCurrency::IsUSDCurrency(const char* code) { return code && std::string(code) == "USD"; }

// The record number is kept in every case, but m_valid is set only after a row was found. With no
// open file or an unknown number the constructor returns early without setting the code or name.
CCurrency::CCurrency(int32_t recNum) : m_recNum(recNum) {
  if (!Company::Db()) return;
  Company::Stmt q("SELECT code, name FROM list_currencies WHERE recnum = ?");
  q.Bind(1, recNum);
  if (q.Step() != SQLITE_ROW) return;
  m_code = q.Text(0);
  m_name = q.Text(1);
  m_valid = true;
}

// Returns the record number of the currency, whether it was just added or already listed, and 0 on
// any failure.
int32_t CCurrency::AddToList(const char* code, const char* name) {
  std::string text = code ? code : "";
  if (text.empty() || text.size() > 3) return 0;
  // Folds to capitals in place and then checks, so "eur" becomes "EUR" and is accepted, while "E1"
  // is refused before the file is touched.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
  }
  if (!Company::Db()) return 0;
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  // A code that is already listed is skipped without an error and keeps its old name. The record
  // number is therefore looked up by code below, as the last inserted row would be the wrong one
  // for a skipped insert.
  Company::Stmt w("INSERT OR IGNORE INTO list_currencies(code, name) VALUES(?, ?)");
  bool ok = w.Bind(1, text).Bind(2, std::string(name ? name : "")).Run();
  int32_t recNum = 0;
  if (ok) {
    Company::Stmt q("SELECT recnum FROM list_currencies WHERE code = ?");
    q.Bind(1, text);
    ok = q.Step() == SQLITE_ROW;
    if (ok) recNum = static_cast<int32_t>(q.Int(0));
  }
  // End stands first so that the write scope is closed after a failure too; the number is handed
  // out only if that also succeeds.
  return write.End(ok) && ok ? recNum : 0;
}

namespace {

// The entry options, by their keys in the prefs table.
constexpr const char* kEntryKeys[] = {"RequireAccnts",     "UseClasses",     "RetEarnWarning",
                                      "AutoFillAccNum",    "AutoNumberGJE",  "UseANumbers",
                                      "ShowLowestSub",     "AutoDecimal",    "CrIsTab",
                                      "AutoOpenDropdowns", "PrefillAccounts"};

// Gives the address of the option at place i, which pairs with the key at the same place in
// kEntryKeys: 4 is "AutoNumberGJE" and autoNumberGJE. A new option has to go into both lists at
// the same position, or values are stored under the wrong key. The index is not checked, so
// callers stay below the size of kEntryKeys.
bool* EntryField(PrefsEntryOptions& o, size_t i) {
  bool* fields[] = {
      &o.requireAccnts, &o.useClasses,        &o.retEarnWarning, &o.autoFillAccNumInCheckMemo,
      &o.autoNumberGJE, &o.useANumbers,       &o.showLowestSub,  &o.autoDecimal,
      &o.crIsTab,       &o.autoOpenDropdowns, &o.prefillAccounts};
  return fields[i];
}

}  // namespace

template <>
NotifyLinkedList* CNotify<CNotifyDataPrefsChanged>::s_pNotifyList = nullptr;

// An option whose key is missing or is not a number reads as false.
PrefsEntryOptions GetEntryOptions() {
  PrefsEntryOptions options;
  for (size_t i = 0; i < std::size(kEntryKeys); ++i)
    *EntryField(options, i) = ReadInt(kEntryKeys[i], 0) != 0;
  return options;
}

bool SetEntryOptions(const PrefsEntryOptions& options) {
  CNotifyDataPrefsChanged notice;
  // The old options have to be read before the loop below overwrites them, or listeners would see
  // no difference between before and after.
  notice.before = GetEntryOptions();
  notice.after = options;
  for (size_t i = 0; i < std::size(kEntryKeys); ++i)
    if (!Prefs::WriteString(kEntryKeys[i], *EntryField(notice.after, i) ? "1" : "0")) return false;
  // Reached only when every key was written, so listeners are not told of options that failed to
  // store.
  CNotify<CNotifyDataPrefsChanged>::NotifyAll(&notice);
  return true;
}

// This getter and the ones after it read the whole set, eleven queries for a single flag. Code
// that needs several options does better to call GetEntryOptions once.
bool PrefsTag::GetRequireAccnts() const { return GetEntryOptions().requireAccnts; }
bool PrefsTag::GetUseClasses() const { return GetEntryOptions().useClasses; }
bool PrefsTag::GetRetEarnWarning() const { return GetEntryOptions().retEarnWarning; }
bool PrefsTag::GetAutoFillAccNumInCheckMemo() const {
  return GetEntryOptions().autoFillAccNumInCheckMemo;
}
bool PrefsTag::GetAutoNumberGJE() const { return GetEntryOptions().autoNumberGJE; }
bool PrefsTag::GetUseANumbers() const { return GetEntryOptions().useANumbers; }
bool PrefsTag::GetShowLowestSub() const { return GetEntryOptions().showLowestSub; }
bool PrefsTag::GetAutoDecimal() const { return GetEntryOptions().autoDecimal; }
bool PrefsTag::GetCrIsTab() const { return GetEntryOptions().crIsTab; }
bool PrefsTag::GetAutoOpenDropdowns() const { return GetEntryOptions().autoOpenDropdowns; }
bool PrefsTag::GetPrefillAccounts() const { return GetEntryOptions().prefillAccounts; }

DateType32 PrefsTag::GetCurrentClosingDate() const {
  DateType32 date;
  StringToDateFormat(Read("ClosingDate", "").c_str(), &date, 0);
  return date;
}
void PrefsTag::SetCurrentClosingDate(DateType32 date) {
  // Starts empty and is filled only for a real date, so a null date stores "" and clears the
  // closing date.
  char text[kDateTextSize] = "";
  if (!date.IsNull()) DateToString(text, date, 2);
  Write("ClosingDate", text);
}
bool PrefsTag::GetPastDateWarningBit() const { return ReadInt("PastDateWarning", 0) != 0; }
int16_t PrefsTag::GetDateWarningPast() const {
  return static_cast<int16_t>(ReadInt("PastDateWarningDays", 90));
}
bool PrefsTag::GetFutureDateWarningBit() const { return ReadInt("FutureDateWarning", 0) != 0; }
int16_t PrefsTag::GetDateWarningFuture() const {
  return static_cast<int16_t>(ReadInt("FutureDateWarningDays", 30));
}
// The flags and the day counts are stored under separate keys, so a count survives while its
// warning is switched off.
void PrefsTag::SetDateWarnings(bool past, int16_t pastDays, bool future, int16_t futureDays) {
  Write("PastDateWarning", past ? "1" : "0");
  Write("PastDateWarningDays", std::to_string(pastDays));
  Write("FutureDateWarning", future ? "1" : "0");
  Write("FutureDateWarningDays", std::to_string(futureDays));
}

// The object is made on the first call and lives until the program ends, so callers share one
// pointer and must not delete it.
PrefsTag* PrefGetPrefHandle() {
  static PrefsTag prefs;
  return &prefs;
}

bool CDynamicPrefs::GetOnlineEver() const { return ReadInt("OnlineEver", 0) != 0; }
void CDynamicPrefs::SetOnlineEver(bool ever) { Write("OnlineEver", ever ? "1" : "0"); }
uint32_t CDynamicPrefs::GetLastOnlineBank() const {
  // The number is read as 64 bits and then narrowed, so ids above the signed 32-bit range come
  // back whole: 4000000000 is stored as text and returned as the same value.
  return static_cast<uint32_t>(ReadInt("LastOnlineBank", 0));
}
void CDynamicPrefs::SetLastOnlineBank(uint32_t bid) {
  Write("LastOnlineBank", std::to_string(bid));
}

bool CDynamicPrefs::GetMatchingView() const { return ReadInt("MatchingView", 1) != 0; }
void CDynamicPrefs::SetMatchingView(bool show) { Write("MatchingView", show ? "1" : "0"); }
CDynamicPrefs* GetPDynPrefs() {
  static CDynamicPrefs prefs;
  return &prefs;
}

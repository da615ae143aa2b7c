// Host names (customers, vendors, employees, others) in the names table: their time stamps,
// saving, deleting and merging with the modules told through their hooks, the names list's
// settings and handler, quick add and the new-name window, and the name's edit window.
#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"
#include "hostenv/clock.h"
#include "hostenv/hostui.h"

#include "company/company_file.h"
#include "formlib/messages.h"
#include "listlib/list_notices.h"
#include "listlib/online_info.h"
#include "preflib/personal_values.h"
#include "preflib/prefs_store.h"

namespace {

constexpr char kSettingsPref[] = "NameListSettings";
constexpr short kHostMultiUserList = 4200;
constexpr short kNameInUseTitle = 3;
constexpr short kNameInUseText = 4;
constexpr short kNameDeletedText = 5;
constexpr int kMaxSetupRounds = 16;
constexpr int kSetupFieldName = 1;

std::vector<const NameListHooks*>& Hooks() {
  static std::vector<const NameListHooks*> hooks;
  return hooks;
}

// A new name's time stamp: the host's clock in seconds, but always later than the last one
// given, so two names made in one second (or under a test's fixed clock) differ.
bool NextTimeStamp(int32_t& stamp) {
  int64_t last = 0;
  {
    Company::Stmt q("SELECT value FROM meta WHERE key = 'name_stamp'");
    if (q.Step() == SQLITE_ROW) last = std::stoll(q.Text(0));
  }
  int64_t next = std::max<int64_t>(Host::Now(), last + 1);
  if (next > INT32_MAX) next = last + 1;
  Company::Stmt w("INSERT OR REPLACE INTO meta(key, value) VALUES('name_stamp', ?)");
  if (!w.Bind(1, std::to_string(next)).Run()) return false;
  stamp = static_cast<int32_t>(next);
  return true;
}

std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t first = 0;
  while (first < s.size() && blank(static_cast<unsigned char>(s[first]))) ++first;
  return s.substr(first);
}

// The live names' texts, folded as the name column compares them (ASCII letters alike in
// either case), read once while a pass of many look-ups holds them: most texts a pass asks
// for (bank payees) name nobody. A write of this connection or a closed file drops them.
struct HeldNameTexts {
  int holders = 0;
  int lookups = 0;
  bool read = false;
  int64_t changes = 0;
  std::unordered_set<std::string> texts;
};
HeldNameTexts g_heldNames;

// Look-ups of a pass that go to the file before the texts are read: a short pass reads none.
constexpr int kDirectLookups = 32;

std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Whether the held texts tell that no live name has the text.
bool NoNameHasText(const std::string& text) {
  HeldNameTexts& held = g_heldNames;
  if (held.holders == 0 || !Company::Db() || ++held.lookups <= kDirectLookups) return false;
  static const bool hooked = [] {
    Company::OnClose([] { g_heldNames.read = false; });
    return true;
  }();
  (void)hooked;
  int64_t changes = sqlite3_total_changes64(Company::Db());
  if (!held.read || held.changes != changes) {
    held.texts.clear();
    Company::Stmt q("SELECT name FROM names WHERE deleted = 0");
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) held.texts.insert(Folded(q.Text(0)));
    if (rc != SQLITE_DONE) return false;
    held.read = true;
    held.changes = changes;
  }
  return held.texts.count(Folded(text)) == 0;
}

// The record number of the live name with that text (ignoring case), 0 when none has it.
int32_t NameWithText(const std::string& text, int32_t except) {
  if (NoNameHasText(text)) return 0;
  Company::Stmt q("SELECT recnum FROM names WHERE name = ? AND deleted = 0 AND recnum != ?");
  q.Bind(1, text).Bind(2, except);
  return q.Step() == SQLITE_ROW ? static_cast<int32_t>(q.Int(0)) : 0;
}

bool MayBeNewName(const std::string& text) {
  return !text.empty() && text.size() <= kMaxNameLength && NameWithText(text, 0) == 0;
}

std::string HostText(short entry) {
  return GetIndString(GetLXWinInstance(), kHostMultiUserList, entry).c_str();
}

const char* KindText(int8_t kind) {
  switch (kind) {
    case kNameKindCustomer:
      return "Customer";
    case kNameKindVendor:
      return "Vendor";
    case kNameKindEmployee:
      return "Employee";
    default:
      return "Other";
  }
}

// Name edit windows: the record number each shows.
struct NameWindow {
  HWND form;
  int32_t recNum;
};
std::vector<NameWindow>& NameWindows() {
  static std::vector<NameWindow> windows;
  return windows;
}

constexpr int32_t kNameEditForm = 2000;
constexpr int32_t kNameEditText = 2001;

long NameEditProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  if (event == kFormEventDestroy) {
    auto& windows = NameWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [form](const NameWindow& w) { return w.form == form; }),
                  windows.end());
  }
  return 0;
}

constexpr char kDetailColumns[] =
    "print_as, addr0, addr1, addr2, addr3, addr4, city, state, zip, country, phone, "
    "account_number, first_name, middle_name, last_name, name_on_check";

std::vector<std::string*> DetailFields(NameDetails& d) {
  return {&d.printAs,    &d.address[0], &d.address[1], &d.address[2],
          &d.address[3], &d.address[4], &d.city,       &d.state,
          &d.zip,        &d.country,    &d.phone,      &d.accountNumber,
          &d.firstName,  &d.middleName, &d.lastName,   &d.nameOnCheck};
}

// The user's account number with a name (a vendor's bill-pay account) is a personal value: it
// is kept enciphered like an account's online numbers; one an older release kept in the clear
// reads as it is.
NameDetails ReadDetails(int32_t recNum) {
  NameDetails details;
  const std::string sql =
      std::string("SELECT ") + kDetailColumns + " FROM name_details WHERE recnum = ?";
  Company::Stmt q(sql.c_str());
  q.Bind(1, recNum);
  if (q.Step() != SQLITE_ROW) return details;
  int column = 0;
  for (std::string* field : DetailFields(details)) *field = q.Text(column++);
  std::string plain;
  Prefs::OpenPersonal(details.accountNumber, plain);
  details.accountNumber = plain;
  Prefs::WipeText(plain);
  return details;
}

bool WriteDetails(int32_t recNum, NameDetails details) {
  std::string sealed;
  bool ok = Prefs::SealPersonal(details.accountNumber, sealed);
  Prefs::WipeText(details.accountNumber);
  if (!ok) return false;
  details.accountNumber = sealed;
  const std::string sql = std::string("INSERT OR REPLACE INTO name_details(recnum, ") +
                          kDetailColumns +
                          ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  Company::Stmt w(sql.c_str());
  w.Bind(1, recNum);
  int column = 2;
  for (std::string* field : DetailFields(details)) w.Bind(column++, *field);
  return w.Run();
}

constexpr size_t kMaxNoteLength = 100;

struct NameExtras {
  int32_t parent = 0;
  short sublevel = 0;
  bool hidden = false;
  std::string currency = "USD";
};

NameExtras ReadExtras(int32_t recNum) {
  NameExtras extras;
  Company::Stmt q(
      "SELECT parent, sublevel, hidden, currency FROM name_list_extras WHERE recnum = ?");
  q.Bind(1, recNum);
  if (q.Step() != SQLITE_ROW) return extras;
  extras.parent = static_cast<int32_t>(q.Int(0));
  extras.sublevel = static_cast<short>(q.Int(1));
  extras.hidden = q.Int(2) != 0;
  extras.currency = q.Text(3);
  return extras;
}

bool WriteExtras(int32_t recNum, const NameExtras& extras) {
  Company::Stmt w(
      "INSERT OR REPLACE INTO name_list_extras(recnum, parent, sublevel, hidden, currency) "
      "VALUES(?, ?, ?, ?, ?)");
  return w.Bind(1, recNum)
      .Bind(2, extras.parent)
      .Bind(3, extras.sublevel)
      .Bind(4, extras.hidden ? 1 : 0)
      .Bind(5, extras.currency)
      .Run();
}

// True when the parent may take the name below it: a stored name that is not the name itself
// nor below it, and not already at the deepest level.
bool MayBeParent(int32_t parent, int32_t self) {
  if (parent == 0) return true;
  int32_t up = parent;
  for (int depth = 0; up != 0; ++depth) {
    if (depth >= kMaxNameDepth || (self > 0 && up == self)) return false;
    Company::Stmt q("SELECT 1 FROM names WHERE recnum = ? AND deleted = 0");
    q.Bind(1, up);
    if (q.Step() != SQLITE_ROW) return false;
    up = ReadExtras(up).parent;
  }
  return true;
}

}  // namespace

const std::string& CName::GetAddrLine(int line) const {
  static const std::string kNone;
  return line >= 0 && line < NameDetails::kAddressLines ? m_details.address[line] : kNone;
}

CName::CName(int32_t recNum) {
  m_recNum = recNum;
  Read();
}

bool CName::Read() {
  m_valid = false;
  Company::Stmt q("SELECT name, type, time_stamp FROM names WHERE recnum = ? AND deleted = 0");
  q.Bind(1, m_recNum);
  if (q.Step() != SQLITE_ROW) return false;
  m_name = q.Text(0).c_str();
  m_type = static_cast<short>(q.Int(1));
  m_timeStamp = static_cast<int32_t>(q.Int(2));
  m_details = ReadDetails(m_recNum);
  NameExtras extras = ReadExtras(m_recNum);
  m_parent = extras.parent;
  m_sublevel = extras.sublevel;
  m_hidden = extras.hidden;
  m_currency = extras.currency;
  m_valid = true;
  return true;
}

Util::TString CName::GetQualifiedName() const {
  std::string qualified = m_name.c_str();
  int32_t up = m_parent;
  for (int depth = 0; up != 0 && depth < kMaxNameDepth; ++depth) {
    Company::Stmt q("SELECT name FROM names WHERE recnum = ? AND deleted = 0");
    q.Bind(1, up);
    if (q.Step() != SQLITE_ROW) break;
    qualified = q.Text(0) + ":" + qualified;
    up = ReadExtras(up).parent;
  }
  return qualified.c_str();
}

void CName::SetParent(int32_t recNum) {
  m_parent = recNum > 0 ? recNum : 0;
  m_sublevel = 0;
  if (m_parent == 0) return;
  CName parent(m_parent);
  m_sublevel = parent.IsValid() ? static_cast<short>(parent.GetSublevel() + 1) : 0;
}

std::vector<int32_t> CName::GetChildren() const {
  std::vector<int32_t> children;
  if (m_recNum <= 0) return children;
  Company::Stmt q(
      "SELECT e.recnum FROM name_list_extras e JOIN names n ON n.recnum = e.recnum "
      "WHERE e.parent = ? AND n.deleted = 0 ORDER BY e.recnum");
  q.Bind(1, m_recNum);
  while (q.Step() == SQLITE_ROW) children.push_back(static_cast<int32_t>(q.Int(0)));
  return children;
}

Util::TString CName::GetNoteOrAccNum() const {
  return m_details.accountNumber.substr(0, kMaxNoteLength).c_str();
}

short CName::StringToItem(const char* text, int mode, int /*flags*/) {
  m_valid = false;
  m_recNum = kNoRecord;
  if (mode != 0 || !text || !*text) return 0;
  // A name's text is unique in the list, so the text after the last ":" names the one element
  // whose qualified name can be the text; a top-level name may hold a ":" of its own.
  std::string whole = text;
  size_t colon = whole.rfind(':');
  for (const std::string& own :
       {whole, colon == std::string::npos ? std::string() : whole.substr(colon + 1)}) {
    if (own.empty()) continue;
    int32_t recNum = NameWithText(own, 0);
    if (recNum == 0) continue;
    CName found(recNum);
    if (!found.IsValid() || strcasecmp(found.GetQualifiedName().c_str(), whole.c_str()) != 0)
      continue;
    *this = found;
    return 1;
  }
  return 0;
}

bool CName::FillListRecord() { return m_recNum > 0 && Read(); }

NameTextsHeld::NameTextsHeld() { ++g_heldNames.holders; }

NameTextsHeld::~NameTextsHeld() {
  if (--g_heldNames.holders > 0) return;
  g_heldNames = HeldNameTexts();
}

bool CName::StringToItem(const char* text) {
  m_recNum = 0;
  m_valid = false;
  m_name = "";
  if (!text || !*text) return false;
  m_recNum = NameWithText(text, 0);
  return m_recNum != 0 && Read();
}

bool CName::Save() {
  std::string text = m_name.c_str();
  if (text.empty() || text.size() > kMaxNameLength) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  int32_t self = m_recNum > 0 ? m_recNum : 0;
  if (NameWithText(text, self) != 0) return false;
  bool ok = true;
  int32_t recNum = m_recNum;
  int32_t stamp = m_timeStamp;
  if (recNum <= 0) {
    ok = NextTimeStamp(stamp);
    Company::Stmt w("INSERT INTO names(name, type, time_stamp) VALUES(?, ?, ?)");
    ok = ok && w.Bind(1, text).Bind(2, m_type).Bind(3, stamp).Run();
    recNum = ok ? static_cast<int32_t>(Company::LastInsertRowId()) : 0;
  } else {
    Company::Stmt w("UPDATE names SET name = ?, type = ? WHERE recnum = ? AND deleted = 0");
    ok = w.Bind(1, text).Bind(2, m_type).Bind(3, recNum).Run() && Company::Changes() != 0;
    if (ok) {
      Company::Stmt q("SELECT time_stamp FROM names WHERE recnum = ?");
      q.Bind(1, recNum);
      ok = q.Step() == SQLITE_ROW;
      if (ok) stamp = static_cast<int32_t>(q.Int(0));
    }
  }
  ok = ok && MayBeParent(m_parent, recNum) &&
       WriteExtras(recNum,
                   {m_parent, m_sublevel, m_hidden, m_currency.empty() ? "USD" : m_currency});
  ok = ok && WriteDetails(recNum, m_details);
  if (ok)
    for (const NameListHooks* hooks : std::vector<const NameListHooks*>(Hooks()))
      if (hooks->nameSaved) hooks->nameSaved(text.c_str());
  if (!write.End(ok) || !ok) return false;
  bool isNew = m_recNum <= 0;
  m_recNum = recNum;
  m_timeStamp = stamp;
  m_valid = true;
  ListNotices::Tell(kEdListNoticeSaved, kEdListKindNames, isNew, *this);
  return true;
}

// The modules are told before the name goes, while they can still read it; what they write
// lands with the delete or is undone with it.
bool CName::Delete() {
  if (m_recNum <= 0 || !Read()) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  Company::Stmt used("SELECT 1 FROM reg_targets WHERE name = ? LIMIT 1");
  used.Bind(1, m_recNum);
  if (used.Step() == SQLITE_ROW) return false;
  // A name with jobs below it goes only after them.
  if (!GetChildren().empty()) return false;
  for (const NameListHooks* hooks : std::vector<const NameListHooks*>(Hooks()))
    if (hooks->nameDeleted) hooks->nameDeleted(m_recNum);
  Company::Stmt d("DELETE FROM names WHERE recnum = ?");
  bool ok = d.Bind(1, m_recNum).Run() && Company::Changes() != 0;
  Company::Stmt details("DELETE FROM name_details WHERE recnum = ?");
  ok = ok && details.Bind(1, m_recNum).Run();
  Company::Stmt extras("DELETE FROM name_list_extras WHERE recnum = ?");
  ok = ok && extras.Bind(1, m_recNum).Run();
  if (!write.End(ok) || !ok) return false;
  ListNotices::Tell(kEdListNoticeDeleted, kEdListKindNames, false, *this);
  m_valid = false;
  return true;
}

bool CName::NameMerge(int32_t from, int32_t into) {
  if (from == into || !CName(from).IsValid() || !CName(into).IsValid()) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  Company::Stmt moved("UPDATE reg_targets SET name = ? WHERE name = ?");
  bool ok = moved.Bind(1, into).Bind(2, from).Run();
  if (ok)
    for (const NameListHooks* hooks : std::vector<const NameListHooks*>(Hooks()))
      if (hooks->namesMerged) hooks->namesMerged(from, into);
  Company::Stmt jobs("UPDATE name_list_extras SET parent = ? WHERE parent = ?");
  ok = ok && jobs.Bind(1, into).Bind(2, from).Run();
  Company::Stmt gone("DELETE FROM names WHERE recnum = ?");
  ok = ok && gone.Bind(1, from).Run() && Company::Changes() != 0;
  Company::Stmt extras("DELETE FROM name_list_extras WHERE recnum = ?");
  ok = ok && extras.Bind(1, from).Run();
  return write.End(ok) && ok;
}

CName CName::GetNameFromFormWin(HWND form) {
  for (const NameWindow& w : NameWindows())
    if (w.form == form) return CName(w.recNum);
  return CName();
}

void RegisterNameListHooks(const NameListHooks* hooks) {
  if (hooks && std::find(Hooks().begin(), Hooks().end(), hooks) == Hooks().end())
    Hooks().push_back(hooks);
}

void UnregisterNameListHooks(const NameListHooks* hooks) {
  Hooks().erase(std::remove(Hooks().begin(), Hooks().end(), hooks), Hooks().end());
}

uint32_t CNameList::GetListSettings() const {
  std::string text = Prefs::ReadString(kSettingsPref, "");
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
    return kEdListQuickAddAllowed;
  return static_cast<uint32_t>(std::stoul(text));
}

void CNameList::SetListSettings(uint32_t settings) {
  Prefs::WriteString(kSettingsPref, std::to_string(settings));
}

intptr_t CNameList::Handler(int32_t /*reserved*/, int32_t code, const char* text, int32_t /*flags*/,
                            EdListAddNewMiscData* misc) {
  if (code == kEdListCodeCanQuickAdd) return MayBeNewName(Trimmed(text)) ? 0 : 1;
  if (code != kEdListCodeAskKind) return 0;
  std::vector<Forms::MessageButton> buttons;
  for (int8_t kind = kNameKindCustomer; kind <= kNameKindOther; ++kind)
    buttons.push_back({kind, KindText(kind), kind == kNameKindVendor});
  constexpr int kCancel = -1;
  buttons.push_back({kCancel, "Cancel", false});
  int answer =
      Forms::AskMessage("Select Name Type", "Select which type of name to add.", buttons, kCancel);
  auto kind = static_cast<int8_t>(answer);
  if (misc) misc->kind = kind;
  return kind;
}

CNameList* GetNameListPtr() {
  static CNameList list;
  return &list;
}

bool EdListQuickAddItem(CName& name, int8_t kind, const char* text) {
  std::string trimmed = Trimmed(text);
  if (kind < kNameKindCustomer || kind > kNameKindOther || !MayBeNewName(trimmed)) return false;
  CName made;
  made.SetName(trimmed.c_str());
  made.SetType(kind);
  if (!made.Save()) return false;
  name = made;
  return true;
}

bool EdListSetupItem(CName& name, int8_t kind, const char* text, EdListAddNewMiscData* misc) {
  if (kind < kNameKindCustomer || kind > kNameKindOther) return false;
  if (misc) misc->kind = kind;
  std::string value = Trimmed(text);
  std::string problem;
  for (int round = 0; round < kMaxSetupRounds; ++round) {
    Host::Prompt prompt;
    prompt.kind = Host::Prompt::Kind::kForm;
    prompt.title = std::string("New ") + KindText(kind);
    if (!problem.empty()) prompt.lines.push_back(problem);
    Host::PromptField field;
    field.id = kSetupFieldName;
    field.label = "Name";
    field.value = Util::Cp1252ToUtf8(value);
    field.maxLength = static_cast<int>(kMaxNameLength);
    prompt.fields.push_back(field);
    prompt.buttons.push_back({1, "OK", true, false});
    prompt.buttons.push_back({2, "Cancel", false, true});
    Host::User* user = Host::GetUser();
    Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
    if (!answer.given || answer.button != 1) return false;
    for (const auto& [id, text8] : answer.fields)
      if (id == kSetupFieldName) value = Trimmed(Util::Utf8ToCp1252(text8).c_str());
    CName made;
    made.SetName(value.c_str());
    made.SetType(kind);
    if (MayBeNewName(value) && made.Save()) {
      name = made;
      return true;
    }
    problem = value.empty() ? "Enter a name."
                            : "The name \"" + Util::Cp1252ToUtf8(value) +
                                  "\" is in use or too long. Choose another.";
  }
  return false;
}

short EdListElementAcquireLockNoMsg(CAbstractEdListElement& element) {
  LockReturnInfoType result;
  return element.AcquireWriteLock(&result) ? 1 : static_cast<short>(result.lockState);
}

short EdListElementAcquireLock(CAbstractEdListElement& element) {
  LockReturnInfoType result;
  if (element.AcquireWriteLock(&result)) return 1;
  std::string text;
  if (result.lockState == kLockStateDeleted) {
    text = HostText(kNameDeletedText);
  } else {
    text = HostText(kNameInUseText);
    std::string holder = WhoHasTheLock(result).c_str();
    if (holder.empty()) holder = "Another user";
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at))
      text.replace(at, 2, holder), at += holder.size();
  }
  Forms::AskMessage(HostText(kNameInUseTitle), text, {{1, "OK", true}}, 1);
  return static_cast<short>(result.lockState ? result.lockState : kLockStateInUse);
}

HWND OpenNameEditWindow(int32_t recNum) {
  CName name(recNum);
  if (!name.IsValid()) return nullptr;
  HWND form = FormWinCreate(GetLXWinInstance(), kNameEditForm, NameEditProc, nullptr, nullptr,
                            nullptr, false, nullptr);
  if (!form) return nullptr;
  FormMgrSetObjTitle(form, kNameEditText, name.GetName().c_str());
  NameWindows().push_back({form, recNum});
  return form;
}

namespace ListLib {

namespace {

// Every name's account number passed through the step; rows whose value did not change are
// left as they are.
template <class Step>
bool ConvertNameNumbers(Step step) {
  std::vector<std::pair<int64_t, std::string>> rows;
  {
    Company::Stmt q("SELECT recnum, account_number FROM name_details WHERE account_number != ''");
    while (q.Step() == SQLITE_ROW) rows.emplace_back(q.Int(0), q.Text(1));
  }
  bool ok = true;
  for (auto& [recNum, stored] : rows) {
    std::string converted;
    if (ok) ok = step(stored, converted);
    if (ok && converted != stored) {
      Company::Stmt w("UPDATE name_details SET account_number = ? WHERE recnum = ?");
      w.Bind(1, converted).Bind(2, recNum);
      ok = w.Run();
    }
    Prefs::WipeText(stored);
    Prefs::WipeText(converted);
  }
  return ok;
}

}  // namespace

bool ReEncipherNameNumbers(const unsigned char* oldKey, size_t oldKeyLength,
                           const unsigned char* newKey) {
  return ConvertNameNumbers([&](const std::string& stored, std::string& converted) {
    return Prefs::ReSealPersonal(stored, converted, oldKey, oldKeyLength, newKey);
  });
}

bool EncipherNameNumbers() {
  return ConvertNameNumbers([](const std::string& stored, std::string& converted) {
    if (IsDataEncryptedUsingLXAES128(stored.c_str())) {
      converted = stored;
      return true;
    }
    return Prefs::SealPersonal(stored, converted);
  });
}

}  // namespace ListLib

// Host accounts in the accounts table of the company file. The online part keeps its flags
// in columns of their own and the rest in online_info, where routing number, account number
// and customer id are cipher text of the company's data access key.
#include <openssl/crypto.h>
#include <sqlite3.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/txnlib.h"

#include "company/company_file.h"
#include "listlib/list_notices.h"
#include "listlib/online_info.h"
#include "preflib/personal_values.h"
#include "preflib/prefs_store.h"

namespace {

// Loads, checks and saves the accounts of the company file, and finds them by name, type or
// special role. Reload fills an object from the accounts table and its side tables, and Save
// writes them all back in one write scope before it tells listeners. Routing number, account
// number and customer id stay enciphered in the members: setters seal them, getters open them, and
// the encode and decode helpers move the cipher text to and from the online_info column. The
// conversion functions near the end pass those stored values through a step that enciphers them or
// changes their key.
constexpr size_t kMaxRouting = 9;
constexpr size_t kMaxAccntNum = kMaxAccountNumberLength;
constexpr size_t kMaxSSN = 32;
constexpr size_t kSealedSize = 256;

bool Seal(const std::string& plain, std::string& sealed) {
  return Prefs::SealPersonal(plain, sealed, kSealedSize - 1);
}

// The plain value of a stored one; "" when it cannot be deciphered.
Util::TString Open(const std::string& sealed) {
  std::string plain;
  Prefs::OpenPersonal(sealed, plain);
  Util::TString result(plain.c_str());
  // The working copy is wiped once the result has been built; the returned string still holds the
  // plain value, so callers should keep it briefly.
  Prefs::WipeText(plain);
  return result;
}

// Answers 0 on success and -1 when the value is too long or cannot be sealed, in which case the
// field keeps its old cipher text. With cut set, a long value is shortened instead: a routing
// number of 10 characters is refused, while a customer id of 33 is stored as its first 32. Null
// counts as an empty value.
int32_t SetSealed(std::string& field, const char* value, size_t limit, bool cut) {
  std::string plain = value ? value : "";
  if (plain.size() > limit) {
    if (!cut) return -1;
    plain.resize(limit);
  }
  std::string sealed;
  bool ok = Seal(plain, sealed);
  OPENSSL_cleanse(plain.data(), plain.size());
  if (!ok) return -1;
  field = sealed;
  return 0;
}

// online_info: "key=value" lines (cipher text holds no line break).
std::string EncodeOnlineInfo(short type, const std::string& routing, const std::string& number,
                             const std::string& ssn) {
  return "type=" + std::to_string(type) + "\nrouting=" + routing + "\nnumber=" + number +
         "\nssn=" + ssn + "\n";
}

// The outputs are reset first, so a missing line or an empty text gives the defaults and not what
// the caller held before. Unknown keys and lines without an equals sign are skipped.
void DecodeOnlineInfo(const std::string& text, short& type, std::string& routing,
                      std::string& number, std::string& ssn) {
  type = kNoOnlineAccntType;
  routing.clear();
  number.clear();
  ssn.clear();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Splits at the first equals sign only, so cipher text that contains one stays whole.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    // Only one to five digits are accepted, so std::stoi can neither throw nor overflow on a
    // damaged value; otherwise the type stays at its default.
    if (key == "type" && !value.empty() && value.size() < 6 &&
        value.find_first_not_of("0123456789") == std::string::npos)
      type = static_cast<short>(std::stoi(value));
    else if (key == "routing")
      routing = value;
    else if (key == "number")
      number = value;
    else if (key == "ssn")
      ssn = value;
  }
}

// Dates are stored as the host date's value (year << 16 | month << 8 | day).
DateType32 StoredDate(int64_t value) {
  auto v = static_cast<uint32_t>(value);
  return DateType32(static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                    static_cast<int>(v >> 16));
}

std::string BlobText(const Company::Stmt& q, int column) {
  // A NULL column becomes an empty text. The bytes are copied with their length, because SQLite's
  // own buffer lasts only until the statement moves on.
  if (q.IsNull(column)) return std::string();
  return std::string(static_cast<const char*>(q.Blob(column)),
                     static_cast<size_t>(q.BlobSize(column)));
}

}  // namespace

// A failed load is not reported here; callers have to ask IsValid. The feature argument is not
// used.
CAccnt::CAccnt(int32_t recNum, int /*feature*/) {
  m_recNum = recNum;
  Reload();
}

bool CAccnt::Reload() {
  // Cleared first and set again only at the end, so an object whose row is missing reads as not
  // valid even though its other members keep their old values.
  m_valid = false;
  if (m_recNum <= 0 || m_recNum == kNewElementRecNum) return false;
  // Both side tables are outer joined, since Save deletes their rows when they hold nothing but
  // defaults. The columns below are read by position, so a change in the select list must be
  // matched there. Deleted accounts load too and are told apart by GetDeleted.
  Company::Stmt q(
      "SELECT name, type, deleted, hidden, online_enabled, online_bid, online_banking, "
      "online_billpay, show_online_tab, online_info, balance_cents, "
      "coalesce(d.description, ''), coalesce(d.tax_line, 0), last_matched, parent, "
      "coalesce(x.special, 0), coalesce(x.number, '') FROM accounts a "
      "LEFT JOIN account_details d USING(recnum) LEFT JOIN account_list_extras x USING(recnum) "
      "WHERE a.recnum = ?");
  q.Bind(1, m_recNum);
  if (q.Step() != SQLITE_ROW) return false;
  m_parent = static_cast<int32_t>(q.Int(14));
  ReadDetails();
  m_name = q.Text(0).c_str();
  m_type = static_cast<short>(q.Int(1));
  m_deleted = q.Int(2) != 0;
  m_hidden = q.Int(3) != 0;
  m_onlineEnabled = q.Int(4) != 0;
  m_onlineBid = static_cast<uint32_t>(q.Int(5));
  m_onlineBanking = q.Int(6) != 0;
  m_onlineBillPmt = q.Int(7) != 0;
  m_showOnlineTab = q.Int(8) != 0;
  DecodeOnlineInfo(BlobText(q, 9), m_onlineAccntType, m_onlineRouting, m_onlineAccntNum,
                   m_onlineSSN);
  int64_t cents = q.Int(10);
  // A zero balance becomes a default BalType rather than one made from 0 cents.
  m_balance = cents ? BalType::FromCents(cents) : BalType();
  m_desc = q.Text(11).c_str();
  m_taxLine = static_cast<int32_t>(q.Int(12));
  m_lastMatched = StoredDate(q.Int(13));
  m_special = static_cast<short>(q.Int(15));
  m_number = q.Text(16).c_str();
  m_valid = true;
  return true;
}

// Needs a completed Reload or Save, as m_valid is part of the answer; the argument makes no
// difference.
bool CAccnt::GetOnlineEnabled(bool /*includeDisabled*/) const { return m_valid && m_onlineEnabled; }

Util::TString CAccnt::GetOnlineRoutingNum() const { return Open(m_onlineRouting); }
Util::TString CAccnt::GetOnlineAccntNum() const { return Open(m_onlineAccntNum); }
Util::TString CAccnt::GetOnlineSSN() const { return Open(m_onlineSSN); }

int32_t CAccnt::SetOnlineRoutingNum(const char* routing) {
  return SetSealed(m_onlineRouting, routing, kMaxRouting, false);
}

int32_t CAccnt::SetOnlineAccntNum(const char* number) {
  return SetSealed(m_onlineAccntNum, number, kMaxAccntNum, false);
}

int32_t CAccnt::SetOnlineSSN(const char* customerId) {
  return SetSealed(m_onlineSSN, customerId, kMaxSSN, true);
}

// Refreshes only the online members from the file, so unsaved changes to the name, balance or
// details survive, but unsaved online changes are lost. It leaves m_valid as it was.
bool CAccnt::ReadOnlineInfo() {
  if (m_recNum <= 0) return false;
  Company::Stmt q(
      "SELECT online_enabled, online_bid, online_banking, online_billpay, show_online_tab, "
      "online_info FROM accounts WHERE recnum = ?");
  q.Bind(1, m_recNum);
  if (q.Step() != SQLITE_ROW) return false;
  m_onlineEnabled = q.Int(0) != 0;
  m_onlineBid = static_cast<uint32_t>(q.Int(1));
  m_onlineBanking = q.Int(2) != 0;
  m_onlineBillPmt = q.Int(3) != 0;
  m_showOnlineTab = q.Int(4) != 0;
  DecodeOnlineInfo(BlobText(q, 5), m_onlineAccntType, m_onlineRouting, m_onlineAccntNum,
                   m_onlineSSN);
  return true;
}

// Writes the online columns alone, without the other members and without a list notice. The cipher
// text goes out as the setters left it.
bool CAccnt::WriteOnlineInfo() {
  if (m_recNum <= 0) return false;
  std::string info =
      EncodeOnlineInfo(m_onlineAccntType, m_onlineRouting, m_onlineAccntNum, m_onlineSSN);
  Company::Stmt w(
      "UPDATE accounts SET online_enabled = ?, online_bid = ?, online_banking = ?, "
      "online_billpay = ?, show_online_tab = ?, online_info = ? WHERE recnum = ?");
  w.Bind(1, m_onlineEnabled).Bind(2, m_onlineBid).Bind(3, m_onlineBanking);
  w.Bind(4, m_onlineBillPmt).Bind(5, m_showOnlineTab).BindBlob(6, info.data(), info.size());
  w.Bind(7, m_recNum);
  // An UPDATE that matches no row still runs without error, so the change count is what shows that
  // the account is missing.
  return w.Run() && Company::Changes() != 0;
}

bool CAccnt::Save() {
  std::string info =
      EncodeOnlineInfo(m_onlineAccntType, m_onlineRouting, m_onlineAccntNum, m_onlineSSN);
  // The account and its details land together or not at all.
  CompanyWriteScope write;
  if (!write.Began()) return false;
  // Record numbers of 0 or less and the marker for a new element lead to an INSERT, all others to
  // an UPDATE of an existing row.
  bool isNew = m_recNum <= 0 || m_recNum == kNewElementRecNum;
  int32_t recNum = m_recNum;
  if (isNew) {
    Company::Stmt w(
        "INSERT INTO accounts(name, type, hidden, online_enabled, online_bid, online_banking, "
        "online_billpay, show_online_tab, online_info, balance_cents, last_matched, parent) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    w.BindText(1, m_name.c_str()).Bind(2, m_type).Bind(3, m_hidden).Bind(4, m_onlineEnabled);
    w.Bind(5, m_onlineBid).Bind(6, m_onlineBanking).Bind(7, m_onlineBillPmt);
    w.Bind(8, m_showOnlineTab).BindBlob(9, info.data(), info.size());
    w.Bind(10, m_balance.ToCents()).Bind(11, m_lastMatched.GetValue()).Bind(12, m_parent);
    if (!w.Run()) return false;
    // Must be read before any other INSERT, since the side tables below would replace the last row
    // id. It stays in a local until the write has ended well, so a failed save leaves the object
    // unsaved as before.
    recNum = static_cast<int32_t>(Company::LastInsertRowId());
  } else {
    Company::Stmt w(
        "UPDATE accounts SET name = ?, type = ?, hidden = ?, online_enabled = ?, online_bid = ?, "
        "online_banking = ?, online_billpay = ?, show_online_tab = ?, online_info = ?, "
        "balance_cents = ?, last_matched = ?, parent = ? WHERE recnum = ?");
    w.BindText(1, m_name.c_str()).Bind(2, m_type).Bind(3, m_hidden).Bind(4, m_onlineEnabled);
    w.Bind(5, m_onlineBid).Bind(6, m_onlineBanking).Bind(7, m_onlineBillPmt);
    w.Bind(8, m_showOnlineTab).BindBlob(9, info.data(), info.size());
    w.Bind(10, m_balance.ToCents()).Bind(11, m_lastMatched.GetValue()).Bind(12, m_parent);
    w.Bind(13, m_recNum);
    // No changed row means the account is not in the table, and the save fails before side rows
    // are written for a number that has no account.
    if (!w.Run() || Company::Changes() == 0) return false;
  }
  if (!m_desc.IsEmpty() || m_taxLine != 0) {
    Company::Stmt d(
        "INSERT OR REPLACE INTO account_details(recnum, description, tax_line) VALUES(?, ?, ?)");
    if (!d.Bind(1, recNum).BindText(2, m_desc.c_str()).Bind(3, m_taxLine).Run()) return false;
  } else {
    Company::Stmt d("DELETE FROM account_details WHERE recnum = ?");
    if (!d.Bind(1, recNum).Run()) return false;
  }
  if (m_special != 0 || !m_number.IsEmpty()) {
    Company::Stmt x(
        "INSERT OR REPLACE INTO account_list_extras(recnum, special, number) VALUES(?, ?, ?)");
    x.Bind(1, recNum).Bind(2, m_special).BindText(3, m_number.c_str());
    if (!x.Run()) return false;
  } else {
    Company::Stmt x("DELETE FROM account_list_extras WHERE recnum = ?");
    if (!x.Bind(1, recNum).Run()) return false;
  }
  // The write scope has to end well before the members change and the notices go out, so listeners
  // hear only of accounts that were stored.
  if (!WriteDetails(recNum) || !write.End(true)) return false;
  m_recNum = recNum;
  m_valid = true;
  ListNotices::Tell(kEdListNoticeSaved, kEdListKindAccounts, isNew, *this);
  if (m_color != m_storedColor) {
    // Updated before the listeners run, so a listener that saves this account again does not set
    // off a second colour notice.
    m_storedColor = m_color;
    CNotifyDataAccntColorChanged changed;
    changed.account = this;
    CNotify<CNotifyDataAccntColorChanged>::NotifyAll(&changed);
  }
  return true;
}

// The details beside the accounts table: sublevel, balance date, currency, the sales tax
// flag and the provider account id, and the colour. An account without a row has the defaults.
void CAccnt::ReadDetails() {
  m_sublevel = 0;
  m_balanceDate = NullDate();
  m_salesTax = false;
  m_currency = "USD";
  m_tpAccountId.clear();
  ReadSupplies();
  ReadColor();
  Company::Stmt q(
      "SELECT sublevel, balance_date, currency, sales_tax, tp_account_id FROM account_setup "
      "WHERE recnum = ?");
  q.Bind(1, m_recNum);
  if (q.Step() != SQLITE_ROW) return;
  m_sublevel = static_cast<short>(q.Int(0));
  auto date = static_cast<uint32_t>(q.Int(1));
  m_balanceDate.Set(static_cast<int>(date >> 8 & 0xFF), static_cast<int>(date & 0xFF),
                    static_cast<int>(date >> 16));
  m_currency = q.Text(2);
  m_salesTax = q.Int(3) != 0;
  m_tpAccountId = q.Text(4);
}

// Takes the record number as an argument because m_recNum of a new account is not set until the
// whole save has succeeded. Unlike the other side tables, account_setup gets a row even when it
// holds only defaults.
bool CAccnt::WriteDetails(int32_t recNum) const {
  Company::Stmt w(
      "INSERT OR REPLACE INTO account_setup(recnum, sublevel, balance_date, currency, "
      "sales_tax, tp_account_id) VALUES(?, ?, ?, ?, ?, ?)");
  w.Bind(1, recNum).Bind(2, m_sublevel).Bind(3, static_cast<int64_t>(m_balanceDate.GetValue()));
  w.BindText(4, m_currency.c_str()).Bind(5, m_salesTax).BindText(6, m_tpAccountId.c_str());
  return w.Run() && WriteSupplies(recNum) && WriteColor(recNum);
}

void CAccnt::ReadColor() {
  m_color = kNoAccntColor;
  Company::Stmt q("SELECT color FROM account_colors WHERE recnum = ?");
  q.Bind(1, m_recNum);
  if (q.Step() == SQLITE_ROW) m_color = static_cast<uint32_t>(q.Int(0) & 0xFFFFFF);
  // Remembers the colour as loaded; Save compares against it to decide whether to announce a
  // change.
  m_storedColor = m_color;
}

bool CAccnt::WriteColor(int32_t recNum) const {
  // Having no colour is stored as the absence of a row, which ReadColor turns back into
  // kNoAccntColor.
  if (m_color == kNoAccntColor) {
    Company::Stmt d("DELETE FROM account_colors WHERE recnum = ?");
    return d.Bind(1, recNum).Run();
  }
  Company::Stmt w("INSERT OR REPLACE INTO account_colors(recnum, color) VALUES(?, ?)");
  return w.Bind(1, recNum).Bind(2, static_cast<int64_t>(m_color & 0xFFFFFF)).Run();
}

// The supplies store's values beside the account; an account without a row has none.
void CAccnt::ReadSupplies() {
  m_kmAccountId.clear();
  m_kmOrderId.clear();
  m_checkReorder.clear();
  Company::Stmt q(
      "SELECT km_account_id, km_order_id, check_reorder FROM account_supplies WHERE recnum = ?");
  q.Bind(1, m_recNum);
  if (q.Step() != SQLITE_ROW) return;
  m_kmAccountId = q.Text(0);
  m_kmOrderId = q.Text(1);
  m_checkReorder = q.Text(2);
}

bool CAccnt::WriteSupplies(int32_t recNum) const {
  // The row goes only when all three values are empty; one that is set keeps it, with the others
  // stored as empty text.
  if (m_kmAccountId.empty() && m_kmOrderId.empty() && m_checkReorder.empty()) {
    Company::Stmt d("DELETE FROM account_supplies WHERE recnum = ?");
    return d.Bind(1, recNum).Run();
  }
  Company::Stmt w(
      "INSERT OR REPLACE INTO account_supplies(recnum, km_account_id, km_order_id, "
      "check_reorder) VALUES(?, ?, ?, ?)");
  w.Bind(1, recNum).BindText(2, m_kmAccountId.c_str()).BindText(3, m_kmOrderId.c_str());
  return w.BindText(4, m_checkReorder.c_str()).Run();
}

namespace {

// A value over the limit is refused with 1 and the field stays unchanged; nothing is cut. Null
// clears the field.
int32_t SetBounded(std::string& field, const char* value, size_t limit) {
  std::string text = value ? value : "";
  if (text.size() > limit) return 1;
  field = std::move(text);
  return 0;
}

constexpr const char* kOrderFromProductKey = "ORDER_CHECKS_FROM_PRODUCT";

}  // namespace

int32_t CAccnt::SetKMAccountId(const char* id) {
  return SetBounded(m_kmAccountId, id, kMaxSuppliesIdLength);
}

int32_t CAccnt::SetKMOrderId(const char* id) {
  return SetBounded(m_kmOrderId, id, kMaxSuppliesIdLength);
}

int32_t CAccnt::SetCheckReorderNumber(const char* number) {
  return SetBounded(m_checkReorder, number, kMaxCheckReorderLength);
}

// The choice is one preference of the company file and not a member of the account, so it is
// written at once, without Save. A failure is not reported.
void CAccnt::SetOrderFromProduct() {
  CompanyWriteScope write;
  if (!write.Began()) return;
  write.End(Prefs::WriteString(kOrderFromProductKey, "1"));
}

bool CAccnt::IsOrderFromProduct() { return Prefs::ReadString(kOrderFromProductKey, "0") == "1"; }

// Adds in whole cents the balance kept with the account and the sum of its register rows, which is
// queried at each call.
BalType CAccnt::GetTotalEndingBal() const {
  return BalType::FromCents(m_balance.ToCents() + GetEndingBal().ToCents());
}

bool PasswordShowBalances(const CAccnt& account) {
  return FeaturePermissionAvailable(kFeatureAccountBalances, account.GetType(), 0);
}

bool CAccnt::Validate() const {
  // A name not blank, of at most 31 characters, that no other account has; a parent (when
  // there is one) that is another stored account of the same type.
  std::string name = m_name.c_str();
  // The length is counted in bytes of the stored name, and a name of only spaces and tabs counts
  // as blank.
  if (name.find_first_not_of(" \t") == std::string::npos || name.size() > 31) return false;
  // Leaving out the account's own number lets it be saved again under its present name, and a
  // deleted account does not block its name.
  Company::Stmt q("SELECT 1 FROM accounts WHERE name = ? AND deleted = 0 AND recnum != ?");
  q.BindText(1, m_name.c_str()).Bind(2, m_recNum);
  if (q.Step() == SQLITE_ROW) return false;
  if (m_parent == 0) return true;
  if (m_parent == m_recNum) return false;
  CAccnt parent(m_parent);
  // The deleted flag needs its own test, because a deleted account still loads as valid.
  return parent.IsValid() && !parent.GetDeleted() && parent.GetType() == m_type;
}

void CAccnt::CopyFromNMoveLocks(CAccnt& other) {
  if (&other == this) return;
  *this = other;  // a copy holds no lock
  // Has to follow the copy: the copy assignment clears this object's hold, so a lock moved before
  // it would be lost. Internal locks are not moved; those of this object are released by the copy
  // and the other keeps its own.
  MoveWriteLockFrom(other);
}

// Cuts an id to its first 20 characters instead of refusing it; null clears it. Only the member
// changes until the next save.
void CAccnt::UpdateTPAccountId(const char* id) {
  m_tpAccountId = id ? std::string(id).substr(0, 20) : std::string();
}

// Gives the record number of the match, or 0 for none. The parent is ignored, so two accounts with
// the same name under different parents count as duplicates, as they do in Validate.
int32_t EdListFindDuplicate(short listType, const char* name, int32_t /*parent*/) {
  if (listType != kListTypeAccounts || !name || !*name) return 0;
  Company::Stmt q("SELECT recnum FROM accounts WHERE name = ? AND deleted = 0 LIMIT 1");
  q.BindText(1, name);
  return q.Step() == SQLITE_ROW ? static_cast<int32_t>(q.Int(0)) : 0;
}

namespace ListLib {

namespace {

// Every account's online part with each of its personal values passed through the step, which
// answers false when a value cannot be converted; rows whose values did not change are left.
template <class Step>
bool ConvertOnlineInfo(Step step) {
  // The rows are collected first so that the SELECT is finished before the loop updates the same
  // table.
  std::vector<std::pair<int64_t, std::string>> rows;
  {
    Company::Stmt q("SELECT recnum, online_info FROM accounts WHERE online_info IS NOT NULL");
    while (q.Step() == SQLITE_ROW) rows.emplace_back(q.Int(0), BlobText(q, 1));
  }
  bool ok = true;
  for (auto& [recNum, info] : rows) {
    short type = kNoOnlineAccntType;
    std::string fields[3];
    DecodeOnlineInfo(info, type, fields[0], fields[1], fields[2]);
    bool changed = false;
    for (std::string& field : fields) {
      std::string converted;
      // After a failure the remaining fields are no longer converted, but the loop and the wiping
      // below still run before the function answers false. Rows handled earlier have been updated
      // by then, and no write scope is opened here, so undoing them is up to the caller's.
      if (ok) ok = step(field, converted);
      if (ok && converted != field) {
        changed = true;
        OPENSSL_cleanse(field.data(), field.size());
        field = converted;
      }
    }
    OPENSSL_cleanse(info.data(), info.size());
    if (ok && changed) {
      std::string fresh = EncodeOnlineInfo(type, fields[0], fields[1], fields[2]);
      Company::Stmt w("UPDATE accounts SET online_info = ? WHERE recnum = ?");
      w.BindBlob(1, fresh.data(), fresh.size()).Bind(2, recNum);
      ok = w.Run();
    }
    for (std::string& field : fields) OPENSSL_cleanse(field.data(), field.size());
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Changes the key of the stored values from the old to the new one, with the same length limit
// that Seal uses.
bool ReEncipherOnlineInfo(const unsigned char* oldKey, size_t oldKeyLength,
                          const unsigned char* newKey) {
  return ConvertOnlineInfo([&](const std::string& field, std::string& converted) {
    return Prefs::ReSealPersonal(field, converted, oldKey, oldKeyLength, newKey, kSealedSize - 1);
  });
}

}  // namespace ListLib

bool EncipherAccountsOnlineInfo() {
  return ListLib::ConvertOnlineInfo([](const std::string& field, std::string& converted) {
           // Empty and already enciphered values are handed back as they are, so their rows are
           // not rewritten and a second run changes nothing. The numbers of the names list follow
           // only when the accounts succeeded.
           if (field.empty() || IsDataEncryptedUsingLXAES128(field.c_str())) {
             converted = field;
             return true;
           }
           return Seal(field, converted);
         }) &&
         ListLib::EncipherNameNumbers();
}

// Save does not look at m_valid itself, so this test keeps an account that failed to load from
// being written through here.
bool CAccnt::WriteToDisk(short /*kind*/) { return m_valid && Save(); }

EdListViewIter::EdListViewIter(short listType) : m_listType(listType) {}

int32_t EdListViewIter::First() {
  m_current = 0;
  return Next();
}

// Runs a fresh query for the next higher record number at each step, so no statement stays open
// between calls and the list may change meanwhile. With records 3, 7 (deleted) and 9, First gives
// 3, then Next gives 9 and -1.
int32_t EdListViewIter::Next() {
  const char* sql = nullptr;
  switch (m_listType) {
    case kListTypeAccounts:
      sql = "SELECT recnum FROM accounts WHERE recnum > ? AND deleted = 0 ORDER BY recnum LIMIT 1";
      break;
    case kListTypeNames:
      sql = "SELECT recnum FROM names WHERE recnum > ? AND deleted = 0 ORDER BY recnum LIMIT 1";
      break;
    case kListTypeClasses:
      sql =
          "SELECT recnum FROM list_classes WHERE recnum > ? AND deleted = 0 ORDER BY recnum "
          "LIMIT 1";
      break;
    case kListTypeCurrencies:
      sql = "SELECT recnum FROM list_currencies WHERE recnum > ? ORDER BY recnum LIMIT 1";
      break;
    default:
      break;
  }
  // Once the end is reached the iterator keeps answering -1 until First is called; an unsupported
  // list type gives -1 from the start.
  if (!sql || m_current < 0) return -1;
  Company::Stmt q(sql);
  q.Bind(1, m_current);
  m_current = q.Step() == SQLITE_ROW ? static_cast<int32_t>(q.Int(0)) : -1;
  return m_current;
}

// Records no lock: it is granted whenever the account is stored and not deleted. An unsaved
// account is reported as deleted.
bool CAccnt::AcquireUseLock(LockReturnInfoType* result) {
  bool there = false;
  if (m_recNum > 0) {
    Company::Stmt q("SELECT deleted FROM accounts WHERE recnum = ?");
    q.Bind(1, m_recNum);
    there = q.Step() == SQLITE_ROW && q.Int(0) == 0;
  }
  if (result) result->lockState = there ? kLockStateGranted : kLockStateDeleted;
  return there;
}

short CAccnt::GetATypeSign() const {
  // Accounts payable, credit card, other current and long-term liability, equity, income.
  return m_type >= 5 && m_type <= 10 ? -1 : 1;
}

BalType CAccnt::GetEndingBal() const {
  Company::Stmt q("SELECT COALESCE(SUM(amount_cents), 0) FROM reg_targets WHERE account = ?");
  q.Bind(1, m_recNum);
  return BalType::FromCents(q.Step() == SQLITE_ROW ? q.Int(0) : 0);
}

// Picks the visible bank account with the lowest record number, or hands back an empty account
// when there is none.
void GetNewSourceAccnt(CAccnt& account, short /*feature*/) {
  Company::Stmt q(
      "SELECT recnum FROM accounts WHERE type = ? AND deleted = 0 AND hidden = 0 ORDER BY recnum "
      "LIMIT 1");
  q.Bind(1, kAccntTypeBank);
  account = q.Step() == SQLITE_ROW ? CAccnt(static_cast<int32_t>(q.Int(0))) : CAccnt();
}

// Compares the account's own name and not the qualified one, so "Auto:Repairs" does not find
// Repairs under Auto.
CAccnt FindAccntByName(const char* name) {
  if (!name || !*name) return CAccnt();
  Company::Stmt q("SELECT recnum FROM accounts WHERE name = ? AND deleted = 0");
  q.BindText(1, name);
  return q.Step() == SQLITE_ROW ? CAccnt(static_cast<int32_t>(q.Int(0))) : CAccnt();
}

bool CAccnt::IsBalSheet() const { return m_type >= 0 && m_type <= kAccntTypeEquity; }

// Answers 2 when the account was found, 3 when it was made just now, 1 when there is none and none
// was made, and 0 when no company is open or the found row does not load.
short CAccnt::FindSpecial(short special, short action, short /*flags*/, const void* /*currency*/) {
  m_valid = false;
  if (!Company::Db()) return 0;
  Company::Stmt q(
      "SELECT a.recnum FROM accounts a JOIN account_list_extras x USING(recnum) WHERE x.special = "
      "? AND a.deleted = 0 ORDER BY a.recnum LIMIT 1");
  q.Bind(1, special);
  if (q.Step() == SQLITE_ROW) {
    m_recNum = static_cast<int32_t>(q.Int(0));
    return Reload() ? 2 : 0;
  }
  // Uncategorized income and expenses are made when first asked for.
  const char* name = special == kSpecialUncategorizedIncome     ? "Uncategorized Income"
                     : special == kSpecialUncategorizedExpenses ? "Uncategorized Expenses"
                                                                : nullptr;
  // Any action other than 0 only searches; with 0 the two uncategorized accounts can be created.
  if (action != 0 || !name) return 1;
  CAccnt made;
  made.SetName(name);
  made.SetType(special == kSpecialUncategorizedIncome ? kAccntTypeIncome : kAccntTypeExpense);
  made.SetSpecial(special);
  // Validate fails when another account already bears this name without the special mark; nothing
  // is made then and the answer is 1.
  if (!made.Validate() || !made.Save()) return 1;
  m_recNum = made.GetRecNum();
  return Reload() ? 3 : 1;
}

// Walks up the parents and puts each name in front: Repairs under Auto gives "Auto:Repairs". It
// ends at an account without a parent or at a parent that does not load, keeping what it has so
// far.
Util::TString CAccnt::GetQualifiedName() const {
  std::string name = m_name.c_str();
  // A bound keeps a damaged file's loop of parents from running on.
  int32_t parent = m_parent;
  for (int depth = 0; parent > 0 && depth < kMaxAccountDepth; ++depth) {
    CAccnt up(parent);
    if (!up.IsValid()) break;
    name = std::string(up.m_name.c_str()) + ":" + name;
    parent = up.m_parent;
  }
  return Util::TString(name.c_str());
}

void CAccnt::SetParent(int32_t recNum) {
  m_parent = recNum;
  // The sublevel comes from the parent as stored: under a parent at sublevel 1 this account gets
  // 2, and with no parent or one that does not load it gets 0.
  CAccnt parent = recNum > 0 ? CAccnt(recNum) : CAccnt();
  m_sublevel = parent.IsValid() ? static_cast<short>(parent.m_sublevel + 1) : 0;
}

// Gives direct children only, in order of record number; going deeper takes a call for each child.
std::vector<int32_t> CAccnt::GetChildren() const {
  std::vector<int32_t> children;
  if (m_recNum <= 0 || !Company::Db()) return children;
  Company::Stmt q("SELECT recnum FROM accounts WHERE parent = ? AND deleted = 0 ORDER BY recnum");
  q.Bind(1, m_recNum);
  while (q.Step() == SQLITE_ROW) children.push_back(static_cast<int32_t>(q.Int(0)));
  return children;
}

// Account deactivation: the last download date is kept for a later reactivation, a Web
// Connect provider's account is dropped through the front-end bridge (the deactivation is
// undone on the host side when the bridge refuses), and the engine forgets the account.
#include "accounts/account_deactivation.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/genprefstore.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/dates.h"
#include "host/utilcore/files.h"
#include "host/utilcore/tstring.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"
#include "lxonline/entry_points.h"

namespace {

constexpr const char* kSeparator = "<SEP>";
constexpr short kEngineTypeAccount = 953;
constexpr const char* kBridgeRefused =
    "Your attempt to de-activate account failed. Try again after some time. If this error "
    "persists, contact your administrator";

using DeleteIDXAccountFn = bool (*)(int32_t recordNumber);
using DeleteEWCAccountFn = bool (*)(const char* providerAccountId);

// The preference with the account's entry replaced, or appended when it has none.
std::string WithEntry(const std::string& stored, int32_t recordNumber, const std::string& date) {
  // With stored "12=a<SEP>15=b", record 15 and date "c", the result is "12=a<SEP>15=c"; record 20
  // would give "12=a<SEP>15=b<SEP>20=c".
  std::string entry = std::to_string(recordNumber) + "=" + date;
  std::vector<std::string> pieces;
  bool replaced = false;
  for (const AcctStatementEntry& e : SplitAcctStatementPref(stored)) {
    std::string piece;
    // Only the first entry with this record number is replaced. LastTransactionDateForAccount also
    // takes the first match, so a later duplicate stays behind without ever being read back. An
    // entry without exactly two parts is never a match and is copied on.
    if (!replaced && e.parts.size() == 2 &&
        std::strtol(e.parts[0].c_str(), nullptr, 10) == recordNumber) {
      piece = entry;
      replaced = true;
    } else {
      // Other accounts' entries are put together again from their parts, so a run such as "=="
      // comes back as a single "=".
      for (size_t i = 0; i < e.parts.size(); ++i) piece += (i ? "=" : "") + e.parts[i];
    }
    pieces.push_back(piece);
  }
  // An empty preference ends here too: the result is then the one entry, with no separator.
  if (!replaced) pieces.push_back(entry);
  std::string value;
  for (size_t i = 0; i < pieces.size(); ++i) value += (i ? kSeparator : "") + pieces[i];
  return value;
}

}  // namespace

// True also covers the cases with nothing to keep: an account that prefers Web Connect, or one
// without a statement row. Neither touches the preference. SwitchAccountOffline stops on false,
// while LXBDeleteAccount goes on regardless.
bool KeepLastDownloadDate(const CAccnt& account) {
  if (EBCache::IsWebConnectPreferred(account.GetRecNum())) return true;
  LXBAccntStmtTag statement;
  if (!LXBGetAcctStmtByAcctRef(account, &statement)) return true;
  // Stays "" when the balance date is not valid. The entry is then written as "15=", which splits
  // into one part, so LastTransactionDateForAccount answers "" for it.
  char date[kDateTextSize] = {};
  if (statement.onlineBalanceDate.IsValid()) FormatDate(date, statement.onlineBalanceDate, 10, '-');
  Util::TString stored;
  std::string value;
  // A failed read is taken as no preference yet, and the value starts with this one entry.
  if (DBPreferences::GetCompanyDBPreference(kAcctStatementPref, stored).Failed())
    value = std::to_string(account.GetRecNum()) + "=" + date;
  else
    value = WithEntry(stored.c_str(), account.GetRecNum(), date);
  return value.empty() ||
         DBPreferences::SetCompanyDBPreference(kAcctStatementPref, value.c_str()).Succeeded();
}

BankFeedsDrop BankFeedsDropOf(const CAccnt& account) {
  BankFeedsDrop drop;
  drop.recordNumber = account.GetRecNum();
  drop.needed = EBCache::IsExpWebConnectPreferred(drop.recordNumber);
  // SendBankFeedsDrop chooses the bridge entry by the first byte of providerId, so a failed lookup
  // has to leave it zero, whatever the call put in the buffer.
  if (drop.needed && !EBCache::GetTPAccountIdForExpWebConnect(drop.recordNumber, drop.providerId))
    drop.providerId[0] = '\0';
  return drop;
}

// An account that is no provider's succeeds without loading the bridge, so callers can send every
// drop without asking first.
bool SendBankFeedsDrop(const BankFeedsDrop& drop) {
  if (!drop.needed) return true;
  void* library = LoadNetBridge();
  if (!library) return false;
  bool dropped = false;
  // Without a provider id the bridge is told the host record number instead; the two entries take
  // different argument types, hence the two casts.
  if (!drop.providerId[0]) {
    auto entry =
        reinterpret_cast<DeleteIDXAccountFn>(Util::GetLibraryEntry(library, "DeleteIDXAccount"));
    // A missing entry counts as a refusal, the same as an entry that answers false.
    dropped = entry && entry(drop.recordNumber);
  } else {
    auto entry =
        reinterpret_cast<DeleteEWCAccountFn>(Util::GetLibraryEntry(library, "DeleteEWCAccount"));
    dropped = entry && entry(drop.providerId);
  }
  // The entry points are valid only while the library is loaded, so it is freed after the call, on
  // both branches.
  Util::FreeCheckedLibrary(library);
  return dropped;
}

// For a caller that leaves the account alone between the two steps. SwitchAccountOffline clears
// the bank and flags in between and so calls them separately.
bool DropFromBankFeeds(const CAccnt& account) {
  return SendBankFeedsDrop(BankFeedsDropOf(account));
}

// Order and duplicates are kept, since WithEntry builds the whole preference again from this
// result. "12=a<SEP>15" gives the entries {12, a} and {15}.
std::vector<AcctStatementEntry> SplitAcctStatementPref(const std::string& value) {
  std::vector<AcctStatementEntry> entries;
  std::vector<Util::TString> pieces;
  TokenizeTString(Util::TString(value.c_str()), kSeparator, pieces);
  for (const Util::TString& piece : pieces) {
    std::vector<Util::TString> parts;
    TokenizeTString(piece, "=", parts);
    AcctStatementEntry entry;
    for (const Util::TString& part : parts) entry.parts.emplace_back(part.c_str());
    // A piece made only of "=" has no parts and is dropped, so callers may rely on parts[0] once
    // they have checked the size.
    if (!entry.parts.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::string LastTransactionDateForAccount(int32_t recordNumber) {
  Util::TString stored;
  if (DBPreferences::GetCompanyDBPreference(kAcctStatementPref, stored).Failed()) return {};
  for (const AcctStatementEntry& e : SplitAcctStatementPref(stored.c_str()))
    if (e.parts.size() == 2 && std::strtol(e.parts[0].c_str(), nullptr, 10) == recordNumber)
      return e.parts[1];
  return {};
}

// Expects the online flags already cleared on the object passed in. There is no return value: a
// caller learns of a refusal by finding GetOnlineEnabled true again, as LXBSetAccountOnline does.
void LXBDeleteAccount(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::LXBDeleteAccount", [&] {
    if (!account.IsValid()) return;
    int32_t recNum = account.GetRecNum();
    KeepLastDownloadDate(account);  // a date not kept leaves the next activation to ask
    // Has to come before the engine deletes the account, because BankFeedsDropOf asks the engine's
    // cache whether it is a provider's and under which id.
    if (!DropFromBankFeeds(account)) {
      LXErrorMsgO(nullptr, LX_HERE, kBridgeRefused, false);
      // The caller writes the account it passed: it stays online.
      CAccnt& kept = const_cast<CAccnt&>(account);
      kept.SetOnlineBanking(true);
      kept.SetOnlineEnabled(true);
      kept.SetShowOnlineTab(true);
      return;
    }
    if (AccountMapAccntIsDisabled(account)) {
      VEBBank bank;
      bank.DeleteRecord(kEngineTypeAccount, static_cast<uint32_t>(recNum), nullptr, 0);
    } else {
      OlEbDeleteAccount(recNum);
    }
  });
}

void LXBClearTokenOnDeactivate(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::LXBClearTokenOnDeactivate", [&] {
    if (account.IsValid()) OlEbClearTokenOnAccountDeactivate(account.GetRecNum());
  });
}

void LXBDisableAccount(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::LXBDisableAccount", [&] {
    // The map entry is changed before OlEtCacheAcctSetupInfo is called; LXBEnableAccount and
    // SwitchAccountOffline keep the same order.
    AccountMapDisableAccount(account);
    OlEtCacheAcctSetupInfo();
  });
}

void LXBEnableAccount(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::LXBEnableAccount", [&] {
    AccountMapEnableAccount(account);
    OlEtCacheAcctSetupInfo();
  });
}

// Answers 0 when done or already online, -1 for an invalid or deleted account, -2 when the account
// lacks what the request needs, -3 when the bridge refused, and -4 for a failed link, lock or
// save, or a failure caught by Guarded.
extern "C" int32_t LXBSetAccountOnline(int32_t recordNumber, unsigned char online) {
  return Guarded(LX_HERE, "OLB::LXBSetAccountOnline", int32_t{-4}, [&]() -> int32_t {
    CAccnt account(recordNumber, 1);
    if (!account.IsValid() || account.GetDeleted()) return -1;
    if (online) {
      if (account.GetOnlineEnabled()) return 0;
      char bank[65] = {};
      if (!EBCache::MapBIDToBankName(bank, account.GetOnlineBankID())) return -2;
      Util::TString routing = account.GetOnlineRoutingNum();
      Util::TString number = account.GetOnlineAccntNum();
      // SwitchAccountOffline empties the number, so an account unlinked that way gets -2 here and
      // must be linked with its number given anew.
      if (number.IsEmpty()) return -2;
      // No write lock is held at this point: the link opens the record itself and takes the lock
      // on its own object. Its various refusals all become -4.
      int32_t linked = LXBLinkAccountOnline(recordNumber, bank, routing.c_str(), number.c_str());
      if (linked != 0) return -4;
      // A fresh object is read because the link changed the record through another one, and the
      // local account still holds the values from before it.
      LXBEnableAccount(CAccnt(recordNumber, 1));
      return 0;
    }
    if (!account.GetOnlineEnabled()) return -2;
    if (!account.AcquireWriteLock()) return -4;
    // Cleared in memory before the call, so that a flag set again afterwards can only mean a
    // refusal.
    account.SetOnlineEnabled(false);
    account.SetShowOnlineTab(false);
    account.SetOnlineBanking(false);
    LXBDeleteAccount(account);
    int32_t result = 0;
    // On a refusal nothing is saved and the token is left alone; the cleared flags never reach the
    // company file.
    if (account.GetOnlineEnabled()) {
      result = -3;  // the bridge refused: the account stays as it was
    } else {
      LXBClearTokenOnDeactivate(account);
      if (!account.Save()) result = -4;
    }
    account.ReleaseWriteLock();
    return result;
  });
}

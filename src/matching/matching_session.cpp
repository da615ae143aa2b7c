// The console host's matching sessions and alias listing.
//
// A session is a matching window without its form: it takes the account's write lock, loads
// the rows (date order, matched rows listed too) and the register list, takes back the links
// kept by earlier sessions, does its one action and closes as the window's Done does, writing
// every changed row back and raising the account's last matched date. Links are kept in
// records of the module's own type 2201 (record number = the row's id; data: the count, then for
// each link its target, transaction and amount in cents).
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"

#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"
#include "matching/alias_store.h"
#include "matching/match_links.h"
#include "matching/matching_state.h"
#include "matching/matching_window.h"
#include "matching/statement_lists.h"
#include "matching/txn_match.h"
#include "matching/window_marks.h"

namespace {

// LXBMatchAccount builds one Session on the stack and runs Open, Act, Close and Report in that
// order; the destructor then releases the list and the rows. ReadLinks, EncodedLinks and
// UserUnlinkedRows must agree on one record layout, because what one session writes at its close
// the next reads when it opens. LXBNameAliases stands apart: it adds or deletes an alias of a name
// and then lists those that remain.
constexpr short kLinkRecordKind = 1;
constexpr int64_t kLinkRecordType = 2201;
constexpr short kNumbersDiffer = 21;  // 102/21: a manual match needs amount and number

// These fields are copied to and from the file as raw bytes, so changing their order, types or
// number would make existing records unreadable.
struct SavedLink {
  uint32_t target;
  uint32_t master;
  int64_t cents;
};

// A missing record, a damaged one and a record of no links all give an empty list, so callers
// cannot tell them apart.
std::vector<SavedLink> ReadLinks(uint32_t txnId) {
  std::vector<SavedLink> links;
  NoFlipRecordBuffer buffer;
  if (DBRecord(kLinkRecordKind, kLinkRecordType, static_cast<int32_t>(txnId)).Read(buffer) !=
      kDBFound)
    return links;
  uint32_t count = 0;
  if (buffer.Size() < sizeof count) return links;
  std::memcpy(&count, buffer.Data(), sizeof count);
  // The count comes from the file, so it is limited before it is used to size anything, and the
  // length must fit exactly. With entries of 16 bytes, three links need 4 + 48 = 52 bytes.
  if (count > 64 || buffer.Size() != sizeof count + count * sizeof(SavedLink)) return links;
  links.resize(count);
  std::memcpy(links.data(), buffer.Data() + sizeof count, count * sizeof(SavedLink));
  return links;
}

// Packs a date into one decimal number: 5 March 2024 gives 20240000 + 300 + 5 = 20240305. A null
// date gives 0.
int32_t DayNumber(DateType32 date) {
  return date.IsNull() ? 0 : date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}

void Warn(const std::string& text) { LXWarnMsgO(nullptr, LX_HERE, text.c_str(), false); }

// Holds the account, its rows and the register list for one call. Open must succeed before the
// other methods are used, since they read m_data and m_list without testing them.
class Session {
 public:
  explicit Session(int32_t accountRecNum) : m_account(accountRecNum) {}
  ~Session() {
    // The list goes first because its callback was given m_data. The rows go through
    // MatchingFreeDownloadData, which is why the unique_ptr gives up its pointer here.
    if (m_list) CloseTxList(m_list);
    MatchingFreeDownloadData(m_data.release());
  }

  int32_t Open();
  int32_t Act(int32_t action, int32_t row, int32_t trans);
  int32_t Close();
  void Report(LXBMatchRowFn each, void* context);

 private:
  int32_t AutoMatch();
  int32_t Link(int32_t id, int32_t trans);
  int32_t Unlink(int32_t id);
  OnlineStmtTxTag* RowOfId(int32_t id);
  void RestoreLinks();
  std::string WhyUnmatched(const OnlineStmtTxTag& row);
  int32_t EntryOfTransaction(int32_t trans) const;

  CAccnt m_account;
  std::unique_ptr<DownloadDataTag> m_data;
  TxListTag* m_list = nullptr;
  std::vector<uint32_t> m_heldElsewhere;  // rows whose kept link's target another user holds
  // Set by AutoMatch alone; Report works out reasons only then, as each can mean reading a target
  // or walking the whole register list.
  bool m_reasonsWanted = false;
};

// Answers 0 or one of the error codes, which the caller recognises as negative. A failure part way
// needs no clean-up here, because the destructor copes with whatever exists by then.
int32_t Session::Open() {
  if (!m_account.IsValid() || m_account.GetDeleted()) return kLXBMatchNoAccount;
  if (EdListElementAcquireLock(m_account) != 1) return kLXBMatchInUse;
  // Marks an earlier window or session left go back before this one reads the register.
  size_t left = 0;
  if (!TakeBackLineMarks(m_account.GetRecNum(), nullptr, nullptr, {}, &left))
    Warn(
        "The marks an earlier matching left in the register could not be taken back: the "
        "company file refused the write.");
  // These shared settings must be in place before MakeDownloadData builds the rows from them.
  Matching().sortColumn = kSortDate;
  Matching().showMatched = 1;
  m_data = MakeDownloadData(m_account);
  // The copy takes the lock before m_account lets go of it, so there is no moment in which another
  // user could take the account.
  m_data->reg.account.AcquireWriteLock();  // the state's copy holds the window's lock
  m_account.ReleaseWriteLock();
  m_data->showRegister = 1;
  RestoreLinks();
  TCritType criteria;
  criteria.search.account = m_account.GetRecNum();
  SetTargetFetchNeedsForMatchableItemType(&criteria);
  m_list = CreateTxList(&criteria, MatchRegListCallback, m_data.get(), nullptr);
  return m_list ? 0 : kLXBMatchNoAccount;
}

// The kept links' targets are locked together, as one at a time would lock them.
void Session::RestoreLinks() {
  // The pointers lead into m_data->rows, so no row may be added or removed until the links are in
  // place.
  struct Kept {
    OnlineStmtTxTag* row;
    SavedLink saved;
  };
  std::vector<Kept> kept;
  for (OnlineStmtTxTag& row : m_data->rows) {
    // Only rows that are Matched take links back; a record kept for a row in another state is left
    // unread.
    if (row.MatchedStateType != kMatchStateMatched) continue;
    for (const SavedLink& saved : ReadLinks(row.TxnId)) kept.push_back({&row, saved});
  }
  std::vector<TargLock::Request> requests;
  requests.reserve(kept.size());
  // Requests, locks and results share one order with kept, so position i means the same link in
  // all four.
  for (const Kept& k : kept) requests.push_back({k.saved.target, 0, 0});
  std::vector<std::unique_ptr<TargLock>> locks;
  std::vector<LockReturnInfoType> results;
  TargLock::AcquireLocks(requests, locks, results);  // refused by the file: no lock at all
  for (size_t i = 0; i < kept.size(); ++i) {
    OnlineStmtTxTag& row = *kept[i].row;
    if (!locks[i]) {
      // A deleted target's link is simply dropped. For other failures the row is remembered, so
      // that Unlink can refuse it instead of taking it for a row without links. A row with several
      // such links is listed several times, which does no harm to that lookup.
      if (results[i].lockState != kLockStateDeleted) m_heldElsewhere.push_back(row.TxnId);
      continue;
    }
    auto* links = RowLinks(row);
    if (!links) {
      links = new OnlineStmtLinkList();  // the state frees it with the row
      row.MatchedTargets = links;
    }
    OnlineStmtLinkTag link;
    link.targNum = kept[i].saved.target;
    link.masterNum = kept[i].saved.master;
    // Amounts are kept as whole cents, so 1250 comes back as 12.50.
    link.amount = BalType::FromCents(kept[i].saved.cents);
    // The lock moves into the link and from then on lasts as long as the link does.
    link.pTargLock = std::move(locks[i]);
    links->links.push_back(std::move(link));
  }
}

// A result of 0 or more is success: the number matched for automatic matching, 1 for a link, 0 for
// a listing or an unlink. An unknown action is refused, but the session is still closed normally
// by the caller.
int32_t Session::Act(int32_t action, int32_t row, int32_t trans) {
  switch (action) {
    case kLXBMatchList:
      return 0;
    case kLXBMatchAuto:
      return AutoMatch();
    case kLXBMatchLink:
      return Link(row, trans);
    case kLXBMatchUnlink:
      return Unlink(row);
    default:
      return kLXBMatchRefused;
  }
}

int32_t Session::AutoMatch() {
  CTxnMatch match(nullptr, m_data.get(), m_list);
  // True here means that some rows met trouble, not that nothing matched; the count is returned in
  // both cases.
  bool problem = match.autoMatch();
  if (problem)
    Warn(
        "Some downloaded transactions could not be matched, because their register "
        "transactions are in use by another user or could not be changed. Try again later.");
  m_reasonsWanted = true;
  return m_data->autoMatchedCount;
}

// A transaction can have several entries in the list, and the first one found stands for it.
int32_t Session::EntryOfTransaction(int32_t trans) const {
  for (int32_t i = 0; i < TxListGetCount(m_list); ++i) {
    const TxListEntry* entry = TxListGetEntry(m_list, i);
    if (entry && static_cast<int32_t>(entry->masterNum) == trans) return i;
  }
  return -1;
}

// Numbers below 1 are turned away before the cast, as a negative one would become a large unsigned
// id.
OnlineStmtTxTag* Session::RowOfId(int32_t id) {
  for (OnlineStmtTxTag& row : m_data->rows)
    if (id > 0 && row.TxnId == static_cast<uint32_t>(id)) return &row;
  return nullptr;
}

// Two positions are in use: index is the place in the register list, position the place among the
// downloaded rows. The row, the transaction and the comparison are checked before the target is
// read and locked, so a refusal up to there writes nothing to the register.
int32_t Session::Link(int32_t id, int32_t trans) {
  OnlineStmtTxTag* found = RowOfId(id);
  if (!found) return kLXBMatchNoRow;
  int32_t index = EntryOfTransaction(trans);
  if (index < 0) return kLXBMatchNoTransaction;
  OnlineStmtTxTag& row = *found;
  const auto position = static_cast<int16_t>(found - m_data->rows.data());
  const TxListEntry* entry = TxListGetEntry(m_list, index);
  CTxnMatch match(nullptr, m_data.get(), m_list);
  // Linking by hand ends an earlier unlink of the row.
  if (row.MatchedStateType == kMatchStateUnmatched) row.MatchFlag = 1;
  if (!match.CanBeMatched(&row)) {
    Warn("Downloaded transaction " + std::to_string(id) + " is " +
         MatchStateText(row.MatchedStateType) + " and cannot be matched.");
    return kLXBMatchRefused;
  }
  if (entry->matchState == kMatchStateMatched) {
    Warn("Register transaction " + std::to_string(trans) +
         " is already matched to a downloaded transaction.");
    return kLXBMatchRefused;
  }
  // The comparison uses what the list entry already holds, so the target itself is read only for a
  // pair that fits. Memo and payee stay empty, as amount and number decide here.
  OnlineStmtTxTag registerRow{};
  registerRow.TransDate = entry->date;
  registerRow.Amount = entry->amount;
  Util::CopyField(registerRow.CheckNum, entry->document);
  registerRow.MatchFlag = 1;
  if (match.singleMatch(&row, &registerRow, nullptr, m_list, index, MATCH_MODE_AMOUNT_AND_NUMBER) !=
      MATCH_YES) {
    Warn(GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kNumbersDiffer).c_str());
    return kLXBMatchRefused;
  }
  TargType target;
  if (TxListTargRead(m_list, index, &target) != 1) return kLXBMatchNoTransaction;
  LockReturnInfoType info;
  // There is no form, so the window update is switched off and the outcome is told by the warnings
  // below.
  if (!DownloadLinkTarget(nullptr, m_data.get(), &row, &target, position, &info, false)) {
    std::string holder = WhoHasTheLock(info).c_str();
    Warn(info.lockState == kLockStateInUse
             ? "Register transaction " + std::to_string(trans) + " is in use by " +
                   (holder.empty() ? std::string("another user") : holder) + "."
             : "Register transaction " + std::to_string(trans) + " could not be matched.");
    return kLXBMatchRefused;
  }
  return 1;
}

// Checks come first, so a refused call leaves the row's flag alone. With links present each one is
// undone and its target uncleared; without links only the row changes.
int32_t Session::Unlink(int32_t id) {
  OnlineStmtTxTag* found = RowOfId(id);
  if (!found) return kLXBMatchNoRow;
  OnlineStmtTxTag& row = *found;
  OnlineStmtLinkList* links = RowLinks(row);
  if (row.MatchedStateType != kMatchStateMatched) {
    Warn("Downloaded transaction " + std::to_string(id) + " is not matched.");
    return kLXBMatchRefused;
  }
  // RestoreLinks could not lock this row's target, so the link is missing from the row. Going on
  // would mark the row unmatched while the register's target stayed cleared.
  for (uint32_t held : m_heldElsewhere) {
    if (held != row.TxnId) continue;
    Warn("The register transaction of downloaded transaction " + std::to_string(id) +
         " is in use by another user. Try again later.");
    return kLXBMatchInUse;
  }
  row.MatchFlag = 0;  // the user's decision: automatic matching does not pick it again
  if (!links || links->links.empty()) {
    // Matched in a way no session recorded (a mark-all, or another program): only the row
    // goes back.
    row.MatchedStateType = kMatchStateUnmatched;
    row.Changed = 1;
    // No DownloadUndoOneLink runs on this path, so the changed mark and the counter are set by
    // hand.
    ++m_data->unmatchedCount;
    return 0;
  }
  while (!links->links.empty()) DownloadUndoOneLink(nullptr, m_data.get(), &row, 0, 1);
  return 0;
}

// Done: the rows are written as the window's Done writes them, and the user is told of any
// that could not be.
int32_t Session::Close() {
  // The rows not written lose their links' marks, as the window's Done takes them back.
  std::vector<OnlineStmtTxTag*> unsaved;
  // The rows that could not be written are collected, because their targets are already marked in
  // the register and those marks must be taken back next.
  int32_t failed = MatchingWriteBack(m_data.get(), &unsaved);
  bool takenBack = TakeBackWindowMarks(m_data.get(), unsaved, false);
  const std::string left = takenBack ? "" : " " + MarksLeftText(m_account);
  // Unsaved rows outweigh marks left behind: when both happen, one warning tells of both and the
  // result is kLXBMatchNotSaved. Marks alone give kLXBMatchSavedInPart.
  if (failed > 0) {
    Warn("Lorvanix could not save the matches of " + std::to_string(failed) +
         " downloaded transactions. Match them again." + left);
    return kLXBMatchNotSaved;
  }
  if (takenBack) return 0;
  Warn("Lorvanix saved the matches." + left);
  return kLXBMatchSavedInPart;
}

// Looks for the register entry of the same amount nearest in date and names the first obstacle:
// already matched, too old, unreadable, or else what DescribeMatch finds. Rows in another state
// get an empty text.
std::string Session::WhyUnmatched(const OnlineStmtTxTag& row) {
  if (row.MatchedStateType != kMatchStateUnmatched) return "";
  DateType32 today = GetSystemDate();
  DateType32 earliest = today;
  for (const OnlineStmtTxTag& r : m_data->rows)
    if (!r.TransDate.IsNull() && r.TransDate < earliest) earliest = r.TransDate;
  // The later of the two limits counts: if today's look-back reaches 1 March and that of the
  // earliest row 10 March, entries before 10 March are too old.
  DateType32 low = std::max(DateSub(today, kMatchCriteria.todayLookbackDays),
                            DateSub(earliest, kMatchCriteria.rowLookbackDays));
  int32_t nearest = -1;
  int32_t nearestDays = 0;
  for (int32_t i = 0; i < TxListGetCount(m_list); ++i) {
    const TxListEntry* entry = TxListGetEntry(m_list, i);
    if (!entry || entry->amount.ToCents() != row.Amount.ToCents()) continue;
    int32_t days = Date2JDate(entry->date) - Date2JDate(row.TransDate);
    days = days < 0 ? -days : days;
    // Only a smaller distance replaces the choice, so with distances of 4, 2 and 2 days the second
    // entry is kept. The -1 lets the first entry of the amount in.
    if (nearest < 0 || days < nearestDays) {
      nearest = i;
      nearestDays = days;
    }
  }
  if (nearest < 0) return "no register transaction of this amount";
  const TxListEntry* entry = TxListGetEntry(m_list, nearest);
  std::string which = "transaction " + std::to_string(entry->masterNum);
  if (entry->matchState == kMatchStateMatched) return which + " is matched to another download";
  if (entry->date < low) return which + " is before the look-back of automatic matching";
  TargType target;
  if (TxListTargRead(m_list, nearest, &target) != 1) return which + " cannot be read";
  return which + ": " + DescribeMatch(row, target);
}

// The texts in out point to strings local to each pass, so the receiver must copy what it wants to
// keep before it returns.
void Session::Report(LXBMatchRowFn each, void* context) {
  if (!each) return;
  for (size_t i = 0; i < m_data->rows.size(); ++i) {
    const OnlineStmtTxTag& r = m_data->rows[i];
    OnlineStmtLinkList* links = RowLinks(r);
    // Starts zeroed, so a row without links reports 0 as its matched transaction.
    LXBMatchRow out{};
    out.id = static_cast<int32_t>(r.TxnId);
    out.transDate = DayNumber(r.TransDate);
    out.postDate = DayNumber(r.PostDate);
    out.cents = r.Amount.ToCents();
    out.transactionType = r.TransactionType;
    // Row texts are held in code page 1252, while the caller gets UTF-8.
    std::string checkNumber = Util::Cp1252ToUtf8(r.CheckNum);
    RowTextsAsSent texts = TextsAsSent(r);
    out.checkNum = checkNumber.c_str();
    out.payee = texts.payee.c_str();
    out.memo = texts.memo.c_str();
    out.state = r.MatchedStateType;
    std::string status = StatusText(r);
    out.status = status.c_str();
    std::string reason;
    if (links && !links->links.empty()) {
      // Only the first link is reported, even when the row has more.
      out.matchedTrans = static_cast<int32_t>(links->links.front().masterNum);
      if (m_reasonsWanted) {
        TargType target;
        // If the target can no longer be read, the reason stays empty and the row is still
        // reported.
        if (target.ReadThis(links->links.front().targNum)) reason = DescribeMatch(r, target);
      }
    } else if (m_reasonsWanted) {
      reason = WhyUnmatched(r);
    }
    out.reason = reason.c_str();
    each(context, &out);
  }
}

}  // namespace

// A row the user unlinked keeps a record of no links: automatic matching leaves it alone
// until the user links it again.
std::unordered_set<uint32_t> UserUnlinkedRows() {
  const uint32_t none = 0;
  std::unordered_set<uint32_t> rows;
  // A record of no links is just a count of zero, so the search is for records whose data equals
  // those four bytes.
  for (int32_t number : DBKey(kLinkRecordKind, kLinkRecordType).NumbersWithData(&none, sizeof none))
    rows.insert(static_cast<uint32_t>(number));
  return rows;
}

namespace {

// Writes the layout ReadLinks expects: the count, then one SavedLink after another. Two links take
// 4 + 2 * 16 = 36 bytes, the second starting at byte 20.
std::vector<unsigned char> EncodedLinks(const OnlineStmtLinkList& links) {
  auto count = static_cast<uint32_t>(links.links.size());
  std::vector<unsigned char> bytes(sizeof count + count * sizeof(SavedLink));
  std::memcpy(bytes.data(), &count, sizeof count);
  for (uint32_t i = 0; i < count; ++i) {
    const OnlineStmtLinkTag& link = links.links[i];
    SavedLink saved{link.targNum, link.masterNum, link.amount.ToCents()};
    std::memcpy(bytes.data() + sizeof count + i * sizeof saved, &saved, sizeof saved);
  }
  return bytes;
}

}  // namespace

bool WriteKeptLinks(const OnlineStmtTxTag& row) {
  DBRecord record(kLinkRecordKind, kLinkRecordType, static_cast<int32_t>(row.TxnId));
  OnlineStmtLinkList* links = RowLinks(row);
  // There are three outcomes: a row unlinked by the user gets a zero count, another row without
  // links loses its record, and a row with links has them written. The flag and the state must
  // both agree, or a row that was merely never linked would be shut out of automatic matching.
  if ((!links || links->links.empty()) && row.MatchFlag == 0 &&
      row.MatchedStateType == kMatchStateUnmatched) {
    const uint32_t none = 0;
    return record.Write(&none, sizeof none) != 0;
  }
  if (!links || links->links.empty()) return record.Delete() != 0;
  std::vector<unsigned char> bytes = EncodedLinks(*links);
  return record.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
}

std::vector<bool> WriteKeptLinks(const std::vector<OnlineStmtTxTag*>& rows) {
  std::vector<bool> written(rows.size(), false);
  std::vector<size_t> linked;
  std::vector<int32_t> numbers;
  std::vector<std::vector<unsigned char>> data;
  for (size_t i = 0; i < rows.size(); ++i) {
    OnlineStmtLinkList* links = RowLinks(*rows[i]);
    // Rows without links need a delete or a zero count, which the joint write below does not do,
    // so they are handled one at a time.
    if (!links || links->links.empty()) {
      written[i] = WriteKeptLinks(*rows[i]);
      continue;
    }
    linked.push_back(i);
    numbers.push_back(static_cast<int32_t>(rows[i]->TxnId));
    data.push_back(EncodedLinks(*links));
  }
  std::vector<bool> kept = DBRecord::WriteAll(kLinkRecordKind, kLinkRecordType, numbers, data);
  // The joint write answers in its own order, and linked leads back to the caller's: if rows 0 and
  // 2 have links, kept[1] belongs to written[2].
  for (size_t k = 0; k < linked.size(); ++k) written[linked[k]] = kept[k];
  return written;
}

extern "C" LX_EXPORT int32_t LXBMatchAccount(int32_t accountRecNum, int32_t action, int32_t row,
                                             int32_t trans, LXBMatchRowFn each, void* context) {
  return Guarded(LX_HERE, "OLB::error in LXBMatchAccount", kLXBMatchRefused, [&] {
    Session session(accountRecNum);
    // A session that did not open is neither closed nor reported; its destructor still runs.
    int32_t opened = session.Open();
    if (opened < 0) return opened;
    int32_t result = session.Act(action, row, trans);
    // Closes even after a refused action. Rows are reported only when the action succeeded, but
    // also when saving failed, and a closing error then replaces the result: 5 matches with a
    // failed save return the error and not 5.
    int32_t closed = session.Close();
    if (result >= 0) session.Report(each, context);
    return closed < 0 ? closed : result;
  });
}

extern "C" LX_EXPORT int32_t LXBNameAliases(int32_t nameRecNum, int32_t action, const char* text,
                                            LXBAliasFn each, void* context) {
  using OnlineBanking::AliasMgr;
  using OnlineBanking::AliasRefusal;
  // An action other than add or delete falls through to the listing, so it simply lists. A missing
  // text is treated as an empty alias.
  return Guarded(LX_HERE, "OLB::error in LXBNameAliases", kLXBAliasNotWritten, [&] {
    CName name(nameRecNum);
    if (!name.IsValid()) return kLXBAliasNoName;
    Util::TString alias(text ? text : "");
    if (action == kLXBAliasAdd) {
      AliasRefusal why = AliasMgr::CheckNewAlias(alias, nameRecNum);
      // The reason is subtracted from a base code, so reason 2 answers two below the base and the
      // caller can tell the refusals apart.
      if (why != AliasRefusal::kNone) return kLXBAliasRefusedBase - static_cast<int32_t>(why);
      if (!AliasMgr::AddAlias(alias, nameRecNum))
        return kLXBAliasRefusedBase - static_cast<int32_t>(AliasRefusal::kNameLocked);
    } else if (action == kLXBAliasDelete) {
      // An alias may be deleted only through the name it belongs to. The typed text is brought to
      // key form first, because the stored aliases are compared in that form.
      bool ofName = false;
      for (const auto& a : OnlineBanking::AliasesOfName(nameRecNum))
        ofName = ofName || a->GetAliasName() == OnlineBanking::Alias::KeyForm(alias.c_str());
      if (!ofName) return kLXBAliasNotOfName;
      OnlineBanking::Alias(alias, nameRecNum, 0).DeleteFromDisk();
      // Success is judged by looking for the alias again after the delete.
      if (OnlineBanking::Alias::Exists(alias)) return kLXBAliasNotWritten;
    }
    int32_t count = 0;
    // Listed after the change, so the result reflects it; without a receiver the aliases are still
    // counted.
    for (const auto& a : OnlineBanking::AliasesOfName(nameRecNum)) {
      ++count;
      if (each) each(context, a->GetAliasName().c_str());
    }
    return count;
  });
}

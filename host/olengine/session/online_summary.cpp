// The summary of a session run and the import of a response set: what the user is told was
// sent and received, and which host account a statement belongs to.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/utilcore/strings.h"

#include "olengine/session/session_status.h"

namespace {

// An invalid date gives an empty text, which AddStatement takes as a sign to leave the date out. A
// valid one is written month first, so 7 March 2024 reads 03/07/2024.
std::string DateText(const OEDateTime& date) {
  if (!date.IsValid()) return {};
  char text[24];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.GetMonth(), date.GetDay(),
                date.GetYear());
  return text;
}

// Whole units and hundredths are split with integer arithmetic, so nothing is rounded: 123456
// gives "1234.56", and -5 gives "-0.05".
std::string AmountText(int64_t cents) {
  char text[32];
  // The negation is done unsigned because the lowest int64_t has no positive counterpart in that
  // type. The sign is printed separately, since the whole part of -5 cents is 0 and could not
  // carry it.
  uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return text;
}

}  // namespace

// Only the last four characters are shown, so "1234567890" becomes "...7890". A number of four
// characters or fewer is shown whole, which also keeps size() - 4 from wrapping below zero.
std::string OEMessageSetRs::GetMaskedAccount() const {
  if (acctId.size() <= 4) return "..." + acctId;
  return "..." + acctId.substr(acctId.size() - 4);
}

// Finds the host account of a statement by bank, kind and number; the first match in list order
// wins. The answer is 1 whether or not one was found, so a caller has to look at m_account, which
// stays 0 without a match.
short VImportOFXRs::PrepareForSession(const OEString& text) {
  m_source = text.c_str();
  m_account = 0;
  if (!IsStatementData()) return 1;
  std::vector<EBAcctInfo> accounts;
  EBCache::GetAcctInfoList(accounts, 0);
  bool card = m_set->kind == OEMessageSetRs::kCreditCardStatement;
  for (const EBAcctInfo& a : accounts) {
    EBAcctSetupItem item{};
    if (!EBCache::GetAcctSetupItem(a.recordNumber, item)) continue;
    // With m_bid 0 the accounts of every bank are candidates.
    if (m_bid != 0 && item.bid != m_bid) continue;
    // Both sides must be cards or neither: an equal number alone does not tie a card statement to
    // a bank account.
    if ((item.accountType == kEBCreditCard) != card) continue;
    if (Util::FieldText(item.accountNumber) != m_set->acctId) continue;
    std::string routing = Util::FieldText(item.routing);
    // Routing numbers can only rule an account out when both sides have one; a missing one on
    // either side leaves the account number to decide. Cards are not compared by routing.
    if (!card && !routing.empty() && !m_set->bankId.empty() && routing != m_set->bankId) continue;
    m_account = a.recordNumber;
    break;
  }
  return 1;
}

// Here the caller names the account, so nothing is looked up or compared with the statement.
short VImportOFXRs::PrepareForCCSession(const OEString& text1, int account,
                                        const OEString& /*text2*/) {
  m_source = text1.c_str();
  m_account = account;
  return 1;
}

OnlineSummary::OnlineSummary() = default;

// The flag is worked out afresh at each call, so it falls back to false when no account of this
// bank has bill payment enabled.
void OnlineSummary::SetIsBillPayAccountPresent(uint32_t bid, SendQ* /*sendQ*/) {
  std::vector<EBAcctInfo> accounts;
  EBCache::GetAcctInfoList(accounts, 0);
  m_billPayAccount = std::any_of(accounts.begin(), accounts.end(), [bid](const EBAcctInfo& a) {
    return a.bid == bid && a.billPayEnabled;
  });
}

// For a caller without figures from the store: all transactions in the set count as added and none
// as already stored.
void OnlineSummary::AddStatement(const OEMessageSetRs& set) {
  AddStatement(set, static_cast<int32_t>(set.transactions.size()), 0);
}

// Each call counts one statement, but m_accounts takes a masked number only once. Only newly added
// transactions enter the total, so with 3 added and 2 already stored m_transactions grows by 3.
void OnlineSummary::AddStatement(const OEMessageSetRs& set, int32_t added, int32_t alreadyStored) {
  ++m_statements;
  m_transactions += added;
  std::string account = set.GetMaskedAccount();
  if (std::find(m_accounts.begin(), m_accounts.end(), account) == m_accounts.end())
    m_accounts.push_back(account);
  Item item;
  item.heading = std::string(set.kind == OEMessageSetRs::kCreditCardStatement
                                 ? "Credit card statement for account "
                                 : "Statement for account ") +
                 account;
  int32_t n = added;
  // With 0 added and 5 already stored the user reads "No new transactions" and then the line about
  // the 5; "No transactions" is kept for a statement where both are 0.
  item.lines.push_back(n == 0 && alreadyStored == 0 ? std::string("No transactions")
                       : n == 0                     ? std::string("No new transactions")
                       : n == 1                     ? std::string("1 transaction downloaded")
                                : std::to_string(n) + " transactions downloaded");
  if (alreadyStored > 0)
    item.lines.push_back(std::to_string(alreadyStored) +
                         (alreadyStored == 1 ? " transaction was" : " transactions were") +
                         " already in Lorvanix and not added again");
  if (set.narrowedTexts > 0)
    item.lines.push_back(
        std::to_string(set.narrowedTexts) +
        (set.narrowedTexts == 1 ? " payee or memo holds" : " payees or memos hold") +
        " letters that the register cannot show; the downloaded transactions keep them as the "
        "bank sent them, the register shows '?' for them");
  std::string from = DateText(set.dtStart);
  std::string to = DateText(set.dtEnd);
  // The period is named only when both ends are valid dates.
  if (!from.empty() && !to.empty()) item.lines.push_back("From " + from + " to " + to);
  if (set.hasLedgerBalance) {
    std::string line = "Balance " + AmountText(set.ledgerBalanceCents);
    if (!set.curDef.empty()) line += " " + set.curDef;
    std::string asOf = DateText(set.ledgerBalanceDate);
    if (!asOf.empty()) line += " as of " + asOf;
    item.lines.push_back(line);
  }
  m_items.push_back(std::move(item));
}

// Counting in m_otherItems keeps BuildSummary from reporting that the run brought nothing new.
void OnlineSummary::AddItem(const std::string& heading, const std::vector<std::string>& lines) {
  m_items.push_back({heading, lines});
  ++m_otherItems;
}

// A notice is shown but not counted, so a run with nothing but notices can still end as
// kEBStatusNoNewTransactions.
void OnlineSummary::AddNotice(const std::string& heading, const std::string& text) {
  m_items.push_back({heading, {text}});
}

// The count feeds the headline of failed requests and also keeps BuildSummary from changing the
// status.
void OnlineSummary::AddError(const std::string& heading, const std::string& text) {
  m_items.push_back({heading, {text}});
  ++m_errors;
}

// Writes the same content twice, as tags into buffer and as plain lines into text. Returns 0 only
// when there is neither a headline nor an item.
short OnlineSummary::BuildSummary(EBStatus& status, TagBuff& buffer, StretchyString& text) {
  buffer.Reset();
  std::string title = "Online Transmission Summary";
  if (const char* bank = EBCache::MapBIDToBankName(m_bid)) title += std::string(" - ") + bank;
  buffer.PutText(kTagTitle, title.c_str());

  std::vector<std::string> headlines;
  if (m_sessionTime)
    headlines.push_back("Online session of " + OlSession::SessionTimeText(m_sessionTime));
  if (m_statements)
    headlines.push_back("Statements downloaded: " + std::to_string(m_statements) +
                        ", transactions: " + std::to_string(m_transactions));
  if (m_errors) headlines.push_back("Requests that failed: " + std::to_string(m_errors));
  int32_t alerts = m_paymentAlerts + m_transferAlerts + m_payeeAlerts;
  if (alerts)
    headlines.push_back("New alerts in the inbox: " + std::to_string(alerts) + " (payments " +
                        std::to_string(m_paymentAlerts) + ", transfers " +
                        std::to_string(m_transferAlerts) + ", payees " +
                        std::to_string(m_payeeAlerts) + ")");

  std::string out;
  for (const std::string& line : headlines) {
    buffer.PutText(kTagHeadline, line.c_str());
    out += line + "\r\n";
  }
  for (const Item& item : m_items) {
    buffer.PutText(kTagHeading, item.heading.c_str());
    out += "\r\n     " + item.heading;
    for (const std::string& line : item.lines) {
      buffer.PutText(kTagLine, line.c_str());
      out += "\r\n     " + line;
    }
    // An empty heading closes the item, so a reader of the tags can tell where its lines end.
    buffer.PutText(kTagHeading, "");
    out += "\r\n";
  }
  m_text = out;
  text = out.c_str();
  // Only an Ok status is changed, so an earlier failure survives. A run whose statements held
  // nothing but stored transactions has m_transactions 0 and ends here as having brought nothing
  // new.
  if (status == kEBStatusOk && m_transactions == 0 && m_otherItems == 0 && m_errors == 0 &&
      alerts == 0)
    status = kEBStatusNoNewTransactions;
  return m_items.empty() && headlines.empty() ? 0 : 1;
}

// The status is a copy, so what BuildSummary makes of it does not reach the caller. The summary is
// itself the tag buffer that gets filled, and the UI is then handed that same object.
void OnlineSummary::ShowSummary(EBStatus status) {
  StretchyString text;
  if (!BuildSummary(status, *this, text)) return;
  if (AppUI* ui = GetEngineGlobals().ui) {
    ui->ShowSummary(this);
  } else {
    // Without a UI set in the engine's globals, a temporary one shows the summary.
    AppUI own;
    own.ShowSummary(this);
  }
}

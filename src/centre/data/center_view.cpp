// The centre as its front end shows it, for the console: the data loaded as the centre loads it
// when it opens (optionally moved to a named bank, as the front end's choice of institution
// does), handed out table by table. Nothing is written to the company file.
#include "centre/data/center_view.h"

#include <cstdint>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/cell_format.h"
#include "base/boundary.h"
#include "centre/data/center_data_provider.h"
#include "lxonline/entry_points.h"

namespace {

std::string Amount(const BalType& amount) {
  // A blank amount (no amount at all) shows nothing; zero shows as zero.
  return (amount.GetFlags() & kBalEmpty) ? std::string() : OLBFormatMoney(amount, false).c_str();
}

std::string Date(DateType32 date) { return OLBFormatDate(date).c_str(); }

std::string Number(int64_t n) { return std::to_string(n); }

// Strips only the space character, at both ends; a tab or a line break stays. The centre's labels
// and status texts end in blanks that a console cell doesn't want.
std::string Trimmed(const Util::TString& text) {
  std::string s = text.c_str();
  size_t start = s.find_first_not_of(' ');
  size_t end = s.find_last_not_of(' ');
  // A text that is empty or all blanks has no first non-blank, and substr from npos would throw,
  // so it's answered apart. For "  ab " start is 2 and end is 3, which keeps 2 characters.
  return start == std::string::npos ? std::string() : s.substr(start, end - start + 1);
}

// Passes each table row to the caller's callback as an array of C strings. It keeps the callback
// and its context without owning them, so it mustn't outlive the call that supplied them.
class Rows {
 public:
  Rows(LXBCentreRowProc proc, void* context) : m_proc(proc), m_context(context) {}
  void Add(const char* table, const std::vector<std::string>& cells) const {
    // Without a callback the rows are dropped quietly; the loads and their result code are the
    // same.
    if (!m_proc) return;
    std::vector<const char*> texts;
    texts.reserve(cells.size());
    // The loop variable has to be a reference: c_str() of a copy would dangle after its turn. The
    // pointers hold only until Add returns, so a callback copies whatever it wants to keep.
    for (const std::string& c : cells) texts.push_back(c.c_str());
    m_proc(m_context, table, static_cast<int32_t>(texts.size()), texts.data());
  }

 private:
  LXBCentreRowProc m_proc;
  void* m_context;
};

// The loads of the centre's opening, in their order, stopping at the first failure.
long LoadCentre(COLBCenterDataProvider& provider, COLBCenterData& data, bool accounts) {
  // r carries the first non-zero code to the end, since each later load runs only while it is 0.
  // With accounts false the three account loads are left out and those already in data stay.
  long r = provider.LoadOnlineBanks(data);
  const CenterDataProviderHooks& hooks = COLBCenterDataProvider::GetHooks();
  // The hook may be unset, so it's tested before it's called.
  if (r == 0 && accounts && hooks.hasFdpBanks && hooks.hasFdpBanks())
    r = provider.LoadIdxAccounts(data);
  if (r == 0 && accounts) r = provider.LoadOnlineAccounts(data);
  if (r == 0 && accounts) r = provider.LoadBillPayAccounts(data);
  if (r == 0) r = provider.LoadInbox(data);
  if (r == 0) r = provider.LoadOutbox(data);
  // Reached after a failure too, as no load returns early; the flag never stays up behind a failed
  // load.
  provider.SetLoadingFlag(false);
  return r;
}

void ShowCentre(const COLBCenterData& data, const Rows& rows) {
  std::vector<COLBOnlineAccountItem> accounts;
  data.GetOnlineAccounts(accounts);
  for (const COLBOnlineAccountItem& a : accounts) {
    // A change of institution doesn't load the accounts again, so the choice is applied here, by
    // leaving out accounts of other banks. CompareStrings gives 0 for a match.
    if (Util::CompareStrings(a.BankName, data.GetSelectedFIName(), 0) != 0) continue;
    rows.Add("account", {a.AccountName.c_str(), a.AccountType.c_str(), Amount(a.OnlineBalance),
                         Date(a.LastUpdatedDate), Amount(a.LXAccountBalance),
                         Number(a.ToReviewCount), a.Download ? "yes" : "no"});
  }
  const auto* inbox = data.GetInboxSummaryCollection();
  for (const COLBInboxSummaryItem& line : inbox->Records()) {
    // Only statement lines show balances. The others pass empty cells in their place, so that the
    // payment text remains the fifth cell.
    bool account = line.InboxItemType == kInboxAccountStatement;
    rows.Add("inbox", {Trimmed(line.AccountName), Number(line.NoOfUnmatchedTxns),
                       account ? Amount(line.OnlineBalance) : "",
                       account ? Amount(line.LXBalance) : "", Trimmed(line.PaymentInfo)});
  }
  // Messages, inquiry answers and alerts share one table of three cells; the first cell tells them
  // apart.
  std::vector<COLBMessageInboxItem> messages;
  data.GetInboxMessageItems(messages);
  for (const COLBMessageInboxItem& m : messages)
    rows.Add("received", {"message", Date(m.Date), Trimmed(m.Subject)});
  std::vector<COLBPIResponseInboxItem> responses;
  data.GetPIResponseItems(responses);
  for (const COLBPIResponseInboxItem& m : responses)
    rows.Add("received", {"inquiry answer", Date(m.Date), Trimmed(m.Subject)});
  std::vector<COLBAlertInboxItem*> alerts;
  data.GetAlertItems(alerts);
  for (const COLBAlertInboxItem* a : alerts)
    rows.Add("received", {"alert", Date(a->CreationDate), Trimmed(a->Subject)});

  const auto* outbox = data.GetOutboxSummaryCollection();
  for (const COLBOutboxSummaryItem& line : outbox->Records()) {
    // This goes by the numeric order of the kinds: one numbered above kOutboxBillPayment shows no
    // total, whatever its line holds. Renumbering the kinds changes what is shown here.
    bool amounts = line.OutboxItemType <= kOutboxBillPayment;
    rows.Add("outbox", {Trimmed(line.TransactionTypeName), Number(line.NoToSend),
                        Number(line.TotalCount), amounts ? Amount(line.TotalAmount) : ""});
  }
  auto send = [](uint8_t flag) { return std::string(flag ? "yes" : "no"); };
  std::vector<COLBPaymentOutboxItem*> payments;
  data.GetOnlinePaymentItems(payments);
  for (const COLBPaymentOutboxItem* p : payments)
    rows.Add("to send", {"online check", Date(p->DeliveryDate), p->PayeeName.c_str(),
                         Amount(p->Amount), send(p->ToBeSent)});
  // The same vector takes the second list, so the getter has to replace its contents: online
  // checks left in it would appear again as bill payments.
  data.GetBillPaymentItems(payments);
  for (const COLBPaymentOutboxItem* p : payments)
    rows.Add("to send", {"bill payment", Date(p->DeliveryDate), p->PayeeName.c_str(),
                         Amount(p->Amount), send(p->ToBeSent)});
  std::vector<COLBTransferOutboxItem*> transfers;
  data.GetTransferItems(transfers);
  // Both account names share the cell where payments have their payee, as in "Checking to
  // Savings", which keeps the amount fourth and the mark fifth.
  for (const COLBTransferOutboxItem* t : transfers)
    rows.Add("to send", {"transfer", Date(t->TransferDate),
                         std::string(t->FromAccntName.c_str()) + " to " + t->ToAccntName.c_str(),
                         Amount(t->Amount), send(t->ToBeSent)});
  std::vector<COLBMessageOutboxItem> outgoing;
  data.GetOutboxMessageItems(outgoing);
  // A message has no amount; the empty fourth cell keeps its mark in the fifth, as in the other
  // rows of this table.
  for (const COLBMessageOutboxItem& m : outgoing)
    rows.Add("to send",
             {"message", Date(m.DeliveryDate), Trimmed(m.Subject), "", send(m.ToBeSent)});
  std::vector<COLBInquiryOutboxItem> inquiries;
  data.GetPaymentInquiryItems(inquiries);
  for (const COLBInquiryOutboxItem& q : inquiries)
    rows.Add("to send", {"inquiry message", Date(q.DeliveryDate), q.PayeeName.c_str(),
                         Amount(q.Amount), send(q.ToBeSent)});
  // Inquiries about a payment follow the inquiry messages under a name of their own, although the
  // outbox's summary counts both in a single line.
  std::vector<COLBInquiryOutboxItem*> marked;
  data.GetPITransactionItems(marked);
  for (const COLBInquiryOutboxItem* q : marked)
    rows.Add("to send", {"payment inquiry", Date(q->DeliveryDate), q->PayeeName.c_str(),
                         Amount(q->Amount), send(q->ToBeSent)});
  data.GetPaymentCancellationItems(marked);
  for (const COLBInquiryOutboxItem* q : marked)
    rows.Add("to send", {"payment cancellation", Date(q->DeliveryDate), q->PayeeName.c_str(),
                         Amount(q->Amount), send(q->ToBeSent)});
}

long ShowHistories(COLBCenterDataProvider& provider, COLBCenterData& data, const Rows& rows) {
  // Both histories are built before the first row goes out, so a failure in either one shows no
  // history rows at all.
  long r = provider.BuildTransactionHistoryForPICreation(data);
  if (r == 0) r = provider.BuildTransactionHistoryForPCCreation(data);
  if (r != 0) return r;
  for (const auto& line : data.GetSentTransactionCollection()->Records())
    rows.Add("inquire", {Date(line->DeliveryDate), line->PayeeName.c_str(), Amount(line->Amount),
                         Trimmed(line->HaveInquired)});
  // The status cell is the same field as in the inquiry rows, but here it holds the cancellation's
  // status.
  for (const auto& line : data.GetSentNotDeliveredCollection()->Records())
    rows.Add("cancel", {Date(line->DeliveryDate), line->PayeeName.c_str(), Amount(line->Amount),
                        Trimmed(line->HaveInquired)});
  return 0;
}

}  // namespace

int32_t LoadCentreData(COLBCenterData& data, COLBCenterDataProvider& provider,
                       const char* bankName) {
  std::string wanted = bankName ? bankName : "";
  // Tested before anything is loaded. The longest name accepted has kCentreBankNameSize - 1
  // characters; BuildHistory holds the selected name to the same limit.
  if (wanted.size() >= kCentreBankNameSize) return kCentreBankNameTooLong;
  long r = LoadCentre(provider, data, true);
  // A null and an empty bankName both end here, on the institution the first loads selected.
  if (r != 0 || wanted.empty()) return static_cast<int32_t>(r);
  COLBOnlineBankItem bank;
  // The lookup needs the list of banks, so it can only follow the first pass.
  if (data.FindOnlineBank(wanted.c_str(), bank) != 0) return kLXBCentreUnknownBank;
  // The bank asked for is already the selected one, and a second pass would only repeat the loads.
  if (Util::CompareStrings(bank.BankName, data.GetSelectedFIName(), 0) == 0) return 0;
  // The front end's choice of another institution: its banks, inbox and outbox again.
  data.SetSelectedFIName(bank.BankName);
  // The first pass lowered the flag at its end; it's raised again for the second, which lowers it
  // in turn.
  provider.SetLoadingFlag(true);
  return static_cast<int32_t>(LoadCentre(provider, data, false));
}

int32_t LoadCentreDocumentData(COLBCenterData& data, const char* bankName) {
  COLBCenterDataProvider provider;
  int32_t r = LoadCentreData(data, provider, bankName);
  // Each step runs only after a 0, so a failed inquiry history leaves the cancellation history
  // unbuilt.
  if (r == 0) r = static_cast<int32_t>(provider.BuildTransactionHistoryForPICreation(data));
  if (r == 0) r = static_cast<int32_t>(provider.BuildTransactionHistoryForPCCreation(data));
  return r;
}

int32_t LXBCentreView(const char* bankName, int32_t kind, LXBCentreRowProc proc, void* context) {
  return Guarded(LX_HERE, "OLB::LXBCentreView", int32_t{-1}, [&]() -> int32_t {
    COLBCenterData data;
    COLBCenterDataProvider provider;
    int32_t r = LoadCentreData(data, provider, bankName);
    // Rows start only after every load has succeeded; on a failure the callback is never called.
    if (r != 0) return r;
    Rows rows(proc, context);
    const Util::TString& selected = data.GetSelectedFIName();
    // The banks come first for either kind of view, with "yes" in the third cell of the selected
    // one.
    for (const COLBOnlineBankItem& b : data.GetOnlineBankCollection()->Records())
      rows.Add("bank", {b.BankName.c_str(), b.ServiceType.c_str(),
                        Util::CompareStrings(b.BankName, selected, 0) == 0 ? "yes" : ""});
    // Any kind other than the history shows the centre itself; an unknown value isn't refused.
    if (kind == kLXBCentreViewHistory)
      return static_cast<int32_t>(ShowHistories(provider, data, rows));
    ShowCentre(data, rows);
    return 0;
  });
}

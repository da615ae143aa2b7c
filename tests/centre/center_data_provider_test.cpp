// The centre's data provider over the loopback bank of the going-online tests: the banks with
// their service types and the selected one, the two account passes and the selection they
// move, the outbox summary lines, the inbox and outbox of the selected bank, the histories of
// sent bill payments, and the view the console shows, which changes nothing.
#include "centre/data/center_data_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/instructions.h"
#include "host/preflib.h"
#include "host/utilcore/strings.h"

#include "connect/connect_test_support.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"

namespace {

using ConnectTest::kBank;
using ConnectTest::kBid;
using ConnectTest::kOtherBank;

// The provider's hooks are shared by all providers, so they are saved before each test and put
// back after it. A test may then replace one without affecting the next.
class CenterDataProviderTest : public ConnectTest::Fixture {
 protected:
  void SetUp() override {
    ConnectTest::Fixture::SetUp();
    hooks_ = COLBCenterDataProvider::GetHooks();
  }
  void TearDown() override {
    COLBCenterDataProvider::SetHooks(hooks_);
    ConnectTest::Fixture::TearDown();
  }

  static void Mode(int32_t mode) { PrefGetPrefHandle()->SetBankFeedsMode(mode); }

  // The engine's instruction of a sent payment, with its stop-payment (0x04) and inquiry (0x20)
  // bits.
  static void Instruction(const TargType& target, uint16_t bits) {
    // The register id ties the instruction to its payment. This is how the outbox and the
    // histories find the marks of a sent payment.
    BpPayment payment;
    payment.SetTxRegisterIDFrom(target.GetThisTarg());
    payment.SetAccountFrom(target.GetAccnt());
    payment.SetTxType(bits);
    payment.SetDueDate(OEDateTime(2027, 3, 10));
    VEBBillPay store(nullptr);
    ASSERT_EQ(store.Put(&payment), 1);
  }

  // Records a payment that has already gone to the bank. The amount is given as positive cents and
  // drawn from the account as a negative line; with 0 cents the history lists it as cancelled.
  TargType SentPayment(int32_t account, int32_t view, int64_t cents, DateType32 date) {
    return Record(view, date, {Line(account, -cents, date, kOnlineStateSent, payee_)});
  }

  static std::string Selected(const COLBCenterData& data) {
    return data.GetSelectedFIName().c_str();
  }

  CenterDataProviderHooks hooks_;
};

template <class Record>
std::vector<uint32_t> Kinds(const std::vector<Record>& records) {
  // Keeps the order of the records, because the tests compare the order of the summary lines too.
  std::vector<uint32_t> kinds;
  for (const Record& r : records) kinds.push_back(r.OutboxItemType);
  return kinds;
}

}  // namespace

TEST(CentreServiceTypeTest, WebConnectFirstThenTheNumbersOfAccounts) {
  struct Case {
    bool wc;
    bool ewc;
    bool info;
    int32_t banking;
    int32_t billPay;
    const char* type;
  };
  // Web connect wins over the rest, then EWC, and without bank information the type stays empty.
  // After that the numbers decide: B needs two banking accounts and P one that pays bills, so 2
  // and 0 give "BM", 1 and 1 give "PM", and 2 and 3 give "BPM".
  const Case kCases[] = {{true, true, true, 3, 1, "WC"},    {false, true, true, 3, 1, "EWC"},
                         {false, false, true, 1, 0, "M"},   {false, false, true, 0, 0, "M"},
                         {false, false, true, 2, 0, "BM"},  {false, false, true, 1, 1, "PM"},
                         {false, false, true, 2, 3, "BPM"}, {false, false, false, 2, 3, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(CentreServiceType(c.wc, c.ewc, c.info, c.banking, c.billPay), c.type);
  }
}

// The previous choice stays while its bank has online accounts, else the last bank is taken;
// on a first load outside advanced mode the passes move it to the bank of the first account in
// type order, then bank name.
TEST_F(CenterDataProviderTest, BanksAndPassesSelectAnInstitution) {
  // With a second bank linked there is a real choice between two institutions.
  LinkOtherBank();
  struct Case {
    const char* previous;
    int32_t mode;
    bool cardsAtTestBank;  // the test bank's accounts made credit cards
    const char* afterBanks;
    const char* afterPasses;
  };
  // In the last case the previous choice survives loading the banks, but the test bank has only
  // credit cards (3), so the passes move on to the other bank's account of type Bank (1). In mode
  // 2 the passes leave the selection as it was.
  const Case kCases[] = {
      {"", 0, false, kOtherBank, kBank},
      {"", 0, true, kOtherBank, kOtherBank},  // Bank (1) before Credit Card (3), whatever names
      // Kept as the previous choice spelled it; the bank's record is the one selected.
      {"other bank", 2, false, "other bank", "other bank"},
      {"Gone Bank", 2, false, kOtherBank, kOtherBank},
      {kBank, 1, true, kBank, kOtherBank},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.previous) + " mode " + std::to_string(c.mode));
    Mode(c.mode);
    // The types are saved in the company and outlast a case, so each case sets them both ways.
    for (int32_t account : {checking_, savings_}) {
      CAccnt a(account);
      a.SetType(c.cardsAtTestBank ? kAccntTypeCreditCard : kAccntTypeBank);
      ASSERT_TRUE(a.Save());
    }
    // New objects for each case make every load a first load, the one on which the passes may move
    // the selection.
    COLBCenterData data;
    COLBCenterDataProvider provider;
    // The previous choice must be in place before the banks are loaded, as that step decides
    // whether to keep it. The two account passes come after it and work on the banks it found.
    data.SetSelectedFIName(c.previous);
    ASSERT_EQ(provider.LoadOnlineBanks(data), 0);
    EXPECT_EQ(Selected(data), c.afterBanks);
    ASSERT_EQ(provider.LoadOnlineAccounts(data), 0);
    ASSERT_EQ(provider.LoadBillPayAccounts(data), 0);
    EXPECT_EQ(Selected(data), c.afterPasses);
    COLBOnlineBankItem bank;
    // The bank is found whatever the case of the name: "other bank" leads to the record of the
    // other bank.
    ASSERT_EQ(data.FindOnlineBank(c.afterPasses, bank), 0);
    EXPECT_EQ(bank.IsSelected, 1);
    EXPECT_EQ(provider.GetServiceType().c_str(), std::string(bank.ServiceType.c_str()));
    // IsSelected is 0 or 1, so the sum counts the selected banks. When the passes move the
    // selection, the former bank has to lose its mark.
    int selected = 0;
    for (const COLBOnlineBankItem& b : data.GetOnlineBankCollection()->Records())
      selected += b.IsSelected;
    EXPECT_EQ(selected, 1);
  }
}

TEST_F(CenterDataProviderTest, OneBankIsAlwaysSelectedWithItsServiceType) {
  COLBCenterData data;
  COLBCenterDataProvider provider;
  // The name belongs to no bank, so the selection falls to the only one there is.
  data.SetSelectedFIName("Somewhere Else");
  ASSERT_EQ(provider.LoadOnlineBanks(data), 0);
  EXPECT_EQ(Selected(data), kBank);
  // Two banking accounts, one paying bills.
  EXPECT_STREQ(provider.GetServiceType().c_str(), "BPM");
}

// An account both passes reach keeps the banking pass's bank id and bank-feeds values; the
// bill-payment pass adds only whether it pays bills.
TEST_F(CenterDataProviderTest, BillPaymentPassKeepsBankIdAndBankFeedsValues) {
  // Works on a copy of the saved hooks and replaces a single one; the others go on as before.
  CenterDataProviderHooks hooks = hooks_;
  hooks.hasFdpBanks = [] { return true; };
  COLBCenterDataProvider::SetHooks(hooks);
  COLBCenterData data;
  COLBCenterDataProvider provider;
  // The feed record is matched to the account by its record number. It must be in the data before
  // the banking pass runs, because that pass takes the balance, date and review count from it.
  COLBIdxAccountItem feed;
  feed.coaRecNum = checking_;
  feed.balance = BalType::FromCents(12345);
  feed.lastTransactionDate = DateType32(2, 27, 2027);
  feed.numTxnsToReview = 7;
  ASSERT_EQ(data.AddOrUpdateIdxAccount(feed), 0);
  ASSERT_EQ(provider.LoadOnlineBanks(data), 0);
  ASSERT_EQ(provider.LoadOnlineAccounts(data), 0);
  ASSERT_EQ(provider.LoadBillPayAccounts(data), 0);
  std::vector<COLBOnlineAccountItem> accounts;
  data.GetOnlineAccounts(accounts);
  // Both passes reach the checking account, yet it has one record: the second pass updates what
  // the first one added.
  ASSERT_EQ(accounts.size(), 2u);
  const COLBOnlineAccountItem& checking = accounts[0];
  EXPECT_EQ(checking.RecNum, checking_);
  EXPECT_EQ(checking.BankID, kBid);
  EXPECT_EQ(checking.OnlineBalance, BalType::FromCents(12345));
  EXPECT_EQ(checking.LastUpdatedDate, DateType32(2, 27, 2027));
  EXPECT_EQ(checking.ToReviewCount, 7u);
  EXPECT_EQ(checking.BillPaymentEnabled, 1);
  EXPECT_STREQ(checking.AccountType.c_str(), "Bank");
  EXPECT_EQ(checking.TypeOrder, 1);
  EXPECT_STREQ(checking.BankName.c_str(), kBank);
  // The savings account has a record of its own with the same bank id, though no feed record was
  // given for it.
  EXPECT_EQ(accounts[1].RecNum, savings_);
  EXPECT_EQ(accounts[1].BankID, kBid);
}

TEST_F(CenterDataProviderTest, ABankNameOf64CharactersIsRefused) {
  Mode(2);  // no selection moved by the passes, which would answer 0
  // 64 characters is the shortest length shown to be refused. Loading the banks and selecting by
  // this name still work; the refusal comes from the steps after that.
  const std::string longName(64, 'L');
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19509, longName.c_str(), true)),
            kUnknownBankHandle);
  CAccnt account;
  account.SetName("Long Checking");
  account.SetType(kAccntTypeBank);
  ASSERT_TRUE(account.Save());
  ASSERT_EQ(LXBLinkAccountOnlineEx(account.GetRecNum(), longName.c_str(), "121000248", "7777", 1),
            0);
  COLBCenterData data;
  COLBCenterDataProvider provider;
  data.SetSelectedFIName(longName.c_str());
  ASSERT_EQ(provider.LoadOnlineBanks(data), 0);
  ASSERT_EQ(Selected(data), longName);
  // The error goes back to the caller, and the account at this bank is not added to the data.
  EXPECT_EQ(provider.LoadOnlineAccounts(data), kCentreBankNameTooLong);
  std::vector<COLBOnlineAccountItem> accounts;
  data.GetOnlineAccounts(accounts);
  for (const COLBOnlineAccountItem& a : accounts)
    EXPECT_STRNE(a.AccountName.c_str(), "Long Checking");
  // Inbox, outbox and history refuse the name with the same code, and the history leaves no
  // payments behind.
  EXPECT_EQ(provider.LoadInbox(data), kCentreBankNameTooLong);
  EXPECT_EQ(provider.LoadOutbox(data), kCentreBankNameTooLong);
  EXPECT_EQ(provider.BuildTransactionHistoryForPICreation(data), kCentreBankNameTooLong);
  EXPECT_TRUE(data.GetSentTransactionCollection()->Records().empty());
}

TEST_F(CenterDataProviderTest, SummaryLinesCountMarkedItemsAndTotalTheirAmounts) {
  COLBCenterData data;
  COLBCenterDataProvider provider;
  struct Payment {
    int64_t cents;
    uint8_t marked;
  };
  // The ids run on across all kinds, so no two items of this test share one.
  uint32_t id = 1;
  // Expected total: the first two are marked, and -1000 counts by its size, so 1000 + 2000 = 3000.
  // The third is counted among the 3 items but adds nothing to the amount.
  for (const Payment& p : {Payment{-1000, 1}, Payment{2000, 1}, Payment{500, 0}}) {
    auto bill = std::make_unique<COLBPaymentOutboxItem>(kOutboxBillPayment);
    bill->ItemID = id++;
    bill->Amount = BalType::FromCents(p.cents);
    bill->ToBeSent = p.marked;
    data.AddOrUpdateBillPayment(std::move(bill));
  }
  // Kind 5 counts both inquiry collections: two queued messages, one payment with an inquiry.
  for (uint8_t marked : {1, 0}) {
    COLBInquiryOutboxItem message(kOutboxPaymentInquiry);
    message.ItemID = id++;
    message.Amount = BalType::FromCents(300);
    message.ToBeSent = marked;
    data.AddOrUpdatePaymentInquiry(message);
  }
  // ToBeSent is not set here, and the item still counts as marked. With the one marked message of
  // 300 the line has 2 to send out of 3 and a total of 300 + 450 = 750.
  auto withInquiry = std::make_unique<COLBInquiryOutboxItem>(kOutboxPaymentInquiry);
  withInquiry->ItemID = id++;
  withInquiry->Amount = BalType::FromCents(-450);
  data.AddOrUpdatePITransaction(std::move(withInquiry));
  COLBMessageOutboxItem message;
  message.ItemID = id++;
  data.AddOrUpdateOutboxMessage(message);

  // The lines are added in the order of these calls, which is the order the expected table relies
  // on.
  ASSERT_EQ(provider.UpdateOutboxSummaryForBillPayments(data), 0);
  ASSERT_EQ(provider.UpdateOutboxSummaryForPaymentInquiries(data), 0);
  ASSERT_EQ(provider.UpdateOutboxSummaryForMessages(data), 0);
  ASSERT_EQ(provider.UpdateOutboxSummaryForTransfers(data), 0);
  const auto& lines = data.GetOutboxSummaryCollection()->Records();
  ASSERT_EQ(lines.size(), 4u);
  struct Expected {
    uint32_t kind;
    const char* caption;
    uint32_t toSend;
    uint32_t count;
    int64_t total;  // -1: blank
  };
  // Messages never show a total, and transfers have none here because there are no items. The
  // expected captions begin with a blank and end with the number of all items, not just the marked
  // ones.
  const Expected kLines[] = {{kOutboxBillPayment, " Bill Payments (3)", 2, 3, 3000},
                             {kOutboxPaymentInquiry, " Payment Inquiries (3)", 2, 3, 750},
                             {kOutboxMessage, " Messages (1)", 1, 1, -1},
                             {kOutboxTransfer, " Transfers (0)", 0, 0, -1}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(kLines[i].caption);
    EXPECT_EQ(lines[i].OutboxItemType, kLines[i].kind);
    EXPECT_STREQ(lines[i].TransactionTypeName.c_str(), kLines[i].caption);
    EXPECT_EQ(lines[i].NoToSend, kLines[i].toSend);
    EXPECT_EQ(lines[i].TotalCount, kLines[i].count);
    if (kLines[i].total < 0) {
      // A blank total is told by its flag, since a plain comparison with 0 would not show whether
      // the amount is blank.
      EXPECT_TRUE(lines[i].TotalAmount.GetFlags() & kBalEmpty);
    } else {
      EXPECT_EQ(lines[i].TotalAmount, BalType::FromCents(kLines[i].total));
    }
  }
  // A line is recomputed in place.
  ASSERT_EQ(data.SetBillPaymentToBeSent(0, 1), 0);
  // The first payment has just lost its mark, so the total drops from 3000 to 2000 while the
  // number of lines stays at 4.
  ASSERT_EQ(provider.UpdateOutboxSummaryForBillPayments(data), 0);
  EXPECT_EQ(data.GetOutboxSummaryCollection()->Records().size(), 4u);
  EXPECT_EQ(data.GetOutboxSummaryCollection()->Records()[0].TotalAmount, BalType::FromCents(2000));
}

// The loopback bank pays bills and has two banking accounts: its inbox has an account line per
// account and a line per kind of reply, its outbox what waits of every kind.
TEST_F(CenterDataProviderTest, InboxAndOutboxOfTheSelectedBank) {
  LinkOtherBank();
  DateType32 due(3, 15, 2027);
  // Three items wait at this bank, one for each collection: an online bill payment, a bill-payment
  // check to send, and a transfer.
  TargType bill = Payment(1200, due);
  TargType check =
      Record(kViewBillPayment, due, {Line(checking_, -800, due, kOnlineStateToSend, payee_)});
  TargType transfer = Transfer(500);
  SentPayment(checking_, kViewOnlineBillPayment, 999, due);  // sent: not in the outbox
  // Takes the other bank's first account. A payment waiting there must not show up in this bank's
  // outbox.
  int32_t other = EBCache::GetNthAcctNumForBank(0, kOtherBank);
  ASSERT_GT(other, 0);
  Record(kViewOnlineBillPayment, due,
         {Line(other, -777, due, kOnlineStateToSend, payee_)});  // another bank's
  // A stop and an inquiry asked for one sent payment: one record in each collection.
  TargType stopped = SentPayment(checking_, kViewOnlineBillPayment, 4200, DateType32(3, 1, 2027));
  // 0x24 is 0x04 and 0x20 together, a stop and an inquiry, so the payment belongs to both
  // collections.
  Instruction(stopped, 0x24);
  // Outside the year back and the month ahead: not listed whatever its marks.
  TargType old = SentPayment(checking_, kViewOnlineBillPayment, 100, DateType32(2, 1, 2026));
  Instruction(old, 0x24);

  COLBCenterData data;
  COLBCenterDataProvider provider;
  data.SetSelectedFIName(kBank);
  Mode(2);
  // The banks come first: this step sets the service type on which the inbox and outbox loads
  // depend.
  ASSERT_EQ(provider.LoadOnlineBanks(data), 0);
  ASSERT_STREQ(provider.GetServiceType().c_str(), "BPM");
  ASSERT_EQ(provider.LoadInbox(data), 0);
  ASSERT_EQ(provider.LoadOutbox(data), 0);

  // Number and name are joined without a separator; the blank in "1 Checking" is part of the name
  // the line carries.
  std::vector<std::string> inbox;
  for (const COLBInboxSummaryItem& line : data.GetInboxSummaryCollection()->Records())
    inbox.push_back(std::to_string(line.InboxItemType) + line.AccountName.c_str());
  EXPECT_EQ(inbox, (std::vector<std::string>{"1 Checking", "1 Savings", "2 Messages Received",
                                             "3 Payment Inquiry Responses", "4 Alerts"}));
  // The lines do not come in numerical order: kind 3 stands before kind 2.
  EXPECT_EQ(Kinds(data.GetOutboxSummaryCollection()->Records()),
            (std::vector<uint32_t>{1, 3, 2, 4, 5, 6}));

  std::vector<COLBPaymentOutboxItem*> payments;
  data.GetBillPaymentItems(payments);
  // One item is left although more payments were recorded: the sent one and the other bank's are
  // not listed.
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0]->ItemID, bill.GetThisTarg());
  EXPECT_STREQ(payments[0]->PayeeName.c_str(), "Power Company");
  EXPECT_EQ(payments[0]->Amount, BalType::FromCents(1200));
  EXPECT_EQ(payments[0]->DeliveryDate, due);
  // The vector still holds the item from before. A size of 1 afterwards means the call replaces
  // the contents and does not add to them.
  data.GetOnlinePaymentItems(payments);
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0]->ItemID, check.GetThisTarg());
  std::vector<COLBTransferOutboxItem*> transfers;
  data.GetTransferItems(transfers);
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0]->ItemID, transfer.GetThisTarg());
  EXPECT_STREQ(transfers[0]->FromAccntName.c_str(), "Checking");
  EXPECT_STREQ(transfers[0]->ToAccntName.c_str(), "Savings");
  // The same payment comes back from both collections. The old one with the same bits appears in
  // neither, because its date lies outside the period.
  std::vector<COLBInquiryOutboxItem*> marked;
  data.GetPaymentCancellationItems(marked);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0]->ItemID, stopped.GetThisTarg());
  data.GetPITransactionItems(marked);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0]->ItemID, stopped.GetThisTarg());

  // A mark the front end cleared is set again by the next load.
  ASSERT_EQ(data.SetBillPaymentToBeSent(0, bill.GetThisTarg()), 0);
  // Loading again updates the record that is there. The payment is still listed once, and its mark
  // is back to 1.
  ASSERT_EQ(provider.LoadOutbox(data), 0);
  data.GetBillPaymentItems(payments);
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0]->ToBeSent, 1);
}

TEST_F(CenterDataProviderTest, NoServiceTypeLoadsNothing) {
  // A payment is waiting, so an empty outbox below means that nothing was loaded, not that there
  // was nothing to load.
  Payment(1200, DateType32(3, 15, 2027));
  // The order matters: the first case needs the accounts linked, and the second unlinks them for
  // good.
  for (const char* type : {"EWC", ""}) {
    SCOPED_TRACE(type);
    COLBCenterData data;
    COLBCenterDataProvider provider;
    data.SetSelectedFIName(kBank);
    if (*type) {
      // The provider account id marks the account as served through the bank-feeds provider.
      EBAcctSetupItem item{};
      ASSERT_TRUE(EBCache::GetAcctSetupItem(checking_, item));
      Util::CopyToField(item.providerAccountId, "P-1");
      EBCache::AddAcctInfo(item);
    } else {
      // With both accounts unlinked the bank has no online accounts left, and no service type can
      // be worked out.
      ASSERT_EQ(LXBUnlinkAccountOnline(checking_), 0);
      ASSERT_EQ(LXBUnlinkAccountOnline(savings_), 0);
    }
    ASSERT_EQ(provider.LoadOnlineBanks(data), 0);
    EXPECT_STREQ(provider.GetServiceType().c_str(), type);
    // Having nothing to load is not an error, so both calls answer 0.
    ASSERT_EQ(provider.LoadInbox(data), 0);
    ASSERT_EQ(provider.LoadOutbox(data), 0);
    EXPECT_TRUE(data.GetInboxSummaryCollection()->Records().empty());
    EXPECT_TRUE(data.GetOutboxSummaryCollection()->Records().empty());
    EXPECT_TRUE(data.GetBillPaymentCollection()->Records().empty());
  }
}

TEST_F(CenterDataProviderTest, HistoriesListTheSentBillPaymentsOfTheBank) {
  LinkOtherBank();
  DateType32 due(2, 20, 2027);
  // The first four payments differ only in their marks and amount: none, an inquiry (0x20), a stop
  // (0x04), and an amount of 0. All four belong in both histories.
  TargType plain = SentPayment(checking_, kViewOnlineBillPayment, 1000, due);
  TargType inquired = SentPayment(checking_, kViewOnlineBillPayment, 2000, due);
  Instruction(inquired, 0x20);
  TargType stopped = SentPayment(checking_, kViewOnlineBillPayment, 3000, due);
  Instruction(stopped, 0x04);
  TargType cancelled = SentPayment(checking_, kViewOnlineBillPayment, 0, due);
  Payment(4000, due);  // not sent yet
  // The last three payments must stay out: one has not been sent, one is a transfer, and one
  // belongs to the other bank.
  SentPayment(checking_, kViewTransfer, 5000, due);
  int32_t other = EBCache::GetNthAcctNumForBank(0, kOtherBank);
  ASSERT_GT(other, 0);
  SentPayment(other, kViewOnlineBillPayment, 6000, due);

  COLBCenterData data;
  COLBCenterDataProvider provider;
  // The name alone is enough for the histories; the banks need not be loaded first.
  data.SetSelectedFIName(kBank);
  ASSERT_EQ(provider.BuildTransactionHistoryForPICreation(data), 0);
  ASSERT_EQ(provider.BuildTransactionHistoryForPCCreation(data), 0);
  // Turns each line into "id:payee:cents:mark", where the mark is empty when the history has
  // nothing to say about the payment.
  auto lines = [](const auto& collection) {
    std::vector<std::string> texts;
    for (const auto& line : collection->Records())
      texts.push_back(std::to_string(line->ItemID) + ":" + line->PayeeName.c_str() + ":" +
                      std::to_string(line->Amount.ToCents()) + ":" + line->HaveInquired.c_str());
    return texts;
  };
  auto id = [](const TargType& t) { return std::to_string(t.GetThisTarg()); };
  // Each history shows only the marks that matter to it. The stopped payment has no mark here, and
  // the inquired one has none in the other history.
  EXPECT_EQ(lines(data.GetSentTransactionCollection()),
            (std::vector<std::string>{
                id(plain) + ":Power Company:1000:", id(inquired) + ":Power Company:2000: Inquired",
                id(stopped) + ":Power Company:3000:", id(cancelled) + ":Power Company:0:"}));
  EXPECT_EQ(lines(data.GetSentNotDeliveredCollection()),
            (std::vector<std::string>{
                id(plain) + ":Power Company:1000:", id(inquired) + ":Power Company:2000:",
                id(stopped) + ":Power Company:3000: Cancellation Created",
                id(cancelled) + ":Power Company:0: Cancelled"}));

  // The list stays open and follows the register: a payment sent later is listed next time.
  TxListTag* list = provider.GetInquiryHistoryList();
  TargType later = SentPayment(checking_, kViewOnlineBillPayment, 700, due);
  // Building the history again replaces it: 4 payments and the new one make 5, not 9.
  ASSERT_EQ(provider.BuildTransactionHistoryForPICreation(data), 0);
  EXPECT_EQ(provider.GetInquiryHistoryList(), list);
  EXPECT_EQ(data.GetSentTransactionCollection()->Records().size(), 5u);
}

// The console's view loads the centre as it opens and writes nothing, a refusal included.
TEST_F(CenterDataProviderTest, ViewChangesNothingAndRefusesAnUnknownBank) {
  Payment(1200, DateType32(3, 15, 2027));
  std::vector<std::string> rows;
  // The lambda captures nothing, so it can be passed as a plain function pointer; the rows reach
  // the vector through the context argument. Each row becomes the table's name and its cells,
  // joined by bars.
  auto take = [](void* context, const char* table, int32_t count, const char* const* cells) {
    std::string row = table;
    for (int32_t i = 0; i < count; ++i) row += std::string("|") + cells[i];
    static_cast<std::vector<std::string>*>(context)->push_back(row);
  };
  // The digest is taken before the first call and compared after the last, so it covers the two
  // refused views as well as the one that succeeds.
  std::string before = Host::CompanyDigest();
  EXPECT_EQ(LXBCentreView("No Such Bank", kLXBCentreViewCentre, take, &rows),
            kLXBCentreUnknownBank);
  // A name that is too long has an error code of its own, different from that of an unknown bank.
  EXPECT_EQ(LXBCentreView(std::string(64, 'x').c_str(), kLXBCentreViewCentre, take, &rows),
            kCentreBankNameTooLong);
  // Refusals come before any output: the callback has not been called yet.
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(LXBCentreView(kBank, kLXBCentreViewCentre, take, &rows), 0);
  EXPECT_EQ(Host::CompanyDigest(), before);
  // Whole rows are compared, so every cell must match. The view gives the caption without the
  // leading blank that the summary line carries.
  auto has = [&](const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  EXPECT_TRUE(has(std::string("bank|") + kBank + "|BPM|yes"));
  // One payment waits and is marked, hence 1 to send out of 1, and its 1200 cents appear as 12.00.
  EXPECT_TRUE(has("outbox|Bill Payments (1)|1|1|12.00"));
  EXPECT_TRUE(has("to send|bill payment|03/15/2027|Power Company|12.00|yes"));
}

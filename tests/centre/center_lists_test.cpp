// The classic centre's bank pick list, outbox and inbox for the loopback bank: the outbox
// follows the register while the centre is open, and the inbox lists the bank's statements,
// messages and open alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/profiles.h"

#include "centre/inbox_items.h"
#include "connect/connect_test_support.h"
#include "connect/online_manager.h"
#include "hostenv/host_doors.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"

namespace {

using ConnectTest::kBank;
using ConnectTest::kBid;

class CenterListsTest : public ConnectTest::Fixture {
 protected:
  std::vector<std::string> InboxTexts() const {
    std::vector<std::string> texts;
    for (size_t i = 0; data_ && i < data_->m_inbox->Count(); ++i) {
      char text[kInboxListTextSize] = {};
      static_cast<InboxListItem*>(data_->m_inbox->At(i))->GetListText(text);
      texts.push_back(text);
    }
    return texts;
  }

  static bool Lists(const std::vector<std::string>& texts, const std::string& words) {
    for (const std::string& t : texts)
      if (t.find(words) != std::string::npos) return true;
    return false;
  }

  static OLBAlert* AddAlert(uint32_t bid, const char* title, bool resolved) {
    auto* alert = new OLBAlert();
    alert->SetBankId(bid);
    alert->SetTitle(title);
    alert->SetResolved(resolved);
    Module().onlineManager->AddAlert(alert, true);
    return alert;
  }
};

}  // namespace

TEST_F(CenterListsTest, OutboxFollowsTheRegisterWhileTheCentreIsOpen) {
  TargType first = Payment(1200, DateType32(3, 15, 2027));
  OpenCentre();
  EXPECT_EQ(OutboxTexts().size(), 3u) << "two statement requests and the payment";
  EXPECT_TRUE(Lists(OutboxTexts(), "Payment to Power Company for 12.00 on 03/15/2027"));

  // Recorded while the centre is open: a payment to send and a transfer appear at once.
  TargType later = Payment(3400, DateType32(3, 16, 2027));
  Transfer(500);
  EXPECT_TRUE(Lists(OutboxTexts(), "Payment to Power Company for 34.00 on 03/16/2027"));
  EXPECT_TRUE(Lists(OutboxTexts(), "Transfer 5.00 from Checking to Savings"));
  EXPECT_EQ(OutboxTexts().size(), 5u);

  // A payment that is not to be sent, and one of an account of no bank, get no item.
  Record(kViewOnlineBillPayment, DateType32(3, 17, 2027),
         {Line(checking_, -999, DateType32(3, 17, 2027), kOnlineStateNone, payee_)});
  CAccnt cash;
  cash.SetName("Cash");
  cash.SetType(kAccntTypeBank);
  ASSERT_TRUE(cash.Save());
  Record(kViewOnlineBillPayment, DateType32(3, 17, 2027),
         {Line(cash.GetRecNum(), -777, DateType32(3, 17, 2027), kOnlineStateToSend, payee_)});
  EXPECT_EQ(OutboxTexts().size(), 5u);

  // Deleted in the register, the payment leaves the outbox.
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  LockReturnInfoType lock;
  ASSERT_TRUE(FillTEditBuffer(edit.get(), later.GetTransNum(), 1, 0));
  ASSERT_TRUE(LockTEditForEditing(edit.get(), &lock));
  ASSERT_EQ(DeleteTrans(edit.get()), 1);
  TEditReleaseAllLocks(edit.get());
  EXPECT_FALSE(Lists(OutboxTexts(), "for 34.00"));
  EXPECT_EQ(OutboxTexts().size(), 4u);

  // Moved in the register to an account of no bank, the first payment leaves it too.
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> move(AllocTEdit(1), FreeTEdit);
  ASSERT_TRUE(FillTEditBuffer(move.get(), first.GetTransNum(), 1, 0));
  ASSERT_TRUE(LockTEditForEditing(move.get(), &lock));
  move->GetTrans()->GetTargetByIndex(0)->SetAccnt(cash.GetRecNum());
  ASSERT_EQ(TransTag::Record(move->GetTrans(), move.get(), 1, nullptr), 1);
  TEditReleaseAllLocks(move.get());
  EXPECT_FALSE(Lists(OutboxTexts(), "for 12.00"));
  EXPECT_EQ(OutboxTexts().size(), 3u);
}

TEST_F(CenterListsTest, BankPickListHoldsTheBanksWithAProfileAndShowsTheChosenOne) {
  auto withProfile = [](uint32_t bid, bool has) {
    EBBankProfile p;
    ASSERT_TRUE(EBCache::GetBankProfile(bid, p));
    p.hasFIProfile = has;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
    OlFIInfoList::TheOlFIInfoList()->Free();
  };
  // A second bank with an online account, first without the engine's FI profile.
  LinkOtherBank();
  withProfile(kBid, true);
  withProfile(ConnectTest::kOtherBid, false);

  OnlineBankingType& centre = OpenCentre();
  auto names = [&] {
    std::vector<std::string> texts;
    PickListHandle list = OLBMakeBankPickList(&centre, kBank);
    for (int32_t i = 0; list && i < PickListCountItems(list); ++i)
      texts.push_back(PickListGetItemText(list, i));
    PickListDelete(list);
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{kBank}));
  char shown[BankInternals::kBankNameSize] = {};
  ASSERT_TRUE(OLBSelectedBankName(&centre, shown));
  EXPECT_STREQ(shown, kBank) << "the bank the centres chose";

  withProfile(ConnectTest::kOtherBid, true);
  EXPECT_EQ(names(), (std::vector<std::string>{kBank, ConnectTest::kOtherBank}));
  LXOnlineBanking::SetBID(ConnectTest::kOtherBid);
  ASSERT_TRUE(OLBRefreshBankPickList(form_, &centre));
  ASSERT_TRUE(OLBSelectedBankName(&centre, shown));
  EXPECT_STREQ(shown, ConnectTest::kOtherBank);
  EXPECT_STREQ(centre.m_bankContext->GetBankName(), ConnectTest::kOtherBank);
  OLBBuildOutboxList(form_, &centre);
  EXPECT_EQ(OutboxTexts(),
            (std::vector<std::string>{" Download Bank Data for account: Other Checking"}));
}

// An alert acted on and viewed goes from the open centre's inbox once the view has returned
// (the inbox being rebuilt holds the item that was viewed).
TEST_F(CenterListsTest, AnAlertResolvedWhileTheCentreIsOpenLeavesItsInbox) {
  OLBAlert* alert = AddAlert(kBid, "Ours, to act on", false);
  OnlineBankingType& centre = OpenCentre();
  OLBBuildInboxList(form_, &centre);
  ASSERT_TRUE(Lists(InboxTexts(), "Ours, to act on"));
  alert->SetResolved(true);
  size_t at = centre.m_inbox->Count();
  for (size_t i = 0; i < centre.m_inbox->Count(); ++i)
    if (static_cast<InboxListItem*>(centre.m_inbox->At(i))->GetItemKind() ==
        InboxListItem::kInboxAlert)
      at = i;
  ASSERT_LT(at, centre.m_inbox->Count());
  auto* viewed = static_cast<InboxListItem*>(centre.m_inbox->At(at));
  ASSERT_EQ(centre.m_inboxChanged, 0);
  viewed->View(reinterpret_cast<int64_t>(&centre));
  ASSERT_EQ(centre.m_inbox->At(at), viewed) << "not rebuilt under the viewed item";
  EXPECT_EQ(centre.m_inboxChanged, 1) << "the centre's View rebuilds the inbox";
  Host::PumpMessages();
  EXPECT_FALSE(Lists(InboxTexts(), "Ours, to act on"));
}

TEST_F(CenterListsTest, InboxListsTheBanksOpenAlertsAndEveryBanksBroadcasts) {
  AddAlert(kBid, "Ours, open", false);
  AddAlert(kBid, "Ours, resolved", true);
  AddAlert(19777, "Another bank's", false);
  StoredMailRecord broadcast;
  broadcast.state = 2;
  broadcast.id = 71;
  broadcast.bid = 19777;
  broadcast.subject = "Holiday hours";
  broadcast.text = "Closed Monday.";
  ASSERT_EQ(PutMailRecord(kMailTypeBroadcast, broadcast), 1);

  OnlineBankingType& centre = OpenCentre();
  OLBBuildInboxList(form_, &centre);
  std::vector<std::string> inbox = InboxTexts();
  EXPECT_TRUE(Lists(inbox, "Ours, open"));
  EXPECT_FALSE(Lists(inbox, "Ours, resolved"));
  EXPECT_FALSE(Lists(inbox, "Another bank's"));
  EXPECT_TRUE(Lists(inbox, "Broadcast Message")) << "another bank's broadcast";
  EXPECT_EQ(centre.m_selectedInboxRow, 0);
  EXPECT_TRUE(FormMgrObjIsVisible(form_, kCentreObjDeleteChecked));
}

// The host's memory refusing any one allocation while the outbox is built leaves a shorter
// outbox, never a crash.
TEST_F(CenterListsTest, TheOutboxIsBuiltWhileTheHostsMemoryRefusesAnAllocation) {
  OnlineBankingType& centre = OpenCentre();
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 2000) << "the injected failure never stops firing";
    SCOPED_TRACE(n);
    Host::FailNthAllocation(n);
    OLBBuildOutboxList(form_, &centre);
    bool fired = Host::InjectedAllocationFailed();
    Host::FailNthAllocation(0);
    if (!fired) break;
  }
  OLBBuildOutboxList(form_, &centre);
  EXPECT_EQ(OutboxTexts().size(), 2u) << "the two statement requests";
}

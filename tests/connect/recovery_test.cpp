// Error recovery end to end against the loopback bank: a connection that drops after the
// request was read leaves the request in flight in the company file; online data may not
// change until it is completed; the next online work completes it first with the same
// transaction ids, and every downloaded row is stored once.
#include "connect/recovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/recovery.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/trancore.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "accounts/recovery_state.h"
#include "connect/online_manager.h"
#include "connect/web_connect_controller.h"
#include "hostenv/company_doors.h"
#include "hostenv/host_doors.h"
#include "lxonline/entry_points.h"
#include "payments/item_list.h"
#include "setup/interview/activation_interview.h"
#include "shell/module_state.h"
#include "shell/rekey.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

using Fault = LxTest::OfxServer::Fault;

// SetUp registers the bank's profile under this id. The web connect test reads the profile back by
// it and the branding test queues it, so these all concern one bank.
constexpr uint32_t kBid = 19501;
constexpr const char* kBank = "Lorvanix Test Bank";
// The expected total after a completed recovery, even where a new download follows it: the
// statement is then answered twice, and 10 rows instead of 5 would mean that duplicates were
// stored.
constexpr size_t kStatementRows = 5;  // the canned statement's transactions

// Gives each test one bank whose URL is the loopback server and one checking account linked to it.
// The user's answers are queued in user_ before the call that asks for them, in the order of the
// prompts; a test that wants a refused PIN prompt queues nothing.
class RecoveryTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{2001, server_.CaDer()}});
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
    bank.url = server_.Url();
    bank.fiOrg = "Lorvanix Test Bank";
    bank.fiId = "19501";
    // The link below refers to the bank only by its name, so the profile carrying that name is
    // stored first.
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    CAccnt account;
    account.SetName("Checking");
    account.SetType(kAccntTypeBank);
    account.SetOnlineAccntType(0);
    ASSERT_TRUE(account.Save());
    // Read after Save, and kept because the download, the saved message and the transfer all
    // address the account by this number.
    checking_ = account.GetRecNum();
    ASSERT_EQ(LXBLinkAccountOnline(checking_, kBank, "121000248", "1234567890"), 0);
    LXBChangeSSNForAccntsAtBank(kBank, "user1");
    // The user id matches the one set on the accounts just above. "PIN=secret1" is therefore the
    // answer that signs on, and any other PIN is refused by the server.
    server_.ExpectSignOn("user1", "secret1");
    PrefGetPrefHandle()->SetBankFeedsMode(0);
  }

  // The roots are released after the base class has torn down, so they are still installed while
  // it does its work.
  void TearDown() override {
    ModuleFixture::TearDown();
    roots_.reset();
  }

  // Answers what the entry point returned: 1 for a completed download and 0 for a dropped one in
  // these tests. The buffer starts out filled with zeros, so text comes back empty rather than
  // undefined if the call writes nothing.
  short Download(std::string* text = nullptr) {
    std::vector<char> result(32000, '\0');
    short sent =
        LXBSendStatementRequest(checking_, result.data(), static_cast<uint32_t>(result.size()));
    if (text) *text = result.data();
    return sent;
  }

  // Sends a statement request whose connection drops once the server has read it.
  void DropOneDownload() {
    // The fault is in place only for this one request. It is taken off again at the end so that
    // whatever the test sends next is answered, unless the test sets a fault itself.
    server_.SetFault(Fault::kDropAfterRequest);
    user_.Queue("PIN=secret1");
    std::string text;
    EXPECT_EQ(Download(&text), 0);
    EXPECT_NE(text.find("completes the connection at the next online session"), std::string::npos)
        << text;
    server_.SetFault(Fault::kNone);
  }

  size_t StoredRows() const { return Host::CompanyTableRows("olb_txn").size(); }

  // Looks through the prompts gathered since the last ClearShown. The words have to fall within a
  // single line of a prompt; a phrase that wraps onto the next line is not found.
  bool WarningShown(const std::string& words) const {
    for (const auto& e : user_.Shown())
      for (const std::string& line : e.prompt.lines)
        if (line.find(words) != std::string::npos) return true;
    return false;
  }

  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  int32_t checking_ = 0;
};

TEST_F(RecoveryTest, DroppedConnectionIsCompletedWithTheSameTransactionIdsAndRowsStoredOnce) {
  DropOneDownload();
  ASSERT_EQ(server_.RequestCount(), 1u);
  std::string inFlight = server_.Requests()[0].Field("STMTTRNRQ", "TRNUID");
  // Without this check, two requests that both lacked an id would compare as equal further down.
  ASSERT_FALSE(inFlight.empty());
  EXPECT_EQ(StoredRows(), 0u);

  RecoveryInfo info;
  // The answer is the count checked throughout these tests: 1 while the dropped connection is
  // left, 0 once it has been completed or cleared.
  ASSERT_EQ(GetRecoveryInfo(kBank, info), 1);
  EXPECT_EQ(info.GetBankName(), kBank);
  EXPECT_EQ(info.GetUserID(), "user1");
  EXPECT_TRUE(info.IsBankingInRecovery());
  EXPECT_FALSE(info.IsBillPayInRecovery());
  EXPECT_EQ(info.GetNumRequests(), 1);

  // The recovery's PIN and its summary, then the new download's PIN.
  user_.Queue("PIN=secret1");
  user_.Queue("Close");
  user_.Queue("PIN=secret1");
  std::string text;
  ASSERT_EQ(Download(&text), 1) << text;
  EXPECT_NE(text.find("The interrupted connection was completed first"), std::string::npos) << text;
  EXPECT_NE(text.find("1 request was sent again as before"), std::string::npos) << text;

  std::vector<LxTest::OfxServer::Request> requests = server_.Requests();
  // The dropped request, the same one sent again by the recovery, and the new download: indexes 0,
  // 1 and 2 below.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].Field("STMTTRNRQ", "TRNUID"), inFlight);
  EXPECT_EQ(requests[1].Field("STMTTRNRQ", "STMTRQ/BANKACCTFROM/ACCTID"), "1234567890");
  EXPECT_EQ(requests[1].Field("SONRQ", "USERPASS"), "secret1");
  EXPECT_NE(requests[2].Field("STMTTRNRQ", "TRNUID"), inFlight) << "a new request, a new id";
  // The list holds an id once for the one time it came in again. The first sending is not in it,
  // and neither is the new download's id.
  EXPECT_EQ(server_.Repeats(), std::vector<std::string>{inFlight});
  EXPECT_EQ(StoredRows(), kStatementRows);
  EXPECT_EQ(GetRecoveryInfo(kBank, info), 0);
  EXPECT_EQ(InErrorRecovery(0, nullptr), 0);
}

TEST_F(RecoveryTest, ANewDataAccessKeyKeepsTheRequestsInFlightReadable) {
  DropOneDownload();
  std::string inFlight = server_.Requests()[0].Field("STMTTRNRQ", "TRNUID");
  Util::TString failures;
  // The callback re-encrypts the stored data while the key is being changed. Its true or false
  // tells ChangeDataAccessKey whether that worked, and failures collects the reasons for the
  // message of the assertion below.
  Util::Status changed =
      ChangeDataAccessKey([&](unsigned char* oldKey, uint32_t length, unsigned char* newKey) {
        return ReEncryptOLBPIIData(oldKey, length, newKey, &failures) != 0;
      });
  ASSERT_TRUE(changed.Succeeded()) << changed.GetText() << " " << failures.c_str();

  user_.Queue("PIN=secret1");
  user_.Queue("Close");
  user_.Queue("PIN=secret1");
  std::string text;
  ASSERT_EQ(Download(&text), 1) << text;
  ASSERT_GE(server_.RequestCount(), 2u);
  // The account number is taken from the request kept in the company file, so the right digits
  // here show that it could still be read after the key changed.
  EXPECT_EQ(server_.Requests()[1].Field("STMTTRNRQ", "STMTRQ/BANKACCTFROM/ACCTID"), "1234567890");
  EXPECT_EQ(server_.Repeats(), std::vector<std::string>{inFlight});
  EXPECT_EQ(StoredRows(), kStatementRows);
}

TEST_F(RecoveryTest, OnlineDataCannotChangeWhileAConnectionIsLeft) {
  DropOneDownload();
  // InErrorRecovery takes a pointer to writable characters, which kBank cannot give, hence the
  // copy.
  std::string bank = kBank;
  EXPECT_EQ(InErrorRecovery(1, bank.data()), kErrConnectionNotCompleted);
  EXPECT_TRUE(WarningShown("Your last online connection was not completed."));
  EXPECT_TRUE(WarningShown("until you complete that connection."));
  // The same sentence is looked for again below. Clearing first makes sure that it was shown by
  // LXBSaveBankMessage and not left over from InErrorRecovery.
  user_.ClearShown();
  EXPECT_EQ(LXBSaveBankMessage(kBank, checking_, "me", "Hello", "A question."),
            kSaveMessageInRecovery);
  EXPECT_TRUE(WarningShown("Your last online connection was not completed."));

  // A pending branding update is told first, even with the connection left.
  OlBIDRequestList::TheOlBIDRequestList()->AddBID(kBid);
  user_.ClearShown();
  EXPECT_EQ(InErrorRecovery(1, bank.data()), kErrBrandingOutOfDate);
  EXPECT_TRUE(WarningShown("Your Financial Institution information is out of date."));
  EXPECT_FALSE(WarningShown("Your last online connection was not completed."));
  // The list is reached through a static accessor and so is not the test's own. The id is taken
  // out again, or it could make later checks answer kErrBrandingOutOfDate.
  OlBIDRequestList::TheOlBIDRequestList()->Clear();
}

TEST_F(RecoveryTest, WebConnectGoesOnlineOnlyOnceTheConnectionIsCompleted) {
  EBBankProfile bank;
  // The stored profile is read, given the web connect site and put back, which keeps the URL and
  // ids that SetUp wrote.
  ASSERT_TRUE(EBCache::GetBankProfile(kBid, bank));
  bank.webConnectBankingSite = "https://bank.example/wc";
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  DropOneDownload();
  std::vector<std::string> opened;
  // The launcher holds a reference to opened, so it must be removed before the test returns. The
  // checks from here on are EXPECT and not ASSERT, so that a failed one still reaches the reset at
  // the end.
  Host::SetBrowserLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The request is 1 around each GoOnline call and is put back to 0 while RecoverIfNeeded talks to
  // the bank.
  Module().onlineManager->SetLocalSessionRequest(1);
  OLBItemList nothing;
  EXPECT_FALSE(WebConnectController::GoOnline(nothing, kBank)) << "no PIN: still interrupted";
  EXPECT_TRUE(opened.empty());
  RecoveryInfo info;
  EXPECT_EQ(GetRecoveryInfo(kBank, info), 1);

  // Once the connection is completed, the bank's page opens.
  Module().onlineManager->SetLocalSessionRequest(0);
  user_.Queue("PIN=secret1");
  EXPECT_EQ(RecoverIfNeeded(kBank), kRecoverSucceeded);
  Module().onlineManager->SetLocalSessionRequest(1);
  EXPECT_TRUE(WebConnectController::GoOnline(nothing, kBank));
  EXPECT_EQ(opened, std::vector<std::string>{"https://bank.example/wc"});
  EXPECT_EQ(GetRecoveryInfo(kBank, info), 0);
  Module().onlineManager->SetLocalSessionRequest(0);
  Host::SetBrowserLauncher(nullptr);
}

TEST_F(RecoveryTest, ARefusedPinOrAWrongOneLeavesTheConnectionToCompleteLater) {
  DropOneDownload();
  // No PIN given: nothing is sent and the record stays.
  EXPECT_EQ(RecoverIfNeeded(nullptr), kRecoverFailed);
  EXPECT_EQ(server_.RequestCount(), 1u);
  // A PIN the bank refuses: the bank acted on nothing, so the request is not in flight.
  RecoveryInfo info;
  ASSERT_EQ(GetRecoveryInfo(nullptr, info), 1);
  user_.Queue("PIN=wrong");
  // The same result as without a PIN. Only the server's count and the record tell the two apart:
  // with no PIN the count stays 1 and the record stays, with a refused one the count is 2 and the
  // record is gone.
  EXPECT_EQ(RecoverIfNeeded(kBank), kRecoverFailed);
  EXPECT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(GetRecoveryInfo(nullptr, info), 0);
  EXPECT_EQ(StoredRows(), 0u);
}

TEST_F(RecoveryTest, HousekeepingCompletesTheConnectionAndAnswersZero) {
  DropOneDownload();
  user_.Queue("PIN=secret1");
  // One PIN is enough here, as housekeeping completes the old request and starts no download of
  // its own.
  EXPECT_EQ(OnlineHousekeeping(), kHouseKeepingOk);
  EXPECT_EQ(server_.Repeats().size(), 1u);
  EXPECT_EQ(StoredRows(), kStatementRows);
  // Nothing is left: the next housekeeping asks nothing and sends nothing.
  user_.ClearShown();
  EXPECT_EQ(OnlineHousekeeping(), kHouseKeepingOk);
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_EQ(server_.RequestCount(), 2u);
}

TEST_F(RecoveryTest, AConnectionDroppedTwiceIsCompletedOnceTheBankAnswers) {
  DropOneDownload();
  std::string inFlight = server_.Requests()[0].Field("STMTTRNRQ", "TRNUID");
  server_.SetFault(Fault::kDropAfterRequest);
  user_.Queue("PIN=secret1");
  // A resend that is dropped in its turn must leave the record as it was, or the next attempt
  // would have nothing to send under the old id.
  EXPECT_EQ(RecoverIfNeeded(nullptr), kRecoverFailed);
  server_.SetFault(Fault::kNone);
  user_.Queue("PIN=secret1");
  EXPECT_EQ(RecoverIfNeeded(nullptr), kRecoverSucceeded);
  std::vector<LxTest::OfxServer::Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_EQ(r.Field("STMTTRNRQ", "TRNUID"), inFlight);
  EXPECT_EQ(StoredRows(), kStatementRows);
}

TEST_F(RecoveryTest, WithoutTheOnlineRightRecoveryIsRefused) {
  DropOneDownload();
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), 68, 0, false));
  EXPECT_EQ(RecoverIfNeeded(nullptr), kRecoverFailed);
  EXPECT_EQ(OnlineHousekeeping(), kHouseKeepingRecoveryFailed);
  // The limit is 1 and not 0 because the prompts were not cleared after DropOneDownload, which had
  // a PIN answered.
  EXPECT_TRUE(user_.Shown().size() <= 1u) << "no PIN is asked";
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), 68, 0, true));
}

TEST_F(RecoveryTest, TheSetupInterviewWaitsForTheConnectionToBeCompleted) {
  DropOneDownload();
  // No PIN: the connection stays left, so the interview does not open and gives its lock back.
  user_.ClearShown();
  LorvanixOnlineSetup(0, 0, 0, 0);
  EXPECT_FALSE(user_.WasShown("Welcome to the Online Banking Setup Interview!"));
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextSetupWizard));
  RecoveryInfo info;
  EXPECT_EQ(GetRecoveryInfo(nullptr, info), 1);
  // Once it is completed the interview opens.
  user_.Queue("PIN=secret1");
  // The interview is left at once and the leaving confirmed, so that the call returns.
  user_.Queue("Leave");
  user_.Queue("Yes");
  LorvanixOnlineSetup(0, 0, 0, 0);
  EXPECT_EQ(GetRecoveryInfo(nullptr, info), 0);
  EXPECT_TRUE(user_.WasShown("Welcome to the Online Banking Setup Interview!"));
  EXPECT_EQ(StoredRows(), kStatementRows);
}

TEST_F(RecoveryTest, AClearedConnectionIsNotSentAgain) {
  DropOneDownload();
  EXPECT_EQ(ClearErrorRecovery(kBank), 1);
  RecoveryInfo info;
  EXPECT_EQ(NPCRecoveryDesired(nullptr, info, 0), 0);
  EXPECT_EQ(RecoverIfNeeded(nullptr), kRecoverNothing);
  EXPECT_EQ(server_.RequestCount(), 1u);
  // A record older than the limit the caller gives is one to clear.
  DropOneDownload();
  // The clock is moved on by 3600 instead of waiting. Against a limit of 60 the record is too old
  // and the answer is 2; with a limit of 0 the same record gives 1, so 0 means that age is not
  // looked at.
  Host::SetClock(Host::Now() + 3600);
  EXPECT_EQ(NPCRecoveryDesired(kBank, info, 60), 2);
  EXPECT_EQ(NPCRecoveryDesired(kBank, info, 0), 1);
  Host::SetClock(0);
}

}  // namespace

// The fixture lives in the unnamed namespace closed above, but its name can still be used in the
// rest of this source file.
TEST_F(RecoveryTest, ATransferAnotherUserHoldsKeepsTheConnectionUntilItIsFree) {
  DropOneDownload();
  CAccnt savings;
  savings.SetName("Savings");
  savings.SetType(kAccntTypeBank);
  ASSERT_TRUE(savings.Save());
  DateType32 today = GetSystemDate();
  // FreeTEdit runs when the pointer goes out of scope, also when an ASSERT ends the test early.
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  edit->SetView(kViewTransfer);
  edit->SetDate(today);
  ASSERT_TRUE(edit->SetTotTargets(2));
  const int32_t accounts[] = {checking_, savings.GetRecNum()};
  for (short i = 0; i < 2; ++i) {
    TargType* line = edit->GetTarget(i);
    line->SetAccnt(accounts[i]);
    // The two lines cancel out: -5000 cents leave checking and 5000 cents enter savings. Only the
    // checking line is marked to be sent.
    line->SetAmount(BalType::FromCents(i == 0 ? -5000 : 5000));
    line->SetDate(today);
    line->SetOnlineState(i == 0 ? kOnlineStateToSend : kOnlineStateNone);
  }
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
  uint32_t transfer = edit->GetTrans()->GetTargetByIndex(0)->GetThisTarg();

  // Another user has the transfer open: nothing is sent, the connection stays to complete.
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  LockReturnInfoType lockInfo;
  // Taken while acting as bob. The switch back to the test's own session then makes it somebody
  // else's lock for RecoverIfNeeded. The request in flight is only a statement request, yet the
  // held transfer is enough to stop it.
  std::unique_ptr<TargLock> held(TargLock::AcquireLock(&lockInfo, transfer, -2, 0, 0));
  Host::ActAsSession("");
  ASSERT_TRUE(held);
  EXPECT_EQ(RecoverIfNeeded(kBank), kRecoverFailed);
  EXPECT_TRUE(WarningShown("currently being edited by another user"));
  EXPECT_EQ(server_.RequestCount(), 1u);
  RecoveryInfo info;
  EXPECT_EQ(GetRecoveryInfo(kBank, info), 1);

  Host::ActAsSession(bob);
  // Given back as bob, the session that took it, and before that session is ended.
  held.reset();
  Host::ActAsSession("");
  Host::EndSession(bob);
  user_.Queue("PIN=secret1");
  EXPECT_EQ(RecoverIfNeeded(kBank), kRecoverSucceeded);
  EXPECT_EQ(server_.Repeats().size(), 1u);
  EXPECT_EQ(GetRecoveryInfo(kBank, info), 0);
}

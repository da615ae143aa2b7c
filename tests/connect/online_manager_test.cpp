// The online manager: the sign-ons it collects for a bank's queue and when it asks for PINs,
// how a session is chosen (a local session on a file, or none for an empty queue), the file
// dialog and its name rule, and the Internet setup that every connected session needs.
#include "connect/online_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/pins.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"

#include "accounts/account_queries.h"
#include "base/record_store.h"
#include "hostenv/company_doors.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBid = 19500;
constexpr const char* kBank = "First Bank";
constexpr int kPinForm = 125;

void SetData(const char* section, const char* key, const char* value) {
  _UtilWritePrivateProfileString(section, key, value, GetLXDataIniFileName());
}

class OnlineManagerTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    m_handle = EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank));
    ASSERT_NE(m_handle, kUnknownBankHandle);
    PrefGetPrefHandle()->SetBankFeedsMode(0);
  }

  LXBOnlineManager& Manager() { return *Module().onlineManager; }

  // An online account of the bank, signed on by the user; its statement request queued.
  void QueueStatementOf(int32_t recNum, const char* user) {
    EBAcctSetupItem item{};
    item.recordNumber = recNum;
    item.bid = kBid;
    item.bankingEnabled = true;
    item.bankHandle = m_handle;
    std::strcpy(item.routing, "121000248");
    item.accountType = kEBChecking;
    std::snprintf(item.accountNumber, sizeof item.accountNumber, "1000%d", recNum);
    std::strcpy(item.customerId, user);
    EBCache::AddAcctInfo(item);
    ASSERT_TRUE(OnlineQ::AddOneStmtItem(Manager().GetSendQ(), recNum));
  }

  size_t PinFormsShown() const {
    size_t n = 0;
    for (const auto& e : user_.Shown()) n += e.prompt.formId == kPinForm ? 1 : 0;
    return n;
  }

  const char* PinOf(short index) {
    PinListItem* entry = Manager().GetPinList()->GetItem(index);
    return entry ? entry->GetPin() : "(none)";
  }

  // A file whose full path has exactly length characters and the given ending.
  std::string LongFile(size_t length, const std::string& ending) {
    std::string folder = dir_.path();
    while (folder.size() + 1 + 100 + 1 < length) {
      folder += "/" + std::string(100, 'd');
      fs::create_directory(folder);
    }
    std::string path = folder + "/";
    path += std::string(length - path.size() - ending.size(), 'f') + ending;
    std::ofstream(path) << "x";
    return path;
  }

  uint16_t m_handle = kUnknownBankHandle;
};

TEST_F(OnlineManagerTest, SetBankMakesTheQueuesOfTheBank) {
  SendQ* queue = Manager().SetBank(kBank);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(Manager().GetBID(), kBid);
  EXPECT_EQ(queue->GetBID(), kBid);
  EXPECT_NE(Manager().GetRecvQ(), nullptr);
  Manager().DeleteSendQ();
  EXPECT_EQ(Manager().GetSendQ(), nullptr);
  ASSERT_NE(Manager().SetBank(nullptr), nullptr);
  EXPECT_EQ(Manager().GetBID(), 0u);
}

TEST_F(OnlineManagerTest, GivenPinGoesToTheFirstSignOnWithoutAQuestion) {
  Manager().SetBank(kBank);
  QueueStatementOf(5, "alice");
  QueueStatementOf(6, "bob");
  EXPECT_NE(Manager().CollectPins(0, 0, "4711"), 0);
  ASSERT_EQ(Manager().GetPinList()->GetCount(), 2);
  EXPECT_EQ(Manager().GetPinList()->GetItem(0)->GetUserID(), "alice");
  EXPECT_STREQ(PinOf(0), "4711");
  EXPECT_STREQ(PinOf(1), "");
  EXPECT_TRUE(user_.Shown().empty());
  Manager().FreePinList();
  EXPECT_EQ(Manager().GetPinList(), nullptr);
}

TEST_F(OnlineManagerTest, OneSignOnAsksThePinFormAndACancelSendsNothing) {
  Manager().SetBank(kBank);
  QueueStatementOf(5, "alice");
  user_.Queue("PIN=secret");
  EXPECT_EQ(Manager().CollectPins(1, 1, nullptr), 1);
  EXPECT_STREQ(PinOf(0), "secret");
  EXPECT_EQ(PinFormsShown(), 1u);
  Manager().FreePinList();

  user_.Queue("Cancel");
  EXPECT_EQ(Manager().CollectPins(1, 1, nullptr), 0);
  Manager().FreePinList();
}

TEST_F(OnlineManagerTest, ThreeSignOnsAreAskedInTurnUntilOneIsRefused) {
  Manager().SetBank(kBank);
  QueueStatementOf(5, "alice");
  QueueStatementOf(6, "bob");
  QueueStatementOf(7, "carol");
  user_.Queue("PIN=a1");
  user_.Queue("Cancel");
  EXPECT_EQ(Manager().CollectPins(1, 1, nullptr), 0);
  EXPECT_EQ(PinFormsShown(), 2u) << "the third is not asked after the second was refused";

  // The list holds the three already: BuildPinList answers 2, and with three entries only
  // an answer of 1 asks.
  user_.ClearShown();
  EXPECT_EQ(Manager().CollectPins(1, 1, nullptr), 2);
  EXPECT_EQ(PinFormsShown(), 0u);
  Manager().FreePinList();
}

TEST_F(OnlineManagerTest, QueueWithoutSignOnGivesNoPinList) {
  Manager().SetBank(kBank);
  EXPECT_EQ(Manager().CollectPins(1, 1, "1234"), 0);
  EXPECT_EQ(Manager().GetPinList()->GetCount(), 0);
  EXPECT_TRUE(user_.Shown().empty());
  Manager().FreePinList();
}

TEST_F(OnlineManagerTest, StoredPinsAreTakenOnlyEncipheredAndDumAsksTheUser) {
  Manager().SetBank(kBank);
  QueueStatementOf(5, "alice");
  OverrideFirstPin(kBid);
  EXPECT_EQ(Manager().CollectPins(0, 0, nullptr), 1);
  EXPECT_STREQ(PinOf(0), "") << "the placeholder record is no PIN";
  Manager().FreePinList();

  LXBStore store(nullptr, 0);
  char sealed[512] = {};
  ASSERT_TRUE(store.EncryptPIIString("2468", sealed, sizeof sealed));
  ASSERT_EQ(store.PutRecord(std::strlen(sealed) + 1, 974, 0, kBank, sealed, kVEBSearchDefault, 0),
            1);
  EXPECT_EQ(Manager().CollectPins(0, 0, nullptr), 1);
  EXPECT_STREQ(PinOf(0), "2468");
  Manager().FreePinList();
}

TEST_F(OnlineManagerTest, EmptySendQueueIsNeitherCheckedNorSent) {
  Manager().SetBank(kBank);
  EXPECT_EQ(Manager().StartSendSession(), 0);
  EXPECT_EQ(Manager().GetSession()->GetSessionType(), kLXSessionSend);
  EXPECT_EQ(Manager().GetSession()->GetSessionManager(), nullptr) << "no session ran";
  EXPECT_TRUE(user_.Shown().empty());
}

TEST_F(OnlineManagerTest, LocalSessionTypeTurnsEverySessionIntoTheFileDialog) {
  struct Case {
    const char* sessionType;  // null: no key
    short request;
    bool dialog;
  };
  const Case kCases[] = {{"Local", 0, true},
                         {"Normal", 0, false},
                         {nullptr, 0, false},
                         {"Direct", 0, false},
                         {"Normal", 1, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.sessionType ? c.sessionType : "(none)") + " " +
                 std::to_string(c.request));
    SetData("Online", "SessionType", c.sessionType);
    Manager().SetBank(kBank);
    Manager().SetLocalSessionRequest(c.request);
    user_.ClearShown();
    EXPECT_EQ(Manager().StartSendSession(), 0);  // the dialog is cancelled; the queue is empty
    ASSERT_EQ(!user_.Shown().empty(), c.dialog);
    if (c.dialog) {
      const Host::Prompt& p = user_.Shown()[0].prompt;
      EXPECT_EQ(p.kind, Host::Prompt::Kind::kOpenFile);
      EXPECT_EQ(p.title, "Open Online Data File");
      EXPECT_EQ(p.filter, "Web Connect Files (*.lxo)");
    }
    EXPECT_EQ(Manager().GetLocalSessionRequest(), 0);
  }
}

TEST_F(OnlineManagerTest, LocalSessionReadsTheChosenFileAndShowsTheSummary) {
  CAccnt checking;
  checking.SetName("Checking");
  ASSERT_TRUE(checking.Save());
  ASSERT_EQ(LXBLinkAccountOnline(checking.GetRecNum(), kBank, "121000248", "1234567890"), 0);
  SetData("Online", "SessionType", "Local");
  Manager().SetBank(kBank);
  user_.Queue(std::string(LX_TEST_DATA_DIR) + "/ofxserver/statement_sgml_102.ofx");
  EXPECT_EQ(Manager().StartSendSession(), 1);
  EXPECT_TRUE(user_.WasShown("5 transactions downloaded"));
  EXPECT_TRUE(user_.WasShown("Statement for account ...7890"));
  EXPECT_EQ(Manager().GetSession()->GetSessionManager(), nullptr) << "freed after the session";

  user_.ClearShown();
  user_.Queue(std::string(LX_TEST_DATA_DIR) + "/ofx/cut_mid_statement.ofx");
  EXPECT_EQ(Manager().StartSendSession(), 0);
  const LXBSession::LastRun& run = Manager().GetSession()->GetLastRun();
  EXPECT_EQ(run.status, kEBStatusDamagedFile);
  EXPECT_NE(run.errorText.find("nothing was imported"), std::string::npos) << run.errorText;
  EXPECT_FALSE(user_.WasShown("transactions downloaded"));

  // The chosen path reaches the system as the file system spells it, whatever its letters.
  std::string folder = dir_.File("Müller € Выписки");
  std::filesystem::create_directories(folder);
  std::string file = folder + "/Auszug.lxo";
  std::filesystem::copy_file(std::string(LX_TEST_DATA_DIR) + "/ofxserver/statement_sgml_102.ofx",
                             file);
  ASSERT_TRUE(Host::ClearCompanyTable("olb_txn"));
  user_.ClearShown();
  user_.Queue(file);
  EXPECT_EQ(Manager().StartSendSession(), 1);
  EXPECT_TRUE(user_.WasShown("5 transactions downloaded"));
  EXPECT_FALSE(user_.WasShown("could not be read"));
}

TEST_F(OnlineManagerTest, LongFileNamesNeedAThreeLetterExtension) {
  char buffer[500];
  std::string accepted = LongFile(300, ".lxo");
  ASSERT_EQ(accepted.size(), 300u);
  user_.Queue(accepted);
  EXPECT_EQ(Manager().ChooseOnlineDataFile(nullptr, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), accepted);

  std::string refused = LongFile(300, "file");
  user_.Queue(refused);
  EXPECT_EQ(Manager().ChooseOnlineDataFile(nullptr, buffer, sizeof buffer), 0);
  EXPECT_TRUE(user_.WasShown("The name of the file you chose is too long"));

  user_.ClearShown();
  user_.Queue(accepted);
  char small[100];
  EXPECT_EQ(Manager().ChooseOnlineDataFile(nullptr, small, sizeof small), 0)
      << "a name that does not fit the buffer is not taken";
  user_.Queue(std::string(LX_TEST_DATA_DIR) + "/ofx/no_such_file.lxo");
  EXPECT_EQ(Manager().ChooseOnlineDataFile(nullptr, buffer, sizeof buffer), 0);
  EXPECT_FALSE(user_.WasShown("too long"));
}

TEST_F(OnlineManagerTest, FIListNeedsTheInternetSetup) {
  SetData("Internet", "Configured", "0");
  EBVoidPtrArray institutions;
  user_.Queue("No");
  EXPECT_EQ(Manager().DownloadFIList(&institutions), 0);
  EXPECT_EQ(Manager().GetSendQ(), nullptr) << "nothing was queued";
  EXPECT_EQ(institutions.GetCount(), 0);
  EXPECT_FALSE(user_.WasShown("could not set up your Internet connection"))
      << "a user who says no is not warned";
  EXPECT_EQ(Manager().CheckICConnection(1), 0);

  user_.Queue("Yes");
  EXPECT_EQ(Manager().DownloadFIList(&institutions), 1);
  ASSERT_EQ(institutions.GetCount(), 1);
  auto* entry = static_cast<OlFIListEntry*>(institutions.GetAt(0));
  EXPECT_EQ(entry->bid, kBid);
  EXPECT_STREQ(entry->name, kBank);
  delete entry;
  Manager().DeleteSendQ();
  EXPECT_EQ(Manager().CheckICConnection(1), 1) << "the setup is kept";
}

}  // namespace

// The engine's class factory: which object each operation makes, the file reader that is
// made only for a file that opens, and the choice of the network access with the receiver of
// test mode, whose files stay in the program folder.
#include "shell/class_factory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/instructions.h"
#include "host/olengine/marketing.h"
#include "host/olengine/net.h"
#include "host/olengine/payees.h"
#include "host/olengine/queues.h"
#include "host/olengine/store.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"

#include "payments/payment_instructions.h"
#include "payments/queue_items.h"
#include "shell/lxbio.h"
#include "shell/module_state.h"
#include "shell/receiver_access.h"
#include "support/module_fixture.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that no line end is changed. A file that does not open gives an empty string
// and no error, so a test that looks for missing text must also look for text that has to be
// there.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test an install folder of its own under dir_. Host keeps the install folder outside
// the fixture object, so TearDown has to put the earlier value back or later tests would inherit a
// folder from this one.
class ClassFactoryTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // Saved before SetInstallDir below overwrites it.
    previousInstall_ = Host::InstallDir();
    install_ = dir_.File("install");
    fs::create_directory(install_);
    ::chmod(install_.c_str(), 0700);
    Host::SetInstallDir(install_);
  }

  void TearDown() override {
    Host::SetInstallDir(previousInstall_);
    ModuleFixture::TearDown();
  }

  // Starts the module again with the test-access library in a folder of its own, test mode
  // switched on or off in the debug INI.
  void RestartInTestMode(bool on) {
    // The mode goes into the INI before the restart, so the starting module can already see it.
    // The ASSERT at the end leaves just this helper, not the calling test, which runs on after a
    // failure.
    LxTest::SetTestMode(on);
    RestartWithTestAccess(LxTest::MakeTestAccessFolder(dir_.File("module")));
    ASSERT_EQ(Module().testAdapter->IsQAMode(), on ? 1 : 0);
  }

  // Writes the value without restarting the module. Tests call it repeatedly between calls of
  // MakesReceiver, so the factory has to look at the setting anew for each object it makes.
  static void SetUseReceiver(const char* value) {
    _UtilWritePrivateProfileString("Online", "UseReceiver", value, GetLXDataIniFileName());
  }

  // Tells the two kinds of access apart by their dynamic type. An object of neither type fails the
  // second expectation, and so does null, since both casts then give null; the answer is false in
  // either case.
  static bool MakesReceiver() {
    std::unique_ptr<OENetAccess> access(Module().classFactory->NewNetAccess());
    EXPECT_NE(access, nullptr);
    if (dynamic_cast<LXBReceiverAccess*>(access.get())) return true;
    EXPECT_NE(dynamic_cast<VFNNetAccess*>(access.get()), nullptr);
    return false;
  }

  std::string install_;
  std::string previousInstall_;
};

TEST_F(ClassFactoryTest, MakesTheModulesInstructionsAndTheEnginesStores) {
  // The factory's results are held here by base-class pointers, so a dynamic_cast is what shows
  // that the module's derived class was made. The bank and the VEBXfer are checked just for being
  // made.
  LXBClass& factory = *Module().classFactory;
  std::unique_ptr<BpPayment> payment(factory.NewBpPayment());
  EXPECT_NE(dynamic_cast<LXBpPayment*>(payment.get()), nullptr);
  std::unique_ptr<OnlineInstructionList> payments(factory.NewBillPayList());
  EXPECT_NE(dynamic_cast<LXBillPayList*>(payments.get()), nullptr);
  std::unique_ptr<OlXfer> transfer(factory.NewOlXfer());
  EXPECT_NE(dynamic_cast<LXBOlXfer*>(transfer.get()), nullptr);
  std::unique_ptr<OnlineInstructionList> transfers(factory.NewOlXferList());
  EXPECT_NE(dynamic_cast<LXBOlXferList*>(transfers.get()), nullptr);
  std::unique_ptr<VEBBank> bank(factory.NewVEBBank(nullptr));
  EXPECT_NE(bank, nullptr);
  char name[] = "transfers";
  std::unique_ptr<VEBXfer> xfers(factory.NewVEBXfer(name));
  EXPECT_NE(xfers, nullptr);

  std::unique_ptr<OnlineQItemBroadcast> broadcast(factory.NewOnlineQItemBroadcast(19500, 77));
  ASSERT_NE(broadcast, nullptr);
  EXPECT_EQ(broadcast->GetKind(), OnlineQItem::kBroadcast);
  EXPECT_EQ(broadcast->GetBID(), 19500u);
  EXPECT_EQ(broadcast->GetMessageID(), 77u);
}

TEST_F(ClassFactoryTest, PayeeAndInstitutionListRequestsAreTheModulesItems) {
  LXBClass& factory = *Module().classFactory;
  // Declared ahead of the request and the queue, so it is destroyed after them. The request holds
  // the address of this very array, as the GetList check shows, and the array must outlive it.
  EBVoidPtrArray institutions;
  std::unique_ptr<OnlineQItemFIList> list(factory.NewOnlineQItemFIList(&institutions));
  ASSERT_NE(dynamic_cast<LXBOnlineQItemFIList*>(list.get()), nullptr);
  EXPECT_EQ(list->GetKind(), OnlineQItem::kFIList);
  EXPECT_EQ(list->GetList(), &institutions);
  SendQ queue(nullptr);
  // No factory is passed in this call, so the type found in the queue shows which class the
  // engine's own path ends up with.
  ASSERT_TRUE(OnlineQ::AddOneFIListItem(&queue, &institutions)) << "the engine's filler";
  EXPECT_NE(dynamic_cast<LXBOnlineQItemFIList*>(queue.GetItem(0)), nullptr);

  // This overload takes an ID and a name but no payee, so GetPayee answers null and callers must
  // test it before use.
  std::unique_ptr<OnlineQItemPayee> added(factory.NewOnlineQItemPayee(13, OEString("Gas")));
  ASSERT_NE(dynamic_cast<LXBOnlineQItemPayee*>(added.get()), nullptr);
  EXPECT_EQ(added->GetPayeeID(), 13u);
  EXPECT_EQ(added->GetPayee(), nullptr) << "a payee the engine does not hold yet";

  BpPayee payee;
  payee.SetStandardName(OEString("POWER COMPANY"));
  // The name passed here and the payee's standard name stay separate: GetName gives "Power
  // Company", while the payee held by the item still says "POWER COMPANY".
  std::unique_ptr<OnlineQItemPayee> changed(
      factory.NewOnlineQItemPayee(payee, 12, OEString("Power Company")));
  ASSERT_NE(dynamic_cast<LXBOnlineQItemPayee*>(changed.get()), nullptr);
  EXPECT_EQ(changed->GetKind(), OnlineQItem::kPayee);
  EXPECT_EQ(changed->GetPayeeID(), 12u);
  EXPECT_STREQ(changed->GetName().c_str(), "Power Company");
  ASSERT_NE(changed->GetPayee(), nullptr);
  EXPECT_STREQ(changed->GetPayee()->GetStandardName().c_str(), "POWER COMPANY");
}

TEST_F(ClassFactoryTest, MarketingObjectsKnowTheirBankAndTheIndexKeys) {
  LXBClass& factory = *Module().classFactory;
  std::unique_ptr<OnlineQItemMktMsgs> request(factory.NewOnlineQItemMktMsgs(19500, 3));
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->GetKind(), OnlineQItem::kMktMsgs);
  EXPECT_EQ(request->GetBID(), 19500u);
  EXPECT_EQ(request->GetFeature(), 3);

  std::unique_ptr<ParseMktMsgIndex> index(factory.NewParseMktMsgIndex(19500));
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->GetBID(), 19500u);
  // Zero is the answer for a key that is not known, so a real feature such as this one needs a
  // nonzero ID.
  EXPECT_EQ(index->GetFeatureIDForKey("splash"), 1);  // a section name of the index
  EXPECT_EQ(index->GetFeatureIDForKey("NOSUCHKEY"), 0);
  // The engine's own reader knows no key.
  std::unique_ptr<ParseMktMsgIndex> own(AppClass().NewParseMktMsgIndex(19500));
  EXPECT_EQ(own->GetFeatureIDForKey("BILLMIND"), 0);

  std::unique_ptr<MktMsgSettings> settings(factory.NewMktMsgSettings());
  EXPECT_NE(settings, nullptr);
}

TEST_F(ClassFactoryTest, FileReaderIsMadeOnlyForAFileThatOpens) {
  LXBClass& factory = *Module().classFactory;
  char missing[] = "NOSUCH.DAT";
  char read[] = "rb";
  // A failed open for reading must give null and must also leave no new file behind, which the
  // next check confirms.
  EXPECT_EQ(factory.NewAppIO(missing, read, 0), nullptr);
  EXPECT_FALSE(fs::exists(fs::path(CompanyFile()).parent_path() / "NOSUCH.DAT"));

  // The temporary stream closes at the end of this statement, so the three bytes are on disk
  // before the reader opens the file.
  std::ofstream(install_ + "/branding.ofx") << "OFX";
  char branding[] = "branding.ofx";
  // The last argument selects the folder: with 1 the file is found in the install folder, with 0
  // the file written below appears beside the company file.
  std::unique_ptr<AppIO> io(factory.NewAppIO(branding, read, 1));
  ASSERT_NE(dynamic_cast<LXBIO*>(io.get()), nullptr);
  // Four zeroed bytes for a read of three: the last one stays zero and ends the string compared
  // below.
  unsigned char bytes[4] = {};
  EXPECT_EQ(io->Read(bytes, 1, 3), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "OFX");

  char written[] = "OFXXMIT19500.TMP";
  char write[] = "wb";
  std::unique_ptr<AppIO> out(factory.NewAppIO(written, write, 0));
  ASSERT_NE(out, nullptr);
  // Checked while the object is still alive, so the file has to exist from the open on and not
  // just after closing.
  EXPECT_TRUE(fs::exists(fs::path(CompanyFile()).parent_path() / "OFXXMIT19500.TMP"));
}

TEST_F(ClassFactoryTest, OutsideTestModeTheReceiverIsNeverChosen) {
  // Set once, then tried with the module as the fixture starts it and again with the test-access
  // library loaded but test mode off.
  SetUseReceiver("Yes");
  EXPECT_FALSE(MakesReceiver());
  RestartInTestMode(false);
  EXPECT_FALSE(MakesReceiver());
}

TEST_F(ClassFactoryTest, InTestModeUseReceiverBeginningWithYChoosesTheReceiver) {
  RestartInTestMode(true);
  struct Case {
    const char* value;
    bool receiver;
  };
  // The INI drops blanks around a value, so " Yes" reads as "Yes".
  const Case kCases[] = {{"y", true}, {"Yes", true}, {"YES", true},   {"yikes", true},
                         {"", false}, {"N", false},  {"-Yes", false}, {"1", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    SetUseReceiver(c.value);
    EXPECT_EQ(MakesReceiver(), c.receiver);
  }
}

TEST_F(ClassFactoryTest, ReceiverFilesAreBareNamesInTheProgramFolder) {
  RestartInTestMode(true);
  LXBReceiverRequest request;
  // Filled with x so that the text compared below, and its terminator, must come from the call. On
  // success the call returns the caller's own buffer.
  std::string path(kLXMaxPath, 'x');
  EXPECT_EQ(request.GetReceiverFilePath("RCVRECV.DAT", path.data()), path.data());
  EXPECT_STREQ(path.c_str(), (install_ + "/RCVRECV.DAT").c_str());

  // Refused names include parent steps, both kinds of slash, an absolute path, an empty name and
  // null. Each must give null and also empty the buffer, so a caller that ignores the result finds
  // no old path there.
  for (const char* name : {"../RCVRECV.DAT", "..", "sub/RCVRECV.DAT", "sub\\RCVRECV.DAT",
                           "/etc/passwd", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name ? name : "(null)");
    path.assign(kLXMaxPath, 'x');
    EXPECT_EQ(request.GetReceiverFilePath(name, path.data()), nullptr);
    EXPECT_EQ(path[0], '\0');
  }
  // The name alone has kLXMaxPath characters, which leaves no room for the folder or the
  // terminator.
  EXPECT_EQ(request.GetReceiverFilePath(std::string(kLXMaxPath, 'a').c_str(), path.data()),
            nullptr);

  RestartInTestMode(false);
  // The same request object accepted this name before the restart, so the mode is checked at the
  // call and not when the request is made.
  EXPECT_EQ(request.GetReceiverFilePath("RCVRECV.DAT", path.data()), nullptr);
}

TEST_F(ClassFactoryTest, ReceiverAnswersFromItsFileWithTheRequestMasked) {
  RestartInTestMode(true);
  // Declared before the request, which keeps a pointer to it, and therefore destroyed after it.
  LXBReceiverAccess access;
  std::unique_ptr<OENetRequest> request(access.NewNetRequest());
  auto* receiver = dynamic_cast<LXBReceiverRequest*>(request.get());
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(receiver->GetAccess(), &access);

  std::string body = "<OFX><SONRQ><USERID>jdoe<USERPASS>s3cret</SONRQ></OFX>";
  request->SetURL("https://ofx.bank.test/ofx");
  request->SetBody(body.data(), static_cast<uint32_t>(body.size()));

  // No answer file yet: the user is asked, says No, and the exchange fails.
  user_.Queue("No");
  // The "No" must already be queued here, because the question comes up while Send is running.
  OENetResult missing = request->Send();
  EXPECT_EQ(missing.error, OENetError::kConnect);
  EXPECT_TRUE(user_.WasShown("RCVRECV.DAT"));
  std::string sent = ReadAll(install_ + "/RCVSEND.DAT");
  // Finding the user ID proves that the file was written and read; without this, the check for the
  // masked password would also pass on an empty string.
  EXPECT_NE(sent.find("<USERID>jdoe"), std::string::npos);
  EXPECT_EQ(sent.find("s3cret"), std::string::npos);

  std::ofstream(install_ + "/RCVRECV.DAT") << "OFXHEADER:100\n<OFX></OFX>";
  // The same request can be sent again after a failure. The file's whole text comes back as the
  // body, header line included.
  OENetResult answer = request->Send();
  ASSERT_TRUE(answer.Succeeded());
  EXPECT_EQ(answer.httpStatus, 200);
  EXPECT_EQ(answer.body, "OFXHEADER:100\n<OFX></OFX>");
}

TEST_F(ClassFactoryTest, ReceiverStopsAskingAfterItsLooks) {
  RestartInTestMode(true);
  LXBReceiverAccess access;
  std::unique_ptr<OENetRequest> request(access.NewNetRequest());
  user_.SetAffirmativeWhenEmpty(true);  // Yes to every question
  OENetResult result = request->Send();
  EXPECT_EQ(result.error, OENetError::kConnect);
  // With Yes to every question and no answer file ever appearing, a limit has to end the exchange:
  // ten messages are shown, then Send fails with kConnect.
  EXPECT_EQ(user_.Shown().size(), 10u);
}

}  // namespace

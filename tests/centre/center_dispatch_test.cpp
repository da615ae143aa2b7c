// The centre controller's command table and dispatch with its error texts, the controller's own
// handlers and the front end's flat exports.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/oleauto.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/log_capture.h"
#include "hostenv/tracking.h"

#include "centre/center_exports.h"
#include "centre/data/center_data_provider.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "hostenv/host_doors.h"
#include "support/module_fixture.h"

namespace {

// The front end's 55 commands, in the order its table enters them.
const char* const kFrontEndCommands[] = {
    "RunGoOnline",
    "OpenLXFormWriteChecks",
    "OpenLXFormTransferFunds",
    "OpenLXFormCreateMessage",
    "OpenLXFormPayBills",
    "OpenLXFormPaymentInquiry",
    "OpenLXFormPaymentCancellation",
    "UpdateOnlineAccountsCollection",
    "GetOnlineAccountsCollectionXML",
    "GetOutboxOnlinePaymentsCollectionXML",
    "GetOutboxBillPaymentsCollectionXML",
    "GetOutboxTransfersCollectionXML",
    "GetOutboxMessagesCollectionXML",
    "GetOutboxPICollectionXML",
    "GetOutboxPCCollectionXML",
    "OpenLXFormForEditingOnlinePaymentItem",
    "OpenLXFormForEditingBillPaymentItem",
    "OpenLXFormForEditingTransferItem",
    "OpenLXFormForEditingMessageItem",
    "OpenLXFormForEditingPIItem",
    "DeleteOnlinePaymentItem",
    "DeleteBillPaymentItem",
    "DeleteTransferItem",
    "DeleteMessageItem",
    "DeletePIItem",
    "DeletePCItem",
    "GetInboxMessageCollectionXML",
    "GetInboxPIResponseCollectionXML",
    "GetInboxAlertCollectionXML",
    "OpenLXFormForViewingMessageReceivedItem",
    "OpenLXFormForViewingPIResponseItem",
    "OpenLXFormForViewingAlertItem",
    "DeleteMessageReceivedItem",
    "DeletePIResponseItem",
    "DeleteAlertItem",
    "ClosingOLBCenter",
    "SetTestingEnvironment",
    "DoCloseLXForm",
    "HandleFISelectionChange",
    "OpenCCPaymentInfoForm",
    "UpdateOutboxOnlinePaymentsCollection",
    "UpdateOutboxBillPaymentsCollection",
    "UpdateOutboxTransfersCollection",
    "UpdateOutboxMessagesCollection",
    "UpdateOutboxPICollection",
    "UpdateOutboxPCCollection",
    "SetPopupDialogOpenState",
    "GetTransactionHistoryForPICreationXML",
    "GetTransactionHistoryForPCCreationXML",
    "OpenLXFormForEditingSentTransaction",
    "OpenLXFormForEditingSentButNotDelieveredTransaction",
    "CloseWorkflowTransactionList",
    "SetDownloadForAllFIs",
    "InvokeAMEXAppCard",
    "SetXPPEnabledUI",
};

// The controller is one instance for the whole process, so whatever a test sets on it lasts into
// the next test unless the fixture's TearDown takes it back.
COLBCenterMasterController* Controller() { return COLBCenterMasterController::GetInstance(); }

// A front-end buffer holding the text and its NUL.
_stXMLData Buffer(const std::string& text) {
  // The caller owns the block and frees it with CoTaskMemFree. The size counts the NUL: "<x/>" is
  // four letters, so data.size becomes 5.
  _stXMLData data;
  data.data = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
  std::memcpy(data.data, text.c_str(), text.size() + 1);
  data.size = static_cast<uint32_t>(text.size() + 1);
  return data;
}

// Every test here works on the one shared controller and on host hooks, so the work of this
// fixture is in putting them back.
class CenterDispatchTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    // Tests put lambdas on this command that hold references to their own locals. Left in place, a
    // lambda would outlive those locals, and FlagCommandsSetTheirFlags, which needs the command's
    // own handler, would run the wrong code.
    Controller()->SetCommandHandler("SetXPPEnabledUI", nullptr);
    Controller()->Reset();
    // The launcher set by the card offer test holds a reference to that test's vector, so it has
    // to go before another test can reach it.
    Host::SetBrowserLauncher(nullptr);
    LxTest::ModuleFixture::TearDown();
  }
};

TEST_F(CenterDispatchTest, TableHoldsTheFrontEndsCommandsWithoutRegardToCase) {
  std::vector<std::string> names = Controller()->CommandNames();
  // The count closes the comparison. The loop below shows that each listed name is in the table,
  // and the strictly rising order checked last rules out duplicates, so with equal counts the
  // table can hold nothing beyond the list.
  ASSERT_EQ(names.size(), 55u);
  for (const char* name : kFrontEndCommands) {
    std::string lower = name;
    // The cast keeps a negative char out of std::tolower, which is defined only for unsigned char
    // values and EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(Controller()->HasCommand(name)) << name;
    EXPECT_TRUE(Controller()->HasCommand(lower.c_str())) << lower;
  }
  // The table's order is the case-blind one.
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_EQ(Util::CompareStrings(names[i - 1].c_str(), names[i].c_str(), 0), Util::kLess)
        << names[i - 1] << " / " << names[i];
}

TEST_F(CenterDispatchTest, UnknownCommandAndMissingBufferAreRefusedUntouched) {
  _stXMLData data = Buffer("<x/>");
  char* before = data.data;
  // An unknown name is refused before the buffer is replaced: the block keeps its address and its
  // size of 5, and no error text is written. The test therefore still owns its first block and
  // frees that one.
  EXPECT_EQ(LXOLBCenter_ExecuteCmd("NoSuchCommand", &data), -303);
  EXPECT_EQ(data.data, before);
  EXPECT_EQ(data.size, 5u);
  CoTaskMemFree(data.data);

  // Taking the lines here throws away what was logged earlier, so the count below belongs to the
  // two calls that follow.
  Host::TakeLogLines();
  EXPECT_EQ(LXOLBCenter_ExecuteCmd("SetXPPEnabledUI", nullptr), -305);
  _stXMLData empty;
  // A missing struct and a struct without data are the same error, each with its own log line, and
  // the second gets no block with an error text.
  EXPECT_EQ(LXOLBCenter_ExecuteCmd("SetXPPEnabledUI", &empty), -305);
  EXPECT_EQ(empty.data, nullptr);
  int logged = 0;
  for (const Host::LogLine& line : Host::TakeLogLines())
    if (line.text.find("COLBCenterMasterController::CopyFromXmlBuffer - error:\nNull data "
                       "buffer received.") != std::string::npos)
      ++logged;
  EXPECT_EQ(logged, 2);
}

// The handler's code is returned unchanged, while the text depends on it. With 0 the handler's
// reply goes back; with another code the reply is dropped for the centre's text, so "ignored" with
// -315 comes back as "Bank Name too long.". Codes without a text of their own, such as -330 and 7,
// get the general one.
TEST_F(CenterDispatchTest, HandlersCodeBecomesItsTextAndTheReplyANewBlock) {
  struct Case {
    long code;
    const char* reply;
    const char* expected;
  };
  const Case kCases[] = {
      {0, "<Reply/>", "<Reply/>"},
      {0, "", ""},
      {-315, "ignored", "Bank Name too long."},
      {-323, "ignored", "Error in reading LX transactions"},
      {-303, "", "Not implemented yet."},
      {-319, "", "Initilization problem has occured."},
      {-301, "", "An unexpected error has occurred."},
      {-330, "", "An unexpected error has occurred."},
      {7, "", "An unexpected error has occurred."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    std::string seen;
    // The lambda stands in for the command's own handler. It notes the text it was given and then
    // overwrites the same string, since a handler's argument and reply share one variable.
    Controller()->SetCommandHandler("SetXPPEnabledUI", [&](Util::TString& text) {
      seen = text.c_str();
      text = c.reply;
      return c.code;
    });
    _stXMLData data = Buffer("argument");
    // The lower-case name has to reach the handler that was registered in mixed case.
    EXPECT_EQ(LXOLBCenter_ExecuteCmd("setxppenabledui", &data), c.code);
    EXPECT_EQ(seen, "argument");
    // This must stop the test, because the lines below read through the pointer. An empty reply
    // also needs a block: one byte for the NUL, with a size of 1.
    ASSERT_NE(data.data, nullptr);
    EXPECT_STREQ(data.data, c.expected);
    EXPECT_EQ(data.size, std::strlen(c.expected) + 1);
    // After the call data.data points to the reply, and that is the block the caller has to free.
    CoTaskMemFree(data.data);
  }
}

TEST_F(CenterDispatchTest, TextEndsAtTheBlocksCountWithoutItsNul) {
  std::string seen;
  Controller()->SetCommandHandler("SetXPPEnabledUI", [&](Util::TString& text) {
    seen = text.c_str();
    // The L suffix gives the lambda the return type long, the type of the codes used throughout.
    return 0L;
  });
  _stXMLData data;
  // The block is exactly as long as the text, with no room for a NUL. Code that looked for one
  // instead of stopping at data.size would read past the end of the block.
  data.data = static_cast<char*>(CoTaskMemAlloc(4));
  std::memcpy(data.data, "Bank", 4);  // no NUL: the count ends it
  data.size = 4;
  EXPECT_EQ(LXOLBCenter_ExecuteCmd("SetXPPEnabledUI", &data), 0);
  EXPECT_EQ(seen, "Bank");
  CoTaskMemFree(data.data);
}

// The texts are asked for directly, without running a command. The pair -324 and -325 marks an
// edge of the list: the first has its own text, the next falls back to the general one, as -302
// does inside the range.
TEST_F(CenterDispatchTest, ErrorTextsComeFromTheCentresList) {
  EXPECT_STREQ(COLBCenterMasterController::GetErrorText(-302).c_str(),
               "An unexpected error has occurred.");
  EXPECT_STREQ(COLBCenterMasterController::GetErrorText(-309).c_str(), "FI name not found.");
  EXPECT_STREQ(COLBCenterMasterController::GetErrorText(-318).c_str(),
               "Create Credit Card Charge Transaction only supports credit card type for its "
               "online enabled account.");
  EXPECT_STREQ(COLBCenterMasterController::GetErrorText(-324).c_str(),
               "Error in closing OLB Center");
  EXPECT_STREQ(COLBCenterMasterController::GetErrorText(-325).c_str(),
               "An unexpected error has occurred.");
}

// The two commands read their value differently. The popup state is on for "true" in either case
// and off for "yes"; the other takes the leading digits as a number, so "12abc" counts as 12 and
// is on, while "abc" gives 0 and is off.
TEST_F(CenterDispatchTest, FlagCommandsSetTheirFlags) {
  struct Case {
    const char* command;
    const char* value;
    bool (COLBCenterMasterController::*flag)() const;
    bool expected;
  };
  // The order of the rows matters. "yes" and "abc" each follow a row that left the same flag on,
  // which shows that such a value turns the flag off and does not merely leave it alone.
  const Case kCases[] = {
      {"SetPopupDialogOpenState", "TRUE", &COLBCenterMasterController::IsPopupDialogOpen, true},
      {"SetPopupDialogOpenState", "true", &COLBCenterMasterController::IsPopupDialogOpen, true},
      {"SetPopupDialogOpenState", "yes", &COLBCenterMasterController::IsPopupDialogOpen, false},
      {"SetXPPEnabledUI", "1", &COLBCenterMasterController::GetXPPEnabledUI, true},
      {"SetXPPEnabledUI", "12abc", &COLBCenterMasterController::GetXPPEnabledUI, true},
      {"SetXPPEnabledUI", "abc", &COLBCenterMasterController::GetXPPEnabledUI, false},
      {"SetXPPEnabledUI", "0", &COLBCenterMasterController::GetXPPEnabledUI, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.value);
    // The text has to be a variable of its own, because ExecuteCommand may write the reply into
    // it.
    Util::TString text(c.value);
    EXPECT_EQ(Controller()->ExecuteCommand(c.command, text), 0);
    EXPECT_EQ((Controller()->*c.flag)(), c.expected);
  }
}

// A line is accepted if it names the browser command and carries one https address; the case of
// the letters does not matter, and the "lxw:" in front may be absent. Another scheme, a second
// url, a command parameter, a missing url, a different command, a second line after a line break
// or an empty line gives -305.
TEST_F(CenterDispatchTest, CardOfferRunsOnlyTheBrowserOnASecureAddress) {
  std::vector<std::string> opened;
  // The launcher only notes the address, so no browser starts during the test.
  Host::SetBrowserLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* line;
    long result;
  };
  const Case kCases[] = {
      {"lxw:lxbrowser?url=https://cards.example/apply&external=Y", 0},
      {"LXW:LXBrowser?url=HTTPS://cards.example/apply", 0},
      {"lxw:lxbrowser?url=http://cards.example/apply", -305},
      {"lxbrowser?url=https://cards.example/", 0},
      {"lxw:lxbrowser?url=file:///etc/passwd", -305},
      {"lxw:lxbrowser?url=lxw:check", -305},
      {"lxw:lxbrowser?url=https://a.example/&url=file:///x", -305},
      {"lxw:lxbrowser?url=https://a.example/&command=reset_pin", -305},
      {"lxw:lxbrowser", -305},
      {"lxw:reset_pin", -305},
      {"lxw:lxbrowser?url=https://a.example/\nlxw:reset_pin", -305},
      {"", -305},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    opened.clear();
    Util::TString text(c.line);
    EXPECT_EQ(Controller()->ExecuteCommand("InvokeAMEXAppCard", text), c.result);
    // The code alone is not enough: a refused line must not have reached the launcher at all, and
    // an accepted one must have reached it exactly once.
    EXPECT_EQ(opened.size(), c.result == 0 ? 1u : 0u);
  }
}

// Of the three modes only 0 is the express one. The acquire status has to read 1 before this test
// sets it to 0.
TEST_F(CenterDispatchTest, ExportsAnswerTheirFlagsAndModes) {
  for (int32_t mode : {0, 1, 2}) {
    PrefGetPrefHandle()->SetBankFeedsMode(mode);
    EXPECT_EQ(IsBankFeedsExpressMode(), mode == 0) << mode;
  }
  EXPECT_EQ(IsAcquireTransactionCompleted(), 1);
  SetAcquireTransactionCompletedStatus(0);
  EXPECT_EQ(IsAcquireTransactionCompleted(), 0);

  // With the host's tracking off the events go nowhere; on, the host's tracker gets the
  // number as a number and the text as a text, with the centre's codes.
  Host::TakeTrackedEvents();
  Host::TakeTrackedCounters();
  EXPECT_EQ(LXOLBCenter_TrackEvents(12), 0);
  EXPECT_EQ(LXOLBCenter_TrackStringEvent("OLB::Centre opened"), 0);
  EXPECT_TRUE(Host::TakeTrackedEvents().empty());
  EXPECT_TRUE(Host::TakeTrackedCounters().empty());
  // Tracking is switched on through the ini file between the calls, so the exports have to see the
  // new setting without a restart.
  _UtilWritePrivateProfileString("Tracking", "Enabled", "1", GetLXDataIniFileName());
  EXPECT_EQ(LXOLBCenter_TrackEvents(12), 0);
  EXPECT_EQ(LXOLBCenter_TrackStringEvent("OLB::Centre opened"), 0);
  // A null text is not dropped. It arrives as an event with an empty text, which is the second
  // pair expected below.
  EXPECT_EQ(LXOLBCenter_TrackStringEvent(nullptr), 0);
  std::vector<Host::TrackedCounter> counters = Host::TakeTrackedCounters();
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters[0].group, 54);
  EXPECT_EQ(counters[0].counter, 12);
  // The events are cut down to code and text, so one comparison checks their number, order and
  // content.
  std::vector<std::pair<int, std::string>> events;
  for (const Host::TrackedEvent& e : Host::TakeTrackedEvents())
    events.emplace_back(e.event, e.text);
  EXPECT_EQ(events,
            (std::vector<std::pair<int, std::string>>{{197, "OLB::Centre opened"}, {197, ""}}));
}

}  // namespace

TEST_F(CenterDispatchTest,
       TheFrontEndsChoiceOfInstitutionTakesSixtyThreeLettersAndRepliesWithTheDocument) {
  // This call has to come before the centre's data is set, since it shows the -319 answered while
  // there is none.
  Util::TString none("Any Bank");
  EXPECT_EQ(Controller()->ExecuteCommand("HandleFISelectionChange", none), -319)
      << "no centre is open";
  Controller()->SetCenterData(std::make_unique<COLBCenterData>());
  Controller()->SetDataProvider(std::make_unique<COLBCenterDataProvider>());
  // 63 letters is the longest name accepted. The call puts its reply into the same variable, so
  // afterwards chosen holds the document and no longer the name.
  const std::string longest(63, 'B');
  Util::TString chosen(longest.c_str());
  EXPECT_EQ(Controller()->ExecuteCommand("HandleFISelectionChange", chosen), 0);
  EXPECT_NE(std::string(chosen.c_str()).find("<"), std::string::npos) << "the centre's document";

  const std::string before = Controller()->GetSelectedFIName().c_str();
  // One letter too many, and a different letter on purpose: a name cut to 63 and selected anyway
  // would show as a row of C's and differ from before.
  Util::TString tooLong(std::string(64, 'C').c_str());
  EXPECT_EQ(Controller()->ExecuteCommand("HandleFISelectionChange", tooLong), -315);
  EXPECT_EQ(std::string(Controller()->GetSelectedFIName().c_str()), before) << "nothing selected";
}

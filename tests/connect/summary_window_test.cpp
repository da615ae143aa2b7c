// The transmission summary: the items text of the summary record, the window's title,
// headlines and receipt line, the limits of the text, and the print job from its Print
// button and from the console's entry on the last session's summary.
#include "connect/summary_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/sessions.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"
#include "hostenv/printing.h"

#include "base/module_instance.h"
#include "lxonline/entry_points.h"
#include "support/module_fixture.h"
#include "support/pdf_text.h"

namespace {

// Finds the summary window among the prompts the scripted user recorded, and offers the receipt
// line's text as the mark to look for.
class SummaryWindowTest : public LxTest::ModuleFixture {
 protected:
  // The pointer leads into the recorded prompts, so it must be fetched again after ClearShown.
  const Host::Prompt* Window() const {
    for (const auto& e : user_.Shown())
      if (e.prompt.formId == kSummaryForm) return &e.prompt;
    return nullptr;
  }
  // The link appears among the buttons of the prompt. Without a window the answer is false too, so
  // a test that expects no link first asserts that the window was there.
  bool HasReceiptLink() const {
    const Host::Prompt* window = Window();
    if (!window) return false;
    for (const Host::PromptButton& b : window->buttons)
      if (b.text == kReceiptLine) return true;
    return false;
  }
  static constexpr const char* kReceiptLine =
      "For bill payment receipt and contact information, click here";
  // A made-up handle that is not followed here; it marks the commands this test adds so they can
  // be taken out together. The cast from a number rules out constexpr, hence the inline constant.
  static inline HINSTANCE const kRecorder = reinterpret_cast<HINSTANCE>(0x5eed);
};

TEST_F(SummaryWindowTest, TheSampleShowsItsLinesAsOneItem) {
  // Answers are queued before the call, because the window is asked and closed inside it.
  user_.Queue("Close");
  OLBDriveSummaryTest();
  const Host::Prompt* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title, "This is the title");
  ASSERT_EQ(window->lines.size(), 2u);
  EXPECT_EQ(window->lines[0], "This is the summary line");
  // Every line of an item starts with a line break and five blanks. The long header arrives in one
  // piece: wrapping is left to the window.
  EXPECT_EQ(window->lines[1],
            "\r\n     This is header 1\r\n     This is the body of 1\r\n     This is header 2\r\n"
            "     This is the body of 2\r\n     This is header 3 which is really long so that we "
            "can test the word wrapping problem here.\r\n     This is the body of 3 which is going "
            "to be even longer than the header so that we can really see what is the problem "
            "here.  So... what is it?\r\n");
}

TEST_F(SummaryWindowTest, FiveHeadlinesAtMostAndTheReceiptLineOnlyWhenOffered) {
  TagBuff summary;
  // One more than the window has room for. The sixth is dropped, so five headlines and the items
  // text make the six lines checked below.
  for (int i = 1; i <= 6; ++i)
    summary.PutText(OnlineSummary::kTagHeadline, ("Headline " + std::to_string(i)).c_str());
  summary.PutText(OnlineSummary::kTagHeading, "First");
  // An empty heading separates items: it adds a bare line break between "First" and "Second",
  // without the five blanks.
  summary.PutText(OnlineSummary::kTagHeading, "");
  summary.PutText(OnlineSummary::kTagLine, "Second");
  user_.Queue("Close");
  ShowSummaryWindow(summary);
  const Host::Prompt* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title, "Online Transmission Summary") << "the form's own title";
  ASSERT_EQ(window->lines.size(), 6u);
  EXPECT_EQ(window->lines[4], "Headline 5");
  EXPECT_EQ(window->lines[5], "\r\n     First\r\n\r\n     Second\r\n");

  EXPECT_FALSE(HasReceiptLink());

  // The presence of the tag is what counts; its text is empty and the link is still offered.
  summary.PutText(OnlineSummary::kTagReceipt, "");
  user_.ClearShown();
  user_.Queue("Close");
  ShowSummaryWindow(summary);
  EXPECT_TRUE(HasReceiptLink());
}

// The headlines and the receipt line are shown in the window's bold font; the lines left
// unfilled keep the form's own.
TEST_F(SummaryWindowTest, HeadlinesAndTheReceiptLineAreShownInBold) {
  // Fonts can be read only while the form exists, so this user looks at them at the moment it is
  // asked and then passes the question on to its scripted answers.
  struct Looking : Host::User {
    Host::Answer Ask(const Host::Prompt& prompt) override {
      if (prompt.formId == kSummaryForm) {
        HWND form = FindOurWindow(kWindowTypeForm, kSummaryForm, GetOnlineInstance());
        // Two headlines are given, so the third object, 180, is unfilled and reports no font of
        // its own, which is the false in the expected list.
        for (int32_t object : {178, 179, 180, 186})
          bold.push_back(FormObjGetFont(FormWinGetObjHandle(form, object)) != nullptr);
      }
      return scripted.Ask(prompt);
    }
    Host::ScriptedUser scripted;
    std::vector<bool> bold;
  } looking;
  TagBuff summary;
  summary.PutText(OnlineSummary::kTagHeadline, "Statements downloaded: 1");
  summary.PutText(OnlineSummary::kTagHeadline, "Payments sent: 2");
  summary.PutText(OnlineSummary::kTagReceipt, "");
  looking.scripted.Queue("Close");
  Host::SetUser(&looking);
  ShowSummaryWindow(summary);
  // Puts the fixture's user back before the check, since the host holds a pointer to a local
  // object.
  Host::SetUser(&user_);
  EXPECT_EQ(looking.bold, (std::vector<bool>{true, true, false, true}));
}

// The receipt line's link opens the page the settings name, in the host's browser, and only an
// https page.
TEST_F(SummaryWindowTest, TheReceiptLinkOpensTheSettingsHttpsPageInTheHostsBrowser) {
  std::vector<std::string> opened;
  LXCommands.Add(new LXGenericCommand(kRecorder, "lxbrowser",
                                      [&opened](const CArguments& args, const LXCommandMap*) {
                                        std::string text;
                                        // Joins the arguments as key=value in the order they come,
                                        // so the single comparison below covers names, values and
                                        // order.
                                        for (const auto& [key, value] : args.Items())
                                          text += key + "=" + value + ";";
                                        opened.push_back(text);
                                        return 0L;
                                      }));
  TagBuff summary;
  summary.PutText(OnlineSummary::kTagReceipt, "");
  struct Case {
    const char* address;
    bool opens;
  };
  for (const Case& c : {Case{"", false}, Case{"http://bills.example/receipts", false},
                        Case{"https://", false}, Case{"https://bills.example/receipts", true}}) {
    SCOPED_TRACE(c.address);
    opened.clear();
    ASSERT_TRUE(_UtilWritePrivateProfileString("Online", "BillPayReceiptURL", c.address,
                                               GetLXDataIniFileName()));
    // The link is clicked in every row, also where nothing may open. The window stays up after the
    // click, so a second answer closes it.
    user_.Queue(kReceiptLine);
    user_.Queue("Close");
    ShowSummaryWindow(summary);
    ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(opened[0], "HideURL=y;url=https://bills.example/receipts;modal=yes;");
    }
  }
  // Removes the recording command by its handle, as its function refers to a local vector of this
  // test.
  LXCommands.RemoveCommandsOf(kRecorder);
}

TEST_F(SummaryWindowTest, ALongSummaryStopsAtTheItemPastTheLimit) {
  TagBuff summary(0, kTagBuffGrowable);
  std::string line(400, 'x');
  // 200 lines of 400 characters are 80,000, well past the limit, so the cut is certain to be
  // reached.
  for (int i = 0; i < 200; ++i) {
    summary.PutText(OnlineSummary::kTagLine, line.c_str());
    summary.PutText(OnlineSummary::kTagHeading, "");
  }
  // The 79th item passes 31990 characters: the reading stops there and the text is cut to
  // what the window takes.
  std::string text = SummaryItemsText(summary);
  EXPECT_EQ(text.size(), kSummaryTextSize - 1);
  // 2 for the line break, 5 blanks, 400 characters and 2 for the closing break make 409. Then 78
  // items are 31,902 characters and 79 are 32,311, so the limit of 31,990 falls inside the 79th,
  // whose opening is checked at position 31,902.
  size_t item = line.size() + 9;  // "\r\n     ", the line, "\r\n"
  EXPECT_EQ(text.substr(78 * item, 7), "\r\n     ");

  TagBuff shorter(0, kTagBuffGrowable);
  // 78 items come to 31,902 characters and stay below the limit, so the text is complete: with the
  // closing break it has 31,904.
  for (int i = 0; i < 78; ++i) {
    shorter.PutText(OnlineSummary::kTagLine, line.c_str());
    shorter.PutText(OnlineSummary::kTagHeading, "");
  }
  EXPECT_EQ(SummaryItemsText(shorter).size(), 78 * item + 2) << "the closing line break";
}

TEST_F(SummaryWindowTest, PrintButtonAndTheLastSessionsSummaryPrint) {
  TagBuff summary;
  summary.PutText(OnlineSummary::kTagTitle, "Online Transmission Summary - First Bank");
  for (int i = 1; i <= 6; ++i)
    summary.PutText(OnlineSummary::kTagHeadline, ("Headline " + std::to_string(i)).c_str());
  summary.PutText(OnlineSummary::kTagHeading, "Statement for account ...7890");
  summary.PutText(OnlineSummary::kTagLine, "5 transactions downloaded");
  summary.PutText(OnlineSummary::kTagHeading, "");
  // Empties the list of print jobs, so the one file counted below comes from the Print button.
  Host::TakePrintedFiles();
  user_.Queue("Print");
  // Printing leaves the window open, so it needs an answer of its own to close.
  user_.Queue("Close");
  ShowSummaryWindow(summary);
  std::vector<std::string> printed = Host::TakePrintedFiles();
  ASSERT_EQ(printed.size(), 1u);
  std::string text = LxTest::PdfText(printed[0]);
  EXPECT_NE(text.find("Online Transmission Summary"), std::string::npos) << text;
  EXPECT_NE(text.find("Headline 5"), std::string::npos) << text;
  // The limit of five headlines holds on paper as well as in the window.
  EXPECT_EQ(text.find("Headline 6"), std::string::npos) << text;
  EXPECT_NE(text.find("Statement for account ...7890"), std::string::npos) << text;
  EXPECT_NE(text.find("5 transactions downloaded"), std::string::npos) << text;

  char path[4096] = {};
  EXPECT_EQ(LXBShowLastSummary(1, path, sizeof path), 0) << "no session yet";
  SaveLastSummary(summary);
  // With 1 as the first argument the summary is printed and path receives the file's name. An
  // ASSERT, because the next line opens that file.
  ASSERT_EQ(LXBShowLastSummary(1, path, sizeof path), 1);
  EXPECT_NE(LxTest::PdfText(path).find("5 transactions downloaded"), std::string::npos);
  // The window shown earlier had the same title and would satisfy the check below if it were still
  // recorded. With 0 as the first argument the kept summary is shown in the window again.
  user_.ClearShown();
  user_.Queue("Close");
  EXPECT_EQ(LXBShowLastSummary(0, path, sizeof path), 1);
  EXPECT_TRUE(user_.WasShown("Online Transmission Summary - First Bank"));
}

}  // namespace

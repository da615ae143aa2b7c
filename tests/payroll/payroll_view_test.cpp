// A payroll message in its view and on paper: the text's lines, each a printed row.
#include "payroll/payroll_view.h"

#include <string>
#include <vector>

#include "host/formlib.h"
#include "hostenv/messages.h"
#include "hostenv/printing.h"

#include "base/module_instance.h"
#include "base/record_store.h"
#include "payroll/payroll_items.h"
#include "payroll_fixture.h"
#include "support/pdf_text.h"

namespace LxTest {
namespace {

// Stores a message, opens it by id in the payroll view, and checks the text as loaded, shown,
// sized and printed. The view runs until it is closed, so a test queues its presses first and
// inspects the live window from a press's look function. Printed output is picked up afterwards
// from the host as files.
class PayrollViewTest : public PayrollFixture {
 protected:
  uint32_t Store(const std::string& body) {
    PSMessage message;
    message.m_direction = kPayrollReceived;
    message.m_kind = 4;
    message.m_receivedTime = Host::Now();
    message.m_writtenTime = Host::Now();
    message.m_subject = "Re:payroll received";
    message.m_body = body;
    uint32_t id = LXBStore(nullptr, 0).GetNextEmailID();
    EXPECT_NE(message.Save(id), 0);
    return id;
  }
};

TEST_F(PayrollViewTest, LineCountCountsLineBreaks) {
  struct Case {
    const char* body;
    uint32_t lines;
  };
  // Breaks are counted, not lines: "a\nb\nc" has three lines and counts 2, and a text without a
  // break counts 0.
  const Case kCases[] = {{"one line without a break", 0}, {"a\nb\nc", 2}, {"a\n\n", 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    PSMReadOnlyView view(false, Store(c.body));
    HBMReadTag record;
    view.LoadStoredText(&record);
    EXPECT_STREQ(record.message, c.body);
    EXPECT_EQ(record.lineCount, c.lines);
  }
}

TEST_F(PayrollViewTest, PrintsEachLineOfTheTextAsARow) {
  // 260 characters in all, so a cut at 255 keeps the 250 x's and ABCDE and drops FGHIJ.
  std::string longLine = std::string(250, 'x') + "ABCDEFGHIJ";
  uint32_t id = Store("First line\n\nThird line\n" + longLine);
  // Takes away any files printed earlier, so that the count of one below belongs to this view.
  Host::TakePrintedFiles();
  Host::Prompt shown;
  pressing_.Queue({kView, kPrint, {}, [&](const Host::Prompt& p) { shown = p; }});
  // Printing leaves the view open, so it needs a press of its own to close.
  pressing_.Queue({kView, kClose});
  OpenPayrollMessageView(false, id);
  EXPECT_TRUE(Shows(shown, "Third line"));
  std::vector<std::string> printed = Host::TakePrintedFiles();
  ASSERT_EQ(printed.size(), 1u);
  std::string text = PdfText(printed[0]);
  char today[kDateTextSize] = {};
  DateToString(today, SplitPayrollTime(Host::Now()).date, 2);
  for (const char* wanted : {"Lorvanix Payroll Services", "Details of Funds to be Withdrawn",
                             "First line", "Third line", static_cast<const char*>(today)})
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
  // A line is cut to 255 characters.
  EXPECT_NE(text.find("xxxxxABCDE"), std::string::npos);
  EXPECT_EQ(text.find("ABCDEF"), std::string::npos);
  // The name is found right after the last slash, so the file's own name begins with it, not some
  // directory's.
  EXPECT_EQ(printed[0].find("payroll-message"), printed[0].rfind('/') + 1);
}

TEST_F(PayrollViewTest, TheTextTakesTheSizesOfTheDisplay) {
  struct Case {
    int width;
    int height;
    FormSizeRange range;
  };
  const Case kCases[] = {{1920, 1080, {750, 450, 751, 451}}, {800, 600, {600, 350, 601, 351}}};
  uint32_t id = Store("text");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width);
    Host::SetScreenSize(c.width, c.height);
    FormSizeRange range;
    // The size range has to be read while the view is up, since its window is looked up by form id
    // and the open call returns after the close.
    pressing_.Queue({kView, kClose, {}, [&](const Host::Prompt&) {
                       HWND view = FindOurWindow(kWindowTypeForm, kView, GetOnlineInstance());
                       // The range is read after this resize, so it must still be the display's:
                       // 750 by 450 at least on the large screen, 600 by 350 on the small one.
                       FormWinResize(view, 900, 600);  // its user sizes the window
                       range = FormObjGetSizeRange(view, 430);
                     }});
    OpenPayrollMessageView(false, id);
    EXPECT_EQ(range.minWidth, c.range.minWidth);
    EXPECT_EQ(range.minHeight, c.range.minHeight);
    EXPECT_EQ(range.maxWidth, c.range.maxWidth);
    EXPECT_EQ(range.maxHeight, c.range.maxHeight);
  }
  // The screen size belongs to the host and not the fixture, so it is set back for whatever runs
  // next.
  Host::SetScreenSize(1920, 1080);
}

// Message id 0 stands for no message: the call returns null without putting a form to the user, so
// no press is queued.
TEST_F(PayrollViewTest, NoMessageOpensNoView) {
  EXPECT_EQ(OpenPayrollMessageView(true, 0), nullptr);
  EXPECT_EQ(pressing_.TimesShown(kView), 0);
}

}  // namespace
}  // namespace LxTest

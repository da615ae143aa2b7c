// The payroll forms as their procedure lays them out: the lists' rows and colours, the
// headings' colours, and the objects that move and grow as the window is resized.
#include "payroll/payroll_form.h"

#include <cstdint>

#include "host/formlib.h"

#include "base/module_instance.h"
#include "payroll_fixture.h"

namespace LxTest {
namespace {

// Checks the payroll messages window from outside, by opening it through the module's entry point
// and reading back what its procedure gave the objects. The fixture opens the window before a test
// body runs and closes it afterwards, so a test works on a live window handle. One test reads
// colours and row height as opened; the other places objects at known positions, resizes, and
// follows the shifts.
constexpr int32_t kInboxHeading = 860;
constexpr int32_t kInbox = 861;
constexpr int32_t kDelete = 871;

// Keeps the high byte of a colour component and packs red lowest, then green, then blue: red
// 0x1200, green 0x3400, blue 0x5600 give 0x563412.
uint32_t ColorRef(const GlueColorTag& c) {
  return static_cast<uint32_t>(c.red >> 8) | static_cast<uint32_t>(c.green >> 8) << 8 |
         static_cast<uint32_t>(c.blue >> 8) << 16;
}

class PayrollFormTest : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    OLPayrollBasicMsgs();
    Host::PumpMessages();
    window_ = FindOurWindow(kWindowTypeForm, kMessagesWindow, GetOnlineInstance());
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // A test may have closed the window itself, so it is closed here just when still open, and
    // before the base fixture ends the module.
    if (FormWinIsOpen(window_)) FormWinClose(window_);
    PayrollFixture::TearDown();
  }
  HWND window_ = nullptr;
};

TEST_F(PayrollFormTest, TheListsAndHeadingsTakeTheirRowHeightAndColours) {
  FormObjHandle list = FormWinGetObjHandle(window_, kInbox);
  EXPECT_EQ(ListGetRowHeight(list), FormPosition2PixelV(8, 0) + 6);
  EXPECT_EQ(FormWinGetObjColor(window_, kInbox), 0u);  // black
  EXPECT_EQ(FormWinGetObjBackColor(window_, kInbox), ColorRef(GetRGBForColor(3)));
  EXPECT_EQ(FormWinGetObjColor(window_, kInboxHeading), 0xFFFFFFu);
  EXPECT_EQ(FormWinGetObjBackColor(window_, kInboxHeading), 0x804000u);  // dark blue
}

TEST_F(PayrollFormTest, ResizingMovesTheButtonsAndGrowsTheInbox) {
  FormObjPosition(window_, kInboxHeading, {10, 10, 300, 30});
  FormObjPosition(window_, kInbox, {10, 40, 300, 200});
  FormObjPosition(window_, kDelete, {310, 40, 380, 60});
  int32_t width = 0;
  int32_t height = 0;
  FormWinGetSize(window_, width, height);

  struct Case {
    const char* name;
    int32_t dw;
    int32_t dh;
  };
  // Each case from where the one before left the window.
  const Case kCases[] = {{"wider and taller", 100, 40}, {"only taller", 0, 25}};
  // Edges expected after a resize, running on from case to case: the first gives right 400, bottom
  // 240, button 410; the second leaves 400 and 410 and takes the bottom to 265.
  int32_t right = 300;
  int32_t bottom = 200;
  int32_t button = 310;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    width += c.dw;
    height += c.dh;
    FormWinResize(window_, width, height);
    right += c.dw;
    bottom += c.dh;
    button += c.dw;
    int32_t nowWidth = 0;
    int32_t nowHeight = 0;
    FormWinGetSize(window_, nowWidth, nowHeight);
    EXPECT_EQ(nowWidth, width);
    EXPECT_EQ(nowHeight, height);
    EXPECT_EQ(FormObjGetPosition(window_, kDelete).left, button);
    EXPECT_EQ(FormObjGetPosition(window_, kDelete).top, 40);
    EXPECT_EQ(FormObjGetPosition(window_, kInboxHeading).right, right);
    // The heading widens with the window but keeps its height, unlike the inbox under it.
    EXPECT_EQ(FormObjGetPosition(window_, kInboxHeading).bottom, 30);
    EXPECT_EQ(FormObjGetPosition(window_, kInbox).right, right);
    EXPECT_EQ(FormObjGetPosition(window_, kInbox).bottom, bottom);
  }
}

}  // namespace
}  // namespace LxTest

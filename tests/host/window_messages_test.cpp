// The thread's window messages: posted in order, filtered by window and range, a quit
// request taken only once nothing else waits, messages for windows that are gone refused.
#include <gtest/gtest.h>

#include "host/winuser.h"
#include "hostenv/messages.h"

#include "support/host_fixture.h"

namespace {

class WindowMessagesTest : public LxTest::HostFixture {};

}  // namespace

TEST_F(WindowMessagesTest, MessagesComeInOrderByRangeAndTheQuitComesLast) {
  PostQuitMessage(7);
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 1, 1, 10));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 2, 20));
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(m.lParam, 20);
  EXPECT_EQ(Host::PendingWindowMessages(), 2u) << "looked at, not taken";
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(Host::TakeQuitRequest()) << "the quit was taken";
  EXPECT_EQ(DispatchMessageA(&m), 0) << "no window takes a thread's message";
  EXPECT_FALSE(IsWindow(nullptr));
}

TEST_F(WindowMessagesTest, ATestCanTakeTheQuitRequestAndEmptyTheQueue) {
  PostQuitMessage(2);
  PostMessageA(nullptr, WM_USER, 0, 0);
  int code = 0;
  EXPECT_TRUE(Host::TakeQuitRequest(&code));
  EXPECT_EQ(code, 2);
  Host::ClearWindowMessages();
  EXPECT_EQ(Host::PendingWindowMessages(), 0u);
}

// The internet client's setup: whether it is needed follows the data INI, and running it asks
// the user once and keeps a Yes.
#include "host/netclient.h"

#include <gtest/gtest.h>

#include <string>

#include "host/utilcore/ini.h"
#include "host/win.h"

#include "support/host_fixture.h"

namespace {

class NetClientTest : public LxTest::HostFixture {};

std::string Configured() {
  char value[16] = {};
  _UtilGetPrivateProfileString("Internet", "Configured", "(absent)", value, sizeof value,
                               GetLXDataIniFileName());
  return value;
}

TEST_F(NetClientTest, SetupAsksOnlyWhenNeededAndKeepsAYes) {
  struct Case {
    const char* name;
    const char* configured;  // null: absent from the INI
    const char* answer;      // null: the user gives no answer
    DWORD result;
    bool asked;
    const char* after;
  };
  const Case kCases[] = {
      {"absent counts as set up", nullptr, nullptr, 0, false, "(absent)"},
      {"already set up", "1", nullptr, 0, false, "1"},
      {"Yes sets it up", "0", "Yes", 0, true, "1"},
      {"No gives up", "0", "No", kICUserCancelled, true, "0"},
      {"no answer gives up", "0", nullptr, kICUserCancelled, true, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    _UtilWritePrivateProfileString("Internet", "Configured", c.configured, GetLXDataIniFileName());
    user_.ClearShown();
    if (c.answer) user_.Queue(c.answer);
    bool needed = c.configured && std::string(c.configured) == "0";
    EXPECT_EQ(ICNeedsInternetSetup() != 0, needed);

    EXPECT_EQ(ICRunInternetSetup(nullptr, 0, 0), c.result);
    EXPECT_EQ(user_.WasShown("Internet Connection Setup"), c.asked);
    EXPECT_EQ(Configured(), c.after);
    EXPECT_EQ(ICNeedsInternetSetup() != 0, c.result != 0);
  }
}

TEST_F(NetClientTest, ConnectionCallsHaveNothingToDo) {
  EXPECT_EQ(ICOpenInet(), 0u);
  EXPECT_EQ(ICConnect(0), 0u);
  EXPECT_EQ(ICSetStayConnected(1), 0u);
  EXPECT_EQ(ICCloseInet(), 0u);
}

}  // namespace

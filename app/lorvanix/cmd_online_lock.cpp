// "online-lock [CONTEXT]": takes exclusive use of online banking as going online does (the
// direct-connect context unless another is named), holds it until standard input closes,
// then gives it up. While another user holds it, the module's in-use message names them.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

// OLBLockMgr is an exported class of the module; the host finds its static members by their
// mangled names, as it finds the module's other entry points. The context is a 32-bit enum.
using LockForContextFn = unsigned char (*)(int32_t context, unsigned char delayed);
using UnlockContextFn = void (*)(int32_t context);
using ReleaseExclusiveUseFn = unsigned char (*)(unsigned char showMessages, CAccnt account);
constexpr const char* kLockForContext =
    "_ZN10OLBLockMgr14LockForContextEN14LxEnumerations14OLBContextTypeEh";
constexpr const char* kUnlockContext =
    "_ZN10OLBLockMgr13UnlockContextEN14LxEnumerations14OLBContextTypeE";
constexpr const char* kReleaseExclusiveUse = "_ZN10OLBLockMgr19ReleaseExclusiveUseEh6CAccnt";

constexpr int32_t kContextDirectConnect = 16;
constexpr int32_t kLastContext = 16;

bool ParseContext(const std::string& text, int32_t& context) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  context = std::stoi(text);
  return context <= kLastContext;
}

int CmdOnlineLock(Console& console, const std::vector<std::string>& args) {
  int32_t context = kContextDirectConnect;
  if (args.size() > 1 || (!args.empty() && !ParseContext(args[0], context)))
    return Fail("online-lock takes one context number from 0 to 16");
  auto lock = console.module().FindAs<LockForContextFn>(kLockForContext);
  auto unlock = console.module().FindAs<UnlockContextFn>(kUnlockContext);
  auto release = console.module().FindAs<ReleaseExclusiveUseFn>(kReleaseExclusiveUse);
  if (!lock || !unlock || !release) return Fail("the online module has no exclusive-use locks");

  unsigned char held = lock(context, 0);
  Host::PumpMessages();  // a refusal names the holder from a posted message
  if (!held) return Fail("exclusive use of online banking was not granted");
  std::printf("Exclusive use of online banking is held by %s.\n",
              Util::Cp1252ToUtf8(Host::UserName()).c_str());
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
  }
  unlock(context);  // the activity is over
  bool refused = release(1, CAccnt()) != 0;
  Host::PumpMessages();
  if (refused) return Fail("exclusive use of online banking is still needed by an activity");
  std::printf("Exclusive use of online banking released.\n");
  return 0;
}

CommandRegistrar kOnlineLockCommands({
    {"online-lock", "online-lock [CONTEXT]", true, true, CmdOnlineLock},
});

}  // namespace

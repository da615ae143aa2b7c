// The hooks by which the tests' doors (host/doors/, built only into the tests' variant of
// liblxhost.so) steer the host. Each is hidden and starts null; nothing in the shipped library
// sets one, so there every write, allocation, CNG call, browsing, sleep and system question
// runs as it comes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/bcrypt.h"
#include "host/win.h"

namespace DoorHooks {

// The company file's data writes (Company::Stmt, not the bookkeeping of sessions and locks):
// asked before each with its statement's text; SQLITE_OK lets it run, any other result refuses
// it with that result.
extern int (*writeGate)(const char* sql);
// The same for the writes of the bookkeeping of sessions and locks.
extern int (*bookWriteGate)(const char* sql);
// The host's memory (blocks, their growth, host strings): true refuses the allocation.
extern bool (*allocationGate)();
// LXrename: true refuses the move of from to to, as a file system may.
extern bool (*renameGate)(const char* from, const char* to);
// CNG: true makes the call of that name answer *status without doing anything.
extern bool (*cngGate)(const char* function, NTSTATUS* status);
// The block length that AES providers opened from now on report; 0 keeps the real 16.
extern ULONG (*cngBlockLength)();
// Persistent value stores: true makes every store fail to open.
extern bool (*refuseValueStores)();
// The user's browser: opens the address instead of xdg-open; answers whether it started.
extern bool (*launchBrowser)(const std::string& url);
// A browsing that watches its navigations: its events (event, address) and its result.
struct Browsing {
  std::vector<std::pair<int, std::string>> events;
  int result = 0;
};
// Takes the next browsing to run; false when none waits.
extern bool (*nextBrowsing)(Browsing& browsing);
// Hears each address such a browsing went on to open.
extern void (*navigated)(const std::string& address);
// Usage metrics: takes the post instead of HTTPS; answers whether it was taken.
extern bool (*postMetrics)(const std::string& url, const std::string& body);
// The host's Sleep: takes the wait instead of sleeping.
extern void (*sleep)(uint32_t milliseconds);
// The computer as product update asks it; each answers false to leave the question to the
// system: the build part of the host program's file version (0: unreadable), how many of the
// host's programs run, whether the user administers the computer.
extern bool (*hostFileBuild)(uint32_t& build);
extern bool (*hostProcessCount)(int32_t& count);
extern bool (*userIsAdmin)(bool& admin);
// A system command of executeSingleCommand: answers it (with its output) where otherwise
// nothing runs.
extern bool (*systemCommand)(const std::string& command, const std::vector<std::string>& arguments,
                             std::string& output);

// The update agent's install of a channel: hears each step ("tree written", "old tree moved
// aside", "swapped"), where a test may end the process as a crash would; and a file system
// without the exchange of two names (answers true), as a network share may be.
extern void (*installStep)(const char* step);
extern bool (*renameExchangeRefused)();

}  // namespace DoorHooks

// Test doors of the host's libraries besides the company file and CNG: memory that refuses an
// allocation, file moves that are refused, value stores that will not open, a host without a
// context manager, and the browser and the metrics endpoint taken over by the test. The shipped
// liblxhost.so has none of these: they are in the tests' variant of it alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- memory --------------------------------------------------------------------------------
// The Nth allocation of the host's memory (blocks, their growth and host strings) from now
// fails (1 = the next one); 0 turns it off.
void FailNthAllocation(int n);
// Whether the allocation set to fail has been refused since FailNthAllocation.
bool InjectedAllocationFailed();

// ---- files ---------------------------------------------------------------------------------
// A judge of the host's file moves (LXrename): true refuses the move; null moves every file.
void RefuseRenames(std::function<bool(const std::string& from, const std::string& to)> refuse);

// ---- settings and the context manager ------------------------------------------------------
// Makes every persistent value store fail to open from now on (or not), as a settings folder
// that cannot be written would.
void FailAggregateValueStores(bool fail);
// Registers the host's application context manager with the system object registrar (the
// default) or takes it away, as a host without one would be.
void SetAppContextManagerAvailable(bool available);

// ---- the browser ---------------------------------------------------------------------------
// A launcher that takes the addresses the user's browser would open (null: back to xdg-open);
// it answers whether the browser started.
void SetBrowserLauncher(std::function<bool(const std::string& url)> launcher);
// The navigations of the next browsing that watches them (an embedded browsing, or a browser
// window with a callback): each event with its address, then the browsing ends with result.
// Without one such a browsing does not start.
struct BrowserEvent {
  int event;
  std::string address;
};
void QueueBrowserNavigation(const std::vector<BrowserEvent>& events, int result);
// The addresses such browsings went on to open, as their callbacks left them.
std::vector<std::string> TakeBrowserNavigations();

// ---- the metrics endpoint ------------------------------------------------------------------
// A poster that takes the posts of usage metrics instead of HTTPS (null: back to HTTPS); it
// answers whether the post was taken.
void SetMetricsPoster(std::function<bool(const std::string& url, const std::string& body)> poster);

}  // namespace Host

#pragma GCC visibility pop

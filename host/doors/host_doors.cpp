// The tests' doors into the host's libraries: refused allocations and file moves, value stores
// that will not open, a host without a context manager, and the browser and the metrics
// endpoint taken over.
#include "hostenv/host_doors.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/acm.h"
#include "host/utilcore/registrar.h"

#include "hostenv/door_hooks.h"

namespace {

// A refusal of the Nth allocation or growth.
int g_allocationCountdown = 0;
bool g_allocationFired = false;

bool RefuseNthAllocation() {
  if (g_allocationCountdown <= 0 || --g_allocationCountdown > 0) return false;
  g_allocationFired = true;
  return true;
}

std::function<bool(const std::string&, const std::string&)>& RenameJudge() {
  static std::function<bool(const std::string&, const std::string&)> judge;
  return judge;
}

bool RefuseRename(const char* from, const char* to) {
  return RenameJudge() && RenameJudge()(from, to);
}

bool g_refuseStores = false;

bool RefuseStores() { return g_refuseStores; }

std::function<bool(const std::string&)>& Launcher() {
  static std::function<bool(const std::string&)> launcher;
  return launcher;
}

bool Launch(const std::string& url) { return Launcher() && Launcher()(url); }

std::deque<DoorHooks::Browsing>& Browsings() {
  static std::deque<DoorHooks::Browsing> browsings;
  return browsings;
}

bool NextBrowsing(DoorHooks::Browsing& browsing) {
  if (Browsings().empty()) return false;
  browsing = std::move(Browsings().front());
  Browsings().pop_front();
  return true;
}

std::vector<std::string>& Navigations() {
  static std::vector<std::string> navigations;
  return navigations;
}

void Navigated(const std::string& address) { Navigations().push_back(address); }

std::function<bool(const std::string&, const std::string&)>& Poster() {
  static std::function<bool(const std::string&, const std::string&)> poster;
  return poster;
}

bool Post(const std::string& url, const std::string& body) {
  return Poster() && Poster()(url, body);
}

}  // namespace

namespace Host {

void FailNthAllocation(int n) {
  g_allocationCountdown = n;
  g_allocationFired = false;
  DoorHooks::allocationGate = RefuseNthAllocation;
}

bool InjectedAllocationFailed() { return g_allocationFired; }

void RefuseRenames(std::function<bool(const std::string& from, const std::string& to)> refuse) {
  RenameJudge() = std::move(refuse);
  DoorHooks::renameGate = RenameJudge() ? RefuseRename : nullptr;
}

void FailAggregateValueStores(bool fail) {
  g_refuseStores = fail;
  DoorHooks::refuseValueStores = RefuseStores;
}

void SetAppContextManagerAvailable(bool available) {
  Util::SystemObjectRegistrar& registrar = Util::SystemObjectRegistrar::instance();
  // The host's own, as the registrar starts with it.
  static Util::ISystemObject* const manager = registrar.Find(ACM::kAppContextManagerName);
  if (available && manager)
    registrar.Register(ACM::kAppContextManagerName, manager);
  else if (!available)
    registrar.Unregister(ACM::kAppContextManagerName);
}

void SetBrowserLauncher(std::function<bool(const std::string& url)> launcher) {
  Launcher() = std::move(launcher);
  // Without a launcher the user's browser opens again, and the host says it has one only
  // where xdg-open is.
  DoorHooks::launchBrowser = Launcher() ? Launch : nullptr;
}

void QueueBrowserNavigation(const std::vector<BrowserEvent>& events, int result) {
  DoorHooks::Browsing browsing;
  for (const BrowserEvent& e : events) browsing.events.emplace_back(e.event, e.address);
  browsing.result = result;
  Browsings().push_back(std::move(browsing));
  DoorHooks::nextBrowsing = NextBrowsing;
  DoorHooks::navigated = Navigated;
}

std::vector<std::string> TakeBrowserNavigations() {
  std::vector<std::string> taken;
  taken.swap(Navigations());
  return taken;
}

void SetMetricsPoster(std::function<bool(const std::string& url, const std::string& body)> poster) {
  Poster() = std::move(poster);
  DoorHooks::postMetrics = Poster() ? Post : nullptr;
}

}  // namespace Host

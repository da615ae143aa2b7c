// The engine's globals: the adapters handed over at module start, and the list of banks
// whose profile and branding must be fetched.
#include <algorithm>

#include "host/ofxaux.h"
#include "host/olengine/adapters.h"
#include "host/olengine/profiles.h"

namespace {

EngineGlobals& Globals() {
  static EngineGlobals globals;
  return globals;
}

}  // namespace

void InitGlobals(AppClass* classes, AppFileClass* files, AppMem* memory, AppUI* ui, AppUtil* util,
                 AppDate* dates, AppTest* test, AppSession* session, AppProfBrand* profBrand) {
  EngineGlobals& g = Globals();
  int count = g.initCount + 1;
  g = EngineGlobals{classes, files, memory, ui, util, dates, test, session, profBrand, count};
}

const EngineGlobals& GetEngineGlobals() { return Globals(); }

void EngineReleaseGlobals() {
  int count = Globals().initCount;
  Globals() = EngineGlobals{};
  Globals().initCount = count;
}

OlBIDRequestList* OlBIDRequestList::TheOlBIDRequestList() {
  static OlBIDRequestList list;
  return &list;
}

void OlBIDRequestList::AddBID(uint32_t bid) {
  if (std::find(m_bids.begin(), m_bids.end(), bid) == m_bids.end()) m_bids.push_back(bid);
}

void OlBIDRequestList::RemoveBID(uint32_t bid) { std::erase(m_bids, bid); }

void PAL_InitPalette(int /*flags*/) {}

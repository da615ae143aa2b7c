// The engine's globals: the adapters handed over at module start, and the list of banks
// whose profile and branding must be fetched.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/genprefstore.h"
#include "host/ofxaux.h"
#include "host/olengine/adapters.h"
#include "host/olengine/profiles.h"
#include "hostenv/company.h"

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

namespace {

// The company preference the saved list is kept under: BIDs in decimal, comma-separated.
constexpr const char* kRequestListKey = "OLBBIDRequestList";

}  // namespace

OlBIDRequestList* OlBIDRequestList::TheOlBIDRequestList() {
  static OlBIDRequestList list;
  list.Load();
  return &list;
}

void OlBIDRequestList::Load() {
  // Read again each time a company file is opened, the same file too.
  std::string company =
      Host::CompanyIsOpen() ? Host::CompanyPath() + "|" + Host::CurrentSessionId() : std::string();
  if (company == m_company) return;
  m_company = company;
  m_bids.clear();
  Util::TString saved;
  if (company.empty() || !DBPreferences::GetCompanyDBPreference(kRequestListKey, saved).Succeeded())
    return;
  std::stringstream text(saved.c_str());
  for (std::string item; std::getline(text, item, ',');) {
    char* end = nullptr;
    unsigned long bid = std::strtoul(item.c_str(), &end, 10);
    if (end && *end == '\0' && bid > 0 && bid <= 0xFFFFFFFFul) AddBID(static_cast<uint32_t>(bid));
  }
}

bool OlBIDRequestList::Save() {
  if (m_company.empty()) return false;
  std::string text;
  for (uint32_t bid : m_bids) text += (text.empty() ? "" : ",") + std::to_string(bid);
  return DBPreferences::SetCompanyDBPreference(kRequestListKey, text.c_str()).Succeeded();
}

void OlBIDRequestList::AddBID(uint32_t bid) {
  if (std::find(m_bids.begin(), m_bids.end(), bid) == m_bids.end()) m_bids.push_back(bid);
}

void OlBIDRequestList::RemoveBID(uint32_t bid) { std::erase(m_bids, bid); }

void PAL_InitPalette(int /*flags*/) {}

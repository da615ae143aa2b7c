// The engine's globals: the adapters handed over at module start, and the list of banks
// whose profile and branding must be fetched.
#include <algorithm>
#include <string>

#include "host/ofxaux.h"
#include "host/olengine/adapters.h"
#include "host/olengine/profiles.h"
#include "hostenv/hostenv.h"

#include "preflib/prefs_store.h"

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

constexpr char kRequestListPref[] = "OnlineBIDRequests";

}  // namespace

OlBIDRequestList* OlBIDRequestList::TheOlBIDRequestList() {
  static OlBIDRequestList list;
  static std::string loadedFor;
  // Read again each time a company file is opened.
  std::string file =
      Host::CompanyIsOpen() ? Host::CompanyPath() + "|" + Host::CurrentSessionId() : std::string();
  if (file != loadedFor) {
    // The list saved with the company file: BIDs in decimal, separated by commas.
    loadedFor = file;
    list.m_bids.clear();
    std::string text = file.empty() ? std::string() : Prefs::ReadString(kRequestListPref, "");
    size_t at = 0;
    while (at < text.size()) {
      size_t comma = text.find(',', at);
      std::string item =
          text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      if (!item.empty() && item.size() <= 10 &&
          item.find_first_not_of("0123456789") == std::string::npos) {
        unsigned long long bid = std::stoull(item);
        if (bid != 0 && bid <= 0xFFFFFFFFull) list.AddBID(static_cast<uint32_t>(bid));
      }
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  return &list;
}

bool OlBIDRequestList::Save() {
  if (!Host::CompanyIsOpen()) return false;
  std::string text;
  for (uint32_t bid : m_bids) text += (text.empty() ? "" : ",") + std::to_string(bid);
  return Prefs::WriteString(kRequestListPref, text);
}

void OlBIDRequestList::AddBID(uint32_t bid) {
  if (std::find(m_bids.begin(), m_bids.end(), bid) == m_bids.end()) m_bids.push_back(bid);
}

void OlBIDRequestList::RemoveBID(uint32_t bid) { std::erase(m_bids, bid); }

void PAL_InitPalette(int /*flags*/) {}

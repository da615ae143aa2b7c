// The engine's own answers of the class factory and the utility adapter for what the host
// does not override, and the engine's payee names.
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/marketing.h"
#include "host/olengine/net.h"
#include "host/olengine/payees.h"
#include "host/olengine/queues.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/utilcore/strings.h"

VEBBank* AppClass::NewVEBBank(char* name) { return new (std::nothrow) VEBBank(name); }
VEBXfer* AppClass::NewVEBXfer(char* name) { return new (std::nothrow) VEBXfer(name); }
AppIO* AppClass::NewAppIO(char* /*name*/, char* /*mode*/, short /*inProgramFolder*/) {
  return nullptr;
}
BpPayment* AppClass::NewBpPayment() { return new (std::nothrow) BpPayment(); }
OnlineInstructionList* AppClass::NewBillPayList() {
  return new (std::nothrow) OnlineInstructionList();
}
OlXfer* AppClass::NewOlXfer() { return new (std::nothrow) OlXfer(); }
OnlineInstructionList* AppClass::NewOlXferList() {
  return new (std::nothrow) OnlineInstructionList();
}
OnlineQItemBroadcast* AppClass::NewOnlineQItemBroadcast(uint32_t bid, uint32_t messageId) {
  return new (std::nothrow) OnlineQItemBroadcast(bid, messageId);
}
OnlineQItemMktMsgs* AppClass::NewOnlineQItemMktMsgs(uint32_t bid, MarketingFeatureID feature) {
  return new (std::nothrow) OnlineQItemMktMsgs(bid, feature);
}
ParseMktMsgIndex* AppClass::NewParseMktMsgIndex(uint32_t bid) {
  return new (std::nothrow) ParseMktMsgIndex(bid);
}
MktMsgSettings* AppClass::NewMktMsgSettings() { return new (std::nothrow) MktMsgSettings(); }
OENetAccess* AppClass::NewNetAccess() { return new (std::nothrow) VFNNetAccess(); }

uint32_t AppUtil::MapBankNameToBID(const char* name) {
  return name ? EBCache::MapBankNameToBID(name) : 0;
}

const char* AppUtil::GetMessageText(StretchyString& text, unsigned short /*id*/) {
  text = "";
  return text.c_str();
}

void AppUtil::GetDataFolder(OEString& path) { path = ""; }

int AppUtil::CompareFileNames(const char* a, const char* b) {
  return Util::CompareStrings(a ? a : "", b ? b : "", 0);
}

char* AppUtil::GetPayeeForDisplay(char* text, const char* payee, uint32_t /*bid*/,
                                  short /*flags*/) {
  if (!text) return text;
  std::strncpy(text, payee ? payee : "", kPayeeDisplaySize - 1);
  text[kPayeeDisplaySize - 1] = 0;
  return text;
}

char* epSetNameNPC(char* out, const char* name, size_t size) {
  if (!out || size == 0) return out;
  constexpr size_t kMaxNameNPC = 32;
  std::string result;
  bool blank = false;
  for (const char* c = name ? name : ""; *c; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    bool kept = (u < 0x80 && std::isalnum(u)) || std::strchr("&'-.,/#", u) != nullptr;
    if (!kept) {
      blank = !result.empty();
      continue;
    }
    if (blank) result += ' ';
    blank = false;
    result += static_cast<char>(std::toupper(u));
  }
  if (result.size() > kMaxNameNPC) result.resize(kMaxNameNPC);
  while (!result.empty() && result.back() == ' ') result.pop_back();
  size_t n = result.size() < size - 1 ? result.size() : size - 1;
  std::memcpy(out, result.data(), n);
  out[n] = 0;
  return out;
}

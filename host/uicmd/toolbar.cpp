// The host's toolbar handlers and its "lxx:" documents: what the modules register at their
// start, found by batch command type and by address.
#include <algorithm>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/oleauto.h"
#include "host/uicmd.h"
#include "host/utilcore/strings.h"

namespace {

// Keeps two registries that modules fill: toolbar handlers found by type, and document providers
// found by address. A TBarHandler enters the list in its constructor and leaves it in its
// destructor, while providers are added and removed by explicit calls on the one CLxxCommandsMgr.
// Batch commands run their text through ExecuteCommand, and their text can be saved per form for a
// later start.
std::vector<TBarHandler*>& Handlers() {
  static std::vector<TBarHandler*> handlers;
  return handlers;
}

bool SameAddress(const std::string& a, const char* b) {
  return Util::CompareStrings(a.c_str(), b, Util::kCaseInsensitive) == Util::kEqual;
}

CLxxCommandsMgr g_lxxCommands;

}  // namespace

// The list holds the object's own address and does not own it. Of several handlers with one type,
// FindToolbarHandler returns the one constructed first.
TBarHandler::TBarHandler(int32_t type, int32_t description)
    : m_type(type), m_description(description) {
  Handlers().push_back(this);
}

TBarHandler::~TBarHandler() { std::erase(Handlers(), this); }

TBarHandler* FindToolbarHandler(int32_t type) {
  for (TBarHandler* handler : Handlers())
    if (handler->GetType() == type) return handler;
  return nullptr;
}

CLxxCommandsMgr* _PLxxCommandsMgr = &g_lxxCommands;

void CLxxCommandsMgr::Add(const char* address, LxxProvider provider) {
  if (!address || !provider) return;
  for (auto& [known, existing] : m_providers)
    if (SameAddress(known, address)) {
      existing = provider;
      return;
    }
  m_providers.emplace_back(address, provider);
}

// The provider must match as well as the address, so a module whose entry was since replaced by
// Add does not take out its successor.
void CLxxCommandsMgr::Remove(const char* address, LxxProvider provider) {
  if (!address) return;
  std::erase_if(m_providers, [&](const std::pair<std::string, LxxProvider>& entry) {
    return SameAddress(entry.first, address) && entry.second == provider;
  });
}

LxxProvider CLxxCommandsMgr::Find(const char* address) const {
  if (!address) return nullptr;
  for (const auto& [known, provider] : m_providers)
    if (SameAddress(known, address)) return provider;
  return nullptr;
}

// The provider allocates the buffer and this call frees it, so it must come from the COM task
// allocator; a null buffer is fine and leaves the document empty. -1 reports an unknown address,
// though a provider's own result is passed on unchanged.
long CLxxCommandsMgr::Get(const char* address, const CArguments& args,
                          std::string& document) const {
  document.clear();
  LxxProvider provider = Find(address);
  if (!provider) return -1;
  char* buffer = nullptr;
  uint32_t size = 0;
  long result = provider(args, &buffer, &size);
  if (buffer) document.assign(buffer, size);
  CoTaskMemFree(buffer);
  return result;
}

LXCommandBatchCommand::LXCommandBatchCommand(const char* command, int32_t featureArea,
                                             int32_t iconType)
    : BatchCommand(kBatchCommandTypeLXCommand),
      m_command(command ? command : ""),
      m_featureArea(featureArea),
      m_iconType(iconType) {}

void LXCommandBatchCommand::Run() { ExecuteCommand(m_command.c_str()); }

namespace {

// The windows to open again at the next start: form id, batch command type, command text.
struct RestoreInfo {
  int32_t form;
  int32_t type;
  std::string command;
};
std::vector<RestoreInfo>& RestoreInfos() {
  static std::vector<RestoreInfo> infos;
  return infos;
}

}  // namespace

// One entry is kept per form id, the latest replacing any before it. A null command, or one of
// another class, is saved with empty text.
void SaveWindowRestoreInfo(HWND window, int32_t type, const BatchCommand* command) {
  const auto* lx = dynamic_cast<const LXCommandBatchCommand*>(command);
  int32_t form = FormWinGetFormId(window);
  std::erase_if(RestoreInfos(), [form](const RestoreInfo& i) { return i.form == form; });
  RestoreInfos().push_back({form, type, lx ? lx->GetCommandText() : std::string()});
}

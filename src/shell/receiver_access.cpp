// The receiver of test mode. Its files stay inside the program folder: the library names
// them, and a name that would lead elsewhere is refused.
#include "shell/receiver_access.h"

#include <cstring>
#include <new>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"

#include "base/boundary.h"
#include "base/test_adapter.h"
#include "shell/module_state.h"

namespace {

constexpr int kProgramFolderId = 1;
constexpr short kYesNoList = 2000;
constexpr short kYesNoTitle = 1;
constexpr short kYesNoDefault = 1;

bool IsBareFileName(const char* name) {
  if (!name || !*name) return false;
  std::string text = name;
  return text.find_first_of("/\\") == std::string::npos && text.find("..") == std::string::npos;
}

bool InTestMode() {
  LXBTest* test = ModuleTestAdapter().get();
  return test && test->IsQAMode() == 1;
}

}  // namespace

OENetRequest* LXBReceiverAccess::NewNetRequest() {
  return Guarded(LX_HERE, "OLB::LXBReceiverAccess::NewNetRequest",
                 static_cast<OENetRequest*>(nullptr), [&] {
                   auto* request = new (std::nothrow) LXBReceiverRequest();
                   if (!Verify(request != nullptr, LX_HERE, "request")) return request;
                   request->SetAccess(this);
                   return request;  // the caller owns it
                 });
}

char* LXBReceiverRequest::GetReceiverFilePath(const char* name, char* path) {
  return Guarded(LX_HERE, "OLB::LXBReceiverRequest::GetReceiverFilePath",
                 static_cast<char*>(nullptr), [&]() -> char* {
                   if (!path) return nullptr;
                   *path = 0;
                   if (!IsBareFileName(name) || !InTestMode()) return nullptr;
                   std::string full = Util::ReDirectFile::GetDirectoryFromId(kProgramFolderId);
                   if (full.empty()) return nullptr;
                   if (full.back() != '/') full += '/';
                   full += name;
                   if (full.size() >= kLXMaxPath) return nullptr;
                   std::memcpy(path, full.c_str(), full.size() + 1);
                   return path;
                 });
}

unsigned short LXBReceiverRequest::RRYesNoMsg(const char* text) {
  return Guarded(
      LX_HERE, "OLB::LXBReceiverRequest::RRYesNoMsg", static_cast<unsigned short>(0), [&] {
        short answer = MessageContextContainer::YesNoMsgO(
            GetLXWinInstance(), kYesNoList, kYesNoTitle, text ? text : "", kYesNoDefault, false);
        return static_cast<unsigned short>(answer == 1 ? 1 : 0);
      });
}

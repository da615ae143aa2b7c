// The register pane of a window: a form object of kind "register" whose value is the target it
// has selected; and the register window of an account.
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/trancore.h"

namespace {

constexpr int32_t kRegisterWindowForm = 2100;
constexpr int32_t kRegisterWindowText = 2101;

}  // namespace

short RegObjGotoTarget(FormObjHandle regObj, uint32_t target, short /*a*/, short /*b*/,
                       short /*c*/) {
  if (!RegObjHasState(regObj)) return 0;
  if (target == 0 || target == UINT32_MAX)
    target = 0;  // none: the selection goes
  else if (!TargExists(target))
    return 0;
  FormObjSendMessage(regObj, kObjMsgSetValue, static_cast<intptr_t>(target));
  return 1;
}

uint32_t RegObjGetCurTarget(FormObjHandle regObj) {
  return RegObjHasState(regObj)
             ? static_cast<uint32_t>(FormObjSendMessage(regObj, kObjMsgGetValue, 0))
             : 0;
}

bool RegObjHasState(FormObjHandle regObj) { return FormObjIsKind(regObj, "register"); }

HWND RegOpenRegisterWindow(HINSTANCE /*instance*/, const CAccnt& account, const CName& name,
                           const void* /*settings*/, int32_t /*view*/, HWND parent) {
  if (!account.IsValid()) return nullptr;
  HWND window = FormWinCreate(GetLXWinInstance(), kRegisterWindowForm, nullptr, nullptr, nullptr,
                              parent, false, nullptr);
  if (!window) return nullptr;
  std::string title = std::string("Register of ") + account.GetName().c_str();
  if (name.IsValid()) title += std::string(" at ") + name.GetName().c_str();
  FormMgrSetObjTitle(window, kRegisterWindowText, title.c_str());
  return window;
}

// The register pane of a window: a form object of kind "register" whose value is the target it
// has selected.
#include "host/formlib.h"
#include "host/trancore.h"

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

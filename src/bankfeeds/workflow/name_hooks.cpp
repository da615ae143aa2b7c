// What the host tells of its names list reaches the alias store and the bank-feeds centre
// through the exported hooks: a deleted name takes its aliases and renaming rules with it, a
// merged name's aliases and rules move to the name kept, and each change becomes a list-change
// notice for the front end.
#include "bankfeeds/workflow/name_hooks.h"

#include <cstdint>

#include "host/listlib.h"
#include "host/win.h"

#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"

namespace {

// Only an open workflow has a front end to tell.
void SendNamesNotice(const char* changeType) {
  COLBWorkflowMasterController* controller = COLBWorkflowMasterController::GetInstance();
  if (!controller->GetWorkflowData()) return;
  COLBWorkflowDataChangeInfoEdList notice;
  notice.SetKind("LXNamesList");
  notice.SetChangeType(changeType);
  controller->HandleDataChange(notice);
}

// The host's names list calls these inside the write of its change, while the names are
// still readable.
void OnNameSaved(const char* text) {
  CName name;
  int32_t recNum = name.StringToItem(text) ? name.GetRecNum() : 0;
  OLB_HandleNameSave(recNum);
}

void OnNameDeleted(int32_t recNum) { OLB_HandleNameDelete(recNum); }

void OnNamesMerged(int32_t mergedAway, int32_t kept) { OLB_HandleNameMerge(mergedAway, kept); }

const NameListHooks kBankFeedsNameHooks = {OnNameSaved, OnNameDeleted, OnNamesMerged};

}  // namespace

extern "C" LX_EXPORT void OLB_HandleNameDelete(int32_t recNum) {
  GuardedVoid(LX_HERE, "AOLB::error in OLB_HandleNameDelete", [&] {
    DeleteAliasesOfName(recNum);
    SendNamesNotice("Deleted");
  });
}

extern "C" LX_EXPORT void OLB_HandleNameMerge(int32_t mergedAway, int32_t kept) {
  GuardedVoid(LX_HERE, "AOLB::error in OLB_HandleNameMerge", [&] {
    COLBWorkflowMasterController::GetInstance()->HandleNameMerge(mergedAway, kept);
    SendNamesNotice("Changed");
  });
}

extern "C" LX_EXPORT void OLB_HandleNameSave(int32_t /*recNum*/) {
  GuardedVoid(LX_HERE, "AOLB::error in OLB_HandleNameSave", [] { SendNamesNotice("Added"); });
}

void RegisterBankFeedsNameHooks() { RegisterNameListHooks(&kBankFeedsNameHooks); }

void UnregisterBankFeedsNameHooks() { UnregisterNameListHooks(&kBankFeedsNameHooks); }

// What the workflow tells its front end, and when: a short notice or the whole workflow
// document through the bridge, most of it from deferred messages that run after the command or
// callback that noticed the change has returned and the host's queue has drained twice.
#include <memory>

#include "host/formlib.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "base/delayed_execution.h"
#include "base/module_instance.h"

namespace {

constexpr const char* kWorkflowIndent = "     ";
// Every message of the workflow passes the queue once more before it runs.
constexpr int32_t kPasses = 1;

COLBWorkflowMasterController* Controller() {
  return COLBWorkflowMasterController::GetExistingInstance();
}

class DelayedSendDataChangeNotification : public DelayedExecution {
 public:
  using DelayedExecution::DelayedExecution;
  void Execute() override {
    if (Controller() && Controller()->IsWorkflowWindowOpen())
      Controller()->SendChangeFromWithin(false);
  }
  void Repost(int32_t passes, int32_t made) override {
    new DelayedSendDataChangeNotification(passes, made);  // the host's queue owns it
  }
};

class DelayedSendRefreshUINotification : public DelayedExecution {
 public:
  DelayedSendRefreshUINotification(int32_t passes, int32_t made, bool reloadAll, bool pending,
                                   bool enableOnly)
      : DelayedExecution(passes, made),
        m_reloadAll(reloadAll),
        m_pending(pending),
        m_enableOnly(enableOnly) {}
  void Execute() override {
    if (!Controller() || !Controller()->IsWorkflowWindowOpen()) return;
    if (m_pending) Controller()->SetPendingRefresh(true);
    Controller()->SendRefreshNotification(m_reloadAll, m_enableOnly);
  }
  void Repost(int32_t passes, int32_t made) override {
    new DelayedSendRefreshUINotification(passes, made, m_reloadAll, m_pending, m_enableOnly);
  }

 private:
  bool m_reloadAll;
  bool m_pending;
  bool m_enableOnly;
};

class DelayedSendNotificationToUIManualMatch : public DelayedExecution {
 public:
  using DelayedExecution::DelayedExecution;
  void Execute() override {
    if (Controller()) Controller()->SendManualMatchNotification();
  }
  void Repost(int32_t passes, int32_t made) override {
    new DelayedSendNotificationToUIManualMatch(passes, made);
  }
};

class DelayedSendNotificationToRulesReApply : public DelayedExecution {
 public:
  using DelayedExecution::DelayedExecution;
  void Execute() override {
    if (Controller()) Controller()->SendRulesReApplyNotification();
  }
  void Repost(int32_t passes, int32_t made) override {
    new DelayedSendNotificationToRulesReApply(passes, made);
  }
};

}  // namespace

// Posted by every dispatched command: the front end hears that its own changes are over.
void PostDataChangeNotification() { new DelayedSendDataChangeNotification(kPasses, 0); }

bool COLBWorkflowMasterController::IsWorkflowWindowOpen() const {
  return m_transListFormOpen ||
         FindOurWindow(kWindowTypeForm, kWorkflowWindowForm, GetOnlineInstance()) != nullptr;
}

void COLBWorkflowMasterController::SendChangeFromWithin(bool fromWithin) {
  if (m_bridge.handleDataChange)
    m_bridge.handleDataChange("ChangeFromWithin", fromWithin ? "TRUE" : "");
}

long COLBWorkflowMasterController::SendManualMatchNotification() {
  if (!m_bridge.handleDataChange) return kWorkflowNoBridgeEntry;
  long answer = m_bridge.handleDataChange("ManualMatch", "");
  ClearChangeFlags();
  return answer;
}

long COLBWorkflowMasterController::SendRefreshNotification(bool reloadAll, bool enableOnly) {
  if (!m_bridge.handleNotification) return kWorkflowNoBridgeEntry;
  Util::TString document;
  if (enableOnly) {
    document = "EnableOnly";
  } else if (m_data) {
    long r = 0;
    if (reloadAll) {
      r = LoadWorkflowData();
    } else {
      r = ReloadDownloadedTransactions();
      if (r == 0) r = ApplyRulesAndMatch();
    }
    // A failed load still tells the front end, with nothing to show.
    if (r == 0)
      COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateWorkflowDataXML(*m_data, document,
                                                                               kWorkflowIndent);
  }
  long answer = m_bridge.handleNotification("", document.c_str());
  ClearChangeFlags();
  return answer;
}

long COLBWorkflowMasterController::SendRulesReApplyNotification() {
  if (!m_bridge.handleNotification) return kWorkflowNoBridgeEntry;
  Util::TString document;
  // Rules that could not be applied still tell the front end, with nothing to show.
  if (ReapplyNewRenamingRules() == 0)
    COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateWorkflowDataXML(*m_data, document,
                                                                             kWorkflowIndent);
  long answer = m_bridge.handleNotification("", document.c_str());
  ClearChangeFlags();
  return answer;
}

void COLBWorkflowMasterController::PostRulesReApplyNotification() {
  new DelayedSendNotificationToRulesReApply(kPasses, 0);  // the host's queue owns it
}

long COLBWorkflowMasterController::PostRefreshUINotification(bool reloadAll, bool enableOnly) {
  new DelayedSendRefreshUINotification(kPasses, 0, reloadAll, m_pendingRefresh, enableOnly);
  m_pendingRefresh = false;
  return 0;
}

void COLBWorkflowMasterController::PostManualMatchRefresh() {
  if (!m_reactToRegisterChanges) return;
  ++m_manualMatchRefreshes;
  new DelayedSendNotificationToUIManualMatch(kPasses, 0);
}

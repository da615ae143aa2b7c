// The centre controller is made on first use and kept until the module is unloaded.
#include "center/master_controller.h"

#include <utility>

#include "core/log.h"

COLBCenterMasterController* COLBCenterMasterController::GetInstance() {
  static COLBCenterMasterController instance;
  return &instance;
}

void COLBCenterMasterController::Run(Centre centre) {
  m_running = centre;
  if (m_display) ++m_shown;
  static const char* const kNames[] = {"none", "native", "front-end", "advanced"};
  LogProgress(LX_HERE, "OLB::centre: the %s centre is %s", kNames[static_cast<int>(centre)],
              m_display ? "shown" : "built");
}

void COLBCenterMasterController::RunOLBCenter(const char* /*text*/, int32_t /*flag*/) {
  Run(Centre::kNative);
}

void COLBCenterMasterController::RunWPFOLBCenter(const char* /*text*/, int32_t /*flag*/) {
  Run(Centre::kWPF);
}

void COLBCenterMasterController::RunAdvancedOLBCenter(const char* /*text*/, int32_t /*flag*/) {
  Run(Centre::kAdvanced);
}

void COLBCenterMasterController::Reset() {
  m_running = Centre::kNone;
  m_shown = 0;
  m_hasFdpBanks = false;
  m_display = true;
  m_acquireCompleted = false;
}

long COLBCenterMasterController::ExecuteCommand(const char* name, const _stXMLData* data) {
  auto found = m_commands.find(name ? name : "");
  if (found == m_commands.end()) {
    LogError(LX_HERE, "OLB::centre: the front end has no command %s", name ? name : "");
    return -1;
  }
  return found->second(data);
}

void COLBCenterMasterController::SetCommandHandler(const std::string& name,
                                                   CommandHandler handler) {
  if (handler)
    m_commands[name] = std::move(handler);
  else
    m_commands.erase(name);
}

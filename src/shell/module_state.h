// Module-wide state: the single instances that live from module start to module stop, as the
// shell makes, hands out and resets them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/preflib.h"
#include "host/win.h"

#include "accounts/profiles.h"
#include "base/date_adapter.h"
#include "base/module_instance.h"
#include "base/test_adapter.h"
#include "connect/online_manager.h"
#include "connect/ui_adapter.h"
#include "shell/class_factory.h"
#include "shell/file_adapter.h"
#include "shell/memory_adapter.h"
#include "shell/system_handler.h"
#include "shell/utility_adapter.h"

// The module owns its single instances; module stop resets them in its fixed order. Those a
// lower room reaches live in that room (the instance, the date and test adapters, the UI
// adapter, the online manager, the branding mark) and are held here by reference, so that start
// and stop handle them all in one place. The preferences are the host's, only borrowed.
struct ModuleState {
  HINSTANCE& instance = OnlineInstance();
  int32_t attachCount = 0;
  PrefsTag* prefs = nullptr;
  std::unique_ptr<LXBClass> classFactory;
  std::unique_ptr<LXBFile> fileAdapter;
  std::unique_ptr<LXBUI>& uiAdapter = ModuleUIAdapter();
  std::unique_ptr<LXBUtil> utilityAdapter;
  std::unique_ptr<LXBDate>& dateAdapter = ModuleDateAdapter();
  std::unique_ptr<LXBMem> memoryAdapter;
  std::unique_ptr<LXBTest>& testAdapter = ModuleTestAdapter();
  std::unique_ptr<LXBOnlineManager>& onlineManager = ModuleOnlineManager();
  std::unique_ptr<COnlineSystemHandler> openFileSink;
  uint8_t& skipNextBranding = SkipNextBrandingFlag();
};

ModuleState& Module();

// How module start makes its objects. Each maker answers null when its object cannot be
// made; tests replace one to see start fail.
struct ModuleMakers {
  std::function<std::unique_ptr<LXBClass>()> classFactory;
  std::function<std::unique_ptr<LXBFile>()> fileAdapter;
  std::function<std::unique_ptr<LXBUI>()> uiAdapter;
  std::function<std::unique_ptr<LXBUtil>()> utilityAdapter;
  std::function<std::unique_ptr<LXBDate>()> dateAdapter;
  std::function<std::unique_ptr<LXBMem>()> memoryAdapter;
  std::function<std::unique_ptr<LXBTest>()> testAdapter;
  std::function<std::unique_ptr<LXBOnlineManager>()> onlineManager;
  // The online manager's own makers (connect/online_manager.h), here by reference.
  std::function<std::unique_ptr<LXBSession>()>& session = OnlineManagerMakers().session;
  std::function<std::unique_ptr<LXBProfBrand>()>& profBrand = OnlineManagerMakers().profBrand;
};

ModuleMakers& Makers();
void ResetMakers();

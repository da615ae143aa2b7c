// Module-wide state: the single instances that live from module start to module stop.
#pragma once

#include <cstdint>
#include <functional>

#include "host/preflib.h"
#include "host/win.h"

#include "core/class_factory.h"
#include "core/date_adapter.h"
#include "core/file_adapter.h"
#include "core/memory_adapter.h"
#include "core/online_manager.h"
#include "core/test_adapter.h"
#include "core/ui_adapter.h"
#include "core/utility_adapter.h"

class COnlineSystemHandler;

struct ModuleState {
  HINSTANCE instance = nullptr;
  int32_t attachCount = 0;
  PrefsTag* prefs = nullptr;
  LXBClass* classFactory = nullptr;
  LXBFile* fileAdapter = nullptr;
  LXBUI* uiAdapter = nullptr;
  LXBUtil* utilityAdapter = nullptr;
  LXBDate* dateAdapter = nullptr;
  LXBMem* memoryAdapter = nullptr;
  LXBTest* testAdapter = nullptr;
  LXBOnlineManager* onlineManager = nullptr;
  COnlineSystemHandler* openFileSink = nullptr;
  uint8_t skipNextBranding = 0;
};

ModuleState& Module();

// How module start makes its objects. Each maker answers null when its object cannot be
// made; tests replace one to see start fail.
struct ModuleMakers {
  std::function<LXBClass*()> classFactory;
  std::function<LXBFile*()> fileAdapter;
  std::function<LXBUI*()> uiAdapter;
  std::function<LXBUtil*()> utilityAdapter;
  std::function<LXBDate*()> dateAdapter;
  std::function<LXBMem*()> memoryAdapter;
  std::function<LXBTest*()> testAdapter;
  std::function<LXBOnlineManager*()> onlineManager;
  std::function<LXBSession*()> session;
  std::function<LXBProfBrand*()> profBrand;
};

ModuleMakers& Makers();
void ResetMakers();

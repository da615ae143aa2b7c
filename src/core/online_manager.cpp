// The online manager's life: made at module start, destroyed at module stop.
#include "core/online_manager.h"

#include "core/module_state.h"

LXBOnlineManager::LXBOnlineManager() = default;

LXBOnlineManager::~LXBOnlineManager() { FreeAlertList(); }

bool LXBOnlineManager::Init() {
  m_session.reset(Makers().session());
  m_profBrand.reset(Makers().profBrand());
  return m_session && m_profBrand;
}

void LXBOnlineManager::FreeAlertList() {}

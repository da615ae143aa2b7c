// The online manager: one instance from module start to module stop. It owns the session
// adapter and the profile-and-branding adapter and runs the engine's sessions.
#pragma once

#include <memory>

#include "core/prof_brand_adapter.h"
#include "core/session_adapter.h"

class LXBOnlineManager {
 public:
  LXBOnlineManager();
  ~LXBOnlineManager();
  LXBOnlineManager(const LXBOnlineManager&) = delete;
  LXBOnlineManager& operator=(const LXBOnlineManager&) = delete;

  // Makes the session adapter and the profile-and-branding adapter; false when either
  // cannot be made.
  bool Init();
  LXBSession* GetSession() const { return m_session.get(); }
  LXBProfBrand* GetProfBrand() const { return m_profBrand.get(); }
  // Empties and deletes the alert list (the company file is closing).
  void FreeAlertList();

 private:
  std::unique_ptr<LXBSession> m_session;
  std::unique_ptr<LXBProfBrand> m_profBrand;
};

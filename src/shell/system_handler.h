// The sink told when a company file is opened.
#pragma once

#include "host/appbase.h"

class COnlineSystemHandler : public CNotify<CNotifyDataOpenSystem> {
 public:
  COnlineSystemHandler() = default;
  ~COnlineSystemHandler() override = default;
  void OnNotify(const CNotifyDataOpenSystem* data) override;
};

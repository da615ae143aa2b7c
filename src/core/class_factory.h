// The engine's class factory: every object the engine makes for the host comes from here.
#pragma once

#include "host/olengine.h"

class LXBClass : public AppClass {
 public:
  LXBClass() = default;
  // The engine stops using the module's adapters with the factory: they go together.
  ~LXBClass() override;
  // A record store over the company file (the name and mode are not used).
  AppStore* NewAppStore(char* name, short mode) override;

  // The send-queue items: the module's adapters of the engine's item kinds. The engine owns
  // each item from here.
  OnlineQItemAcctStmt* NewOnlineQItemAcctStmt(int account) override;
  OnlineQItemIntraXfer* NewOnlineQItemIntraXfer(OlXfer* transfer) override;
  OnlineQItemPmt* NewOnlineQItemPmt(OnlineInstructionList* list, short count) override;
  OnlineQItemPmtInq* NewOnlineQItemPmtInq(OnlineInstructionList* list, short count) override;
  OnlineQItemHBEmail* NewOnlineQItemHBEmail(uint32_t mailId) override;
  OnlineQItemPIEmail* NewOnlineQItemPIEmail(uint32_t mailId) override;
  OnlineQItemPayee* NewOnlineQItemPayee(uint32_t id, const OEString& name) override;
  OnlineQItemUpdateReq* NewOnlineQItemUpdateReq(const char* token, OETagID tag) override;
  OnlineQItemFullStmt* NewOnlineQItemFullStmt(char* fileName) override;
};

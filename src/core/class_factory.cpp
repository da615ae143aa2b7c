// The engine's class factory: the module's own classes for the engine's objects.
#include "core/class_factory.h"

#include <memory>

#include "core/boundary.h"
#include "core/record_store.h"
#include "payments/queue_items.h"

// The engine's globals are released only when the factory they hold is this very object. A factory
// destroyed before InitGlobals registered it, as after a start that failed, leaves them alone.
// StopModule destroys the factory ahead of the other adapters, so the release runs while those
// still exist.
LXBClass::~LXBClass() {
  // Module stop deletes every adapter the engine was given; it must not reach them after.
  if (GetEngineGlobals().classes == this) EngineReleaseGlobals();
}

// The typed null is the answer when the body fails. It also fixes the result type, which is why
// the lambda casts the store to AppStore.
AppStore* LXBClass::NewAppStore(char* name, short mode) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewAppStore", static_cast<AppStore*>(nullptr), [&] {
    // The unique_ptr holds the store until release(), so nothing leaks if the body is left early.
    auto store = std::make_unique<LXBStore>(name, mode);
    return static_cast<AppStore*>(store.release());  // from here the engine owns it
  });
}

// ---- send-queue items ----------------------------------------------------------------------
// Each maker answers null when the item cannot be made; the queue then leaves it out.

OnlineQItemAcctStmt* LXBClass::NewOnlineQItemAcctStmt(int account) {
  // Plain new throws when memory runs out, so that failure and a throwing constructor both end in
  // the guard's null answer. The other item makers work the same way.
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemAcctStmt", static_cast<OnlineQItemAcctStmt*>(nullptr),
      [&] { return static_cast<OnlineQItemAcctStmt*>(new LXBOnlineQItemAcctStmt(account)); });
}

// The body runs before Guarded returns, so capturing the parameters by reference is sound here and
// in the makers below.
OnlineQItemIntraXfer* LXBClass::NewOnlineQItemIntraXfer(OlXfer* transfer) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewOnlineQItemIntraXfer",
                 static_cast<OnlineQItemIntraXfer*>(nullptr), [&] {
                   return static_cast<OnlineQItemIntraXfer*>(new LXBOnlineQItemIntraXfer(transfer));
                 });
}

OnlineQItemPmt* LXBClass::NewOnlineQItemPmt(OnlineInstructionList* list, short count) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewOnlineQItemPmt", static_cast<OnlineQItemPmt*>(nullptr),
                 [&] { return static_cast<OnlineQItemPmt*>(new LXBOnlineQItemPmt(list, count)); });
}

// Takes the same parameters as NewOnlineQItemPmt, so the compiler can't tell a payment from an
// inquiry when the two are swapped.
OnlineQItemPmtInq* LXBClass::NewOnlineQItemPmtInq(OnlineInstructionList* list, short count) {
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemPmtInq", static_cast<OnlineQItemPmtInq*>(nullptr),
      [&] { return static_cast<OnlineQItemPmtInq*>(new LXBOnlineQItemPmtInq(list, count)); });
}

OnlineQItemHBEmail* LXBClass::NewOnlineQItemHBEmail(uint32_t mailId) {
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemHBEmail", static_cast<OnlineQItemHBEmail*>(nullptr),
      [&] { return static_cast<OnlineQItemHBEmail*>(new LXBOnlineQItemHBEmail(mailId)); });
}

// As with the payment pair, mailId has the same type as in NewOnlineQItemHBEmail; only the method
// chosen decides the kind of the item.
OnlineQItemPIEmail* LXBClass::NewOnlineQItemPIEmail(uint32_t mailId) {
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemPIEmail", static_cast<OnlineQItemPIEmail*>(nullptr),
      [&] { return static_cast<OnlineQItemPIEmail*>(new LXBOnlineQItemPIEmail(mailId)); });
}

// The name is passed on by reference and has to stay alive until the call returns.
OnlineQItemPayee* LXBClass::NewOnlineQItemPayee(uint32_t id, const OEString& name) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewOnlineQItemPayee",
                 static_cast<OnlineQItemPayee*>(nullptr),
                 [&] { return static_cast<OnlineQItemPayee*>(new LXBOnlineQItemPayee(id, name)); });
}

OnlineQItemUpdateReq* LXBClass::NewOnlineQItemUpdateReq(const char* token, OETagID tag) {
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemUpdateReq",
      static_cast<OnlineQItemUpdateReq*>(nullptr),
      [&] { return static_cast<OnlineQItemUpdateReq*>(new LXBOnlineQItemUpdateReq(token, tag)); });
}

OnlineQItemFullStmt* LXBClass::NewOnlineQItemFullStmt(char* fileName) {
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemFullStmt", static_cast<OnlineQItemFullStmt*>(nullptr),
      [&] { return static_cast<OnlineQItemFullStmt*>(new LXBOnlineQItemFullStmt(fileName)); });
}

// The engine's class factory: the module's own classes for the engine's objects.
#include "shell/class_factory.h"

#include <memory>
#include <new>
#include <optional>

#include "host/appbase.h"
#include "host/olengine/marketing.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"

#include "accounts/bank_trans.h"
#include "base/boundary.h"
#include "base/record_store.h"
#include "base/test_adapter.h"
#include "payments/mkt_msg_index.h"
#include "payments/mkt_msg_item.h"
#include "payments/mkt_msg_settings.h"
#include "payments/payment_instructions.h"
#include "payments/queue_items.h"
#include "shell/lxbio.h"
#include "shell/module_state.h"
#include "shell/receiver_access.h"

// Answers the engine's requests for objects by constructing the module's classes, or the engine's
// own, and returning them as the type the engine asked for. Construction runs inside Guarded with
// a typed null as the fallback, directly or through Made. InWriteTransaction adds a database write
// scope where a new record number is drawn. Apart from the one lent data-object factory nothing
// made here is kept, so ownership leaves with the returned pointer. Destroying the factory
// releases the engine's globals only if they still point to this instance.
LXBClass::~LXBClass() {
  // Module stop deletes every adapter the engine was given; it must not reach them after.
  if (GetEngineGlobals().classes == this) EngineReleaseGlobals();
}

AppStore* LXBClass::NewAppStore(char* name, short mode) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewAppStore", static_cast<AppStore*>(nullptr), [&] {
    // The unique_ptr owns the store until release(), so nothing leaks if construction or a step
    // added before the return throws.
    auto store = std::make_unique<LXBStore>(name, mode);
    return static_cast<AppStore*>(store.release());  // from here the engine owns it
  });
}

// ---- send-queue items ----------------------------------------------------------------------
// Each maker answers null when the item cannot be made; the queue then leaves it out.

OnlineQItemAcctStmt* LXBClass::NewOnlineQItemAcctStmt(int account) {
  // Plain new reports failure by throwing, so there is no null to test inside the lambda; Guarded
  // supplies the null answer. The other queue items down to the full statement work the same way.
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemAcctStmt", static_cast<OnlineQItemAcctStmt*>(nullptr),
      [&] { return static_cast<OnlineQItemAcctStmt*>(new LXBOnlineQItemAcctStmt(account)); });
}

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

OnlineQItemPIEmail* LXBClass::NewOnlineQItemPIEmail(uint32_t mailId) {
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemPIEmail", static_cast<OnlineQItemPIEmail*>(nullptr),
      [&] { return static_cast<OnlineQItemPIEmail*>(new LXBOnlineQItemPIEmail(mailId)); });
}

OnlineQItemPayee* LXBClass::NewOnlineQItemPayee(uint32_t id, const OEString& name) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewOnlineQItemPayee",
                 static_cast<OnlineQItemPayee*>(nullptr),
                 [&] { return static_cast<OnlineQItemPayee*>(new LXBOnlineQItemPayee(id, name)); });
}

OnlineQItemPayee* LXBClass::NewOnlineQItemPayee(const BpPayee& payee, uint32_t id,
                                                const OEString& name) {
  // Builds the same item class as the overload above, but from a payee record as well as the id
  // and name.
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewOnlineQItemPayee", static_cast<OnlineQItemPayee*>(nullptr),
      [&] { return static_cast<OnlineQItemPayee*>(new LXBOnlineQItemPayee(payee, id, name)); });
}

OnlineQItemFIList* LXBClass::NewOnlineQItemFIList(EBVoidPtrArray* list) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewOnlineQItemFIList",
                 static_cast<OnlineQItemFIList*>(nullptr),
                 [&] { return static_cast<OnlineQItemFIList*>(new LXBOnlineQItemFIList(list)); });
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

// ---- downloaded statements ------------------------------------------------------------------
// In multi-user mode a transaction and a list take their record numbers inside a write
// transaction of their own, so that two users never draw the same number.

namespace {

template <class Make>
auto InWriteTransaction(Make make) {
  // An optional lets the scope be opened conditionally and still live to the end of the function,
  // so that it covers both make() and Commit(). In single-user mode it stays empty and make() runs
  // without a scope.
  std::optional<CompanyWriteScope> write;
  if (MultiUserMode()) write.emplace();
  auto made = make();
  // Must come after make(), since the record number is drawn there. If make() throws, this is
  // skipped and the scope is destroyed uncommitted; a null result from make() still commits.
  if (write) write->Commit();
  return made;
}

}  // namespace

BankTrans* LXBClass::NewBankTrans(int recordNumber) {
  static const Util::SourceContext kHere = LX_HERE;  // made once: the engine asks per row
  return Guarded(kHere, "OLB::LXBClass::NewBankTrans", static_cast<BankTrans*>(nullptr), [&] {
    // With nothrow, running out of memory gives null directly; an exception from the constructor
    // itself still ends in Guarded.
    return static_cast<BankTrans*>(new (std::nothrow) LXBBankTrans(recordNumber));
  });
}

BankTransList* LXBClass::NewBankTransList(int accountRef) {
  return Guarded(
      LX_HERE, "OLB::LXBClass::NewBankTransList", static_cast<BankTransList*>(nullptr), [&] {
        // The write scope sits inside Guarded, so trouble in opening or committing it is handled
        // like trouble in the constructor.
        return InWriteTransaction([&] {
          return static_cast<BankTransList*>(new (std::nothrow) LXBBankTransList(accountRef));
        });
      });
}

OEDataObjFactory* LXBClass::NewOEDataObjFactory(unsigned short /*version*/) {
  return Guarded(LX_HERE, "OLB::LXBClass::NewOEDataObjFactory",
                 static_cast<OEDataObjFactory*>(nullptr), [&] {
                   // Always version 1, whatever was asked; the caller owns it.
                   return static_cast<OEDataObjFactory*>(new (std::nothrow) LXBDataObjFactory());
                 });
}

OEDataObjFactory* LXBClass::GetOEDataObjFactory(unsigned short version) {
  // Only the call that creates the factory passes its version on, and NewOEDataObjFactory ignores
  // it: asking for 1 and later for 2 gives the same object. If creation failed the pointer is
  // still empty, so the next call tries again. The lent pointer is valid only as long as this
  // class factory.
  if (!m_dataObjFactory) m_dataObjFactory.reset(NewOEDataObjFactory(version));
  return m_dataObjFactory.get();  // lent; the class factory keeps it
}

OEBankStatementTx* LXBDataObjFactory::NewBankStatementTx(uint16_t version) {
  static const Util::SourceContext kHere = LX_HERE;  // made once: the engine asks per row
  return Guarded(kHere, "OLB::LXBDataObjFactory::NewBankStatementTx",
                 static_cast<OEBankStatementTx*>(nullptr), [&] {
                   // Kept as LXBBankTrans until the return, because the version is stamped through
                   // the module's class. The write scope covers the construction only and is
                   // already closed when the version is set.
                   LXBBankTrans* trans =
                       InWriteTransaction([] { return new (std::nothrow) LXBBankTrans(-1); });
                   // Version 0 means no preference and takes the factory's own version, which its
                   // constructor sets to 1; a request for 2 is stamped 2.
                   if (trans) trans->SetMsgSetVersion(version ? version : GetVersion());
                   return static_cast<OEBankStatementTx*>(trans);  // the caller owns it
                 });
}

// ---- stores, files, instructions and messages ------------------------------------------------

namespace {

constexpr size_t kUseReceiverSize = 100;

// Test mode with [Online] UseReceiver beginning with Y (either case).
bool UseReceiver() {
  LXBTest* test = ModuleTestAdapter().get();
  // Only the exact value 1 counts as test mode. Without a test adapter, or in any other mode, the
  // setting is not even read, so it has no effect in normal running.
  if (!test || test->IsQAMode() != 1) return false;
  // Zeroed first, so that the test below reads a defined character even if nothing is written to
  // it.
  char value[kUseReceiverSize] = {};
  _UtilGetPrivateProfileString("Online", "UseReceiver", "", value, kUseReceiverSize,
                               GetLXDataIniFileName());
  // Only the first character decides: "Yes" and "y" switch the receiver on, while "1" and "true"
  // do not.
  return value[0] == 'Y' || value[0] == 'y';
}

// Each maker below answers null when its object cannot be made; the engine owns what it gets.
template <class Result, class Make>
Result* Made(const Util::SourceContext& context, const char* what, Make make) {
  // The caller passes the context in so that LX_HERE marks the maker and not this helper. The cast
  // accepts a pointer to a class derived from Result, so each maker can simply return what it
  // built.
  return Guarded(context, what, static_cast<Result*>(nullptr),
                 [&] { return static_cast<Result*>(make()); });
}

}  // namespace

VEBBank* LXBClass::NewVEBBank(char* name) {
  return Made<VEBBank>(LX_HERE, "OLB::LXBClass::NewVEBBank",
                       [&] { return new (std::nothrow) VEBBank(name); });
}

VEBXfer* LXBClass::NewVEBXfer(char* name) {
  return Made<VEBXfer>(LX_HERE, "OLB::LXBClass::NewVEBXfer",
                       [&] { return new (std::nothrow) VEBXfer(name); });
}

AppIO* LXBClass::NewAppIO(char* name, char* mode, short inProgramFolder) {
  return Made<AppIO>(LX_HERE, "OLB::LXBClass::NewAppIO", [&]() -> AppIO* {
    // The LXBIO constructor reports through this variable whether the file opened. It starts at 0,
    // so success has to be stated explicitly; the test below also checks for null first, since the
    // nothrow allocation may have failed.
    short ok = 0;
    std::unique_ptr<AppIO> io(new (std::nothrow) LXBIO(name, mode, inProgramFolder, ok));
    return io && ok ? io.release() : nullptr;  // a reader whose file did not open goes here
  });
}

BpPayment* LXBClass::NewBpPayment() {
  return Made<BpPayment>(LX_HERE, "OLB::LXBClass::NewBpPayment",
                         [] { return new (std::nothrow) LXBpPayment(); });
}

OnlineInstructionList* LXBClass::NewBillPayList() {
  // Returned as the same base type as the transfer list from NewOlXferList, so the pointer's type
  // does not tell the caller which kind of list it holds.
  return Made<OnlineInstructionList>(LX_HERE, "OLB::LXBClass::NewBillPayList",
                                     [] { return new (std::nothrow) LXBillPayList(); });
}

OlXfer* LXBClass::NewOlXfer() {
  return Made<OlXfer>(LX_HERE, "OLB::LXBClass::NewOlXfer",
                      [] { return new (std::nothrow) LXBOlXfer(); });
}

OnlineInstructionList* LXBClass::NewOlXferList() {
  return Made<OnlineInstructionList>(LX_HERE, "OLB::LXBClass::NewOlXferList",
                                     [] { return new (std::nothrow) LXBOlXferList(); });
}

OnlineQItemBroadcast* LXBClass::NewOnlineQItemBroadcast(uint32_t bid, uint32_t messageId) {
  return Made<OnlineQItemBroadcast>(LX_HERE, "OLB::LXBClass::NewOnlineQItemBroadcast", [&] {
    return new (std::nothrow) OnlineQItemBroadcast(bid, messageId);
  });
}

OnlineQItemMktMsgs* LXBClass::NewOnlineQItemMktMsgs(uint32_t bid, MarketingFeatureID feature) {
  return Made<OnlineQItemMktMsgs>(LX_HERE, "OLB::LXBClass::NewOnlineQItemMktMsgs", [&] {
    return new (std::nothrow) LXOnlineQItemMktMsgs(bid, feature);
  });
}

ParseMktMsgIndex* LXBClass::NewParseMktMsgIndex(uint32_t bid) {
  return Made<ParseMktMsgIndex>(LX_HERE, "OLB::LXBClass::NewParseMktMsgIndex",
                                [&] { return new (std::nothrow) LXParseMktMsgIndex(bid); });
}

MktMsgSettings* LXBClass::NewMktMsgSettings() {
  return Made<MktMsgSettings>(LX_HERE, "OLB::LXBClass::NewMktMsgSettings",
                              [] { return new (std::nothrow) LXMktMsgSettings(); });
}

OENetAccess* LXBClass::NewNetAccess() {
  // The return type is spelled out because the two returns yield pointers to different classes,
  // from which the compiler could not deduce one type.
  return Made<OENetAccess>(LX_HERE, "OLB::LXBClass::NewNetAccess", []() -> OENetAccess* {
    // Any trouble with the receiver falls back to the real access.
    if (UseReceiver())
      if (auto* receiver = new (std::nothrow) LXBReceiverAccess()) return receiver;
    // Reached when UseReceiver() says no or the receiver could not be allocated. The choice is
    // made anew for each access object, so one already handed out keeps its kind.
    return new (std::nothrow) VFNNetAccess();
  });
}

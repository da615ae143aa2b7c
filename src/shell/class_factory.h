// The engine's class factory: every object the engine makes for the host comes from here.
#pragma once

#include <memory>

#include "host/olengine/adapters.h"
#include "host/olengine/instructions.h"
#include "host/olengine/net.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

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
  OnlineQItemPayee* NewOnlineQItemPayee(const BpPayee& payee, uint32_t id,
                                        const OEString& name) override;
  OnlineQItemFIList* NewOnlineQItemFIList(EBVoidPtrArray* list) override;
  OnlineQItemUpdateReq* NewOnlineQItemUpdateReq(const char* token, OETagID tag) override;
  OnlineQItemFullStmt* NewOnlineQItemFullStmt(char* fileName) override;

  // The downloaded-statement objects: the bank-transaction adapter's transaction and account
  // list, and the OFX data-object factory that makes the transactions. The engine owns what
  // the New operations make; GetOEDataObjFactory lends the one factory kept here.
  BankTrans* NewBankTrans(int recordNumber) override;
  BankTransList* NewBankTransList(int accountRef) override;
  OEDataObjFactory* NewOEDataObjFactory(unsigned short version) override;
  OEDataObjFactory* GetOEDataObjFactory(unsigned short version) override;

  // The engine's own bank and transfer stores.
  VEBBank* NewVEBBank(char* name) override;
  VEBXfer* NewVEBXfer(char* name) override;
  // The module's file object; null when the file does not open.
  AppIO* NewAppIO(char* name, char* mode, short inProgramFolder) override;
  // The module's empty instructions and lists, into which stored ones are read.
  BpPayment* NewBpPayment() override;
  OnlineInstructionList* NewBillPayList() override;
  OlXfer* NewOlXfer() override;
  OnlineInstructionList* NewOlXferList() override;
  OnlineQItemBroadcast* NewOnlineQItemBroadcast(uint32_t bid, uint32_t messageId) override;
  // The marketing messages of a bank.
  OnlineQItemMktMsgs* NewOnlineQItemMktMsgs(uint32_t bid, MarketingFeatureID feature) override;
  ParseMktMsgIndex* NewParseMktMsgIndex(uint32_t bid) override;
  MktMsgSettings* NewMktMsgSettings() override;
  // The network access of a session: the receiver in test mode when [Online] UseReceiver
  // begins with Y, else the engine's HTTPS access.
  OENetAccess* NewNetAccess() override;

 private:
  std::unique_ptr<OEDataObjFactory> m_dataObjFactory;  // made on first use
};

// The OFX data-object factory of the module: always of version 1, it makes the module's
// downloaded transactions.
class LXBDataObjFactory : public OlDataObjFactory {
 public:
  LXBDataObjFactory() : OlDataObjFactory(1) {}
  ~LXBDataObjFactory() override = default;
  // An LXBBankTrans stamped with the version (0: the factory's); null when it cannot be made.
  OEBankStatementTx* NewBankStatementTx(uint16_t version) override;
};

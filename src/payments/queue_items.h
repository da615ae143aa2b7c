// The module's send-queue items: the engine's item kinds as the class factory makes them for
// the host. The transfer item owns its instruction, the payee item files payee alerts, the
// message items read and keep their stored messages.
#pragma once

#include <cstdint>

#include "host/olengine/instructions.h"
#include "host/olengine/queues.h"
#include "host/olengine/values.h"

class LXBOnlineQItemAcctStmt : public OnlineQItemAcctStmt {
 public:
  explicit LXBOnlineQItemAcctStmt(int account) : OnlineQItemAcctStmt(account) {}
};

class LXBOnlineQItemFullStmt : public OnlineQItemFullStmt {
 public:
  explicit LXBOnlineQItemFullStmt(char* fileName) : OnlineQItemFullStmt(fileName) {}
};

class LXBOnlineQItemIntraXfer : public OnlineQItemIntraXfer {
 public:
  // Takes the transfer; a null one makes an empty transfer of its own.
  explicit LXBOnlineQItemIntraXfer(OlXfer* transfer);
};

class LXBOnlineQItemPmt : public OnlineQItemPmt {
 public:
  LXBOnlineQItemPmt(OnlineInstructionList* list, short count) : OnlineQItemPmt(list, count) {}
};

class LXBOnlineQItemPmtInq : public OnlineQItemPmtInq {
 public:
  LXBOnlineQItemPmtInq(OnlineInstructionList* list, short count) : OnlineQItemPmtInq(list, count) {}
};

class LXBOnlineQItemPayee : public OnlineQItemPayee {
 public:
  LXBOnlineQItemPayee(uint32_t id, const OEString& name) : OnlineQItemPayee(id, name) {}
  LXBOnlineQItemPayee(const BpPayee& payee, uint32_t id, const OEString& name)
      : OnlineQItemPayee(payee, id, name) {}
  // A payee the bank added, changed or deleted becomes a payee alert for the user (one per
  // payee); a deletion withdraws the payee's alert.
  void NotifyClientNewPayee(BpPayee* payee, OETagID tag, short newPayee) override;
};

// The messages of the send queue read their stored message for the engine and keep the bank's
// answer: a message the bank took is stored as sent, at the bank's time.
class LXBOnlineQItemHBEmail : public OnlineQItemHBEmail {
 public:
  explicit LXBOnlineQItemHBEmail(uint32_t mailId) : OnlineQItemHBEmail(mailId) {}
  short GetEmailMessage(OEEmailMessage& message) override;
  short RecordEmailAnswer(EBStatus status, int64_t serverTime) override;
  std::string GetSentTrnUid() override;
  short RecordEmailSending(const std::string& trnUid) override;
  // The bank's reply goes to the inbox as a message of the bank, announced once its write is
  // committed.
  short RecordEmailReply(const OEEmailMessage& reply) override;
  void EmailReplyCommitted() override;

 private:
  uint32_t m_replyId = 0;  // the reply stored in the write not yet committed
};

// A payment-inquiry message also writes itself into the session summary: its text under the
// heading of its state, followed by the payment it asks about.
class LXBOnlineQItemPIEmail : public OnlineQItemPIEmail {
 public:
  explicit LXBOnlineQItemPIEmail(uint32_t mailId) : OnlineQItemPIEmail(mailId) {}
  short GetEmailMessage(OEEmailMessage& message) override;
  short RecordEmailAnswer(EBStatus status, int64_t serverTime) override;
  std::string GetSentTrnUid() override;
  short RecordEmailSending(const std::string& trnUid) override;
  short RecordEmailReply(const OEEmailMessage& reply) override;
  void EmailReplyCommitted() override;
  short AddToSummary(OnlineSummary* summary) override;
  void FillPayeeName(OEPIPayeeName& record) override;

 private:
  uint32_t m_replyId = 0;
};

class LXBOnlineQItemUpdateReq : public OnlineQItemUpdateReq {
 public:
  LXBOnlineQItemUpdateReq(const char* token, OETagID tag) : OnlineQItemUpdateReq(token, tag) {}
};

class LXBOnlineQItemFIList : public OnlineQItemFIList {
 public:
  explicit LXBOnlineQItemFIList(EBVoidPtrArray* list) : OnlineQItemFIList(list) {}
};

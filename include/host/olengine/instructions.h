// olengine: online instructions (bill payments and transfers), their lists and the
// stores that keep them under their register ids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/statements.h"
#include "host/olengine/values.h"

#pragma GCC visibility push(default)

// An instruction is what the engine sends for one register payment or transfer and what it
// keeps of the bank's answers: action, state, type bits, accounts, amount, due date and the
// ids the bank gave it. The engine stores it under the register target's id (its register id).

class BpPayment;
class OlXfer;

// A processing code of a bank's answer to a payment: its number and text.
struct OEProcCode {
  int32_t code = 0;
  OEString text;
  bool operator==(const OEProcCode& other) const = default;
};

// Bits of an instruction's type.
constexpr uint16_t kTxTypeAtBank = 0x01;          // the bank holds the payment
constexpr uint16_t kTxTypeStopPending = 0x04;     // a stop-payment (cancel) request waits
constexpr uint16_t kTxTypeModifyPending = 0x10;   // a modification waits
constexpr uint16_t kTxTypeInquiryPending = 0x20;  // a payment inquiry waits
constexpr uint16_t kTxTypePending = 0x40;         // sent, not yet confirmed by the bank
// The register id of an instruction that has no register target.
constexpr uint32_t kNoRegisterID = 0xFFFFFFFF;

class OnlineInstruction {
 public:
  enum INSTRUCTION_ACTION : char {
    INSTRUCTION_ADD = 'A',
    INSTRUCTION_MODIFY = 'C',
    INSTRUCTION_CANCEL = 'D',
    INSTRUCTION_INQUIRY = 'I',
  };
  // 0 new, 1 sent, 2 recorded by the engine, 3 answered by the bank.
  enum INSTRUCTION_STATE : int32_t {
    INSTRUCTION_NEW = 0,
    INSTRUCTION_SENT = 1,
    INSTRUCTION_RECORDED = 2,
    INSTRUCTION_ANSWERED = 3,
  };

  OnlineInstruction() = default;
  virtual ~OnlineInstruction() = default;
  OnlineInstruction(const OnlineInstruction&) = default;
  OnlineInstruction& operator=(const OnlineInstruction&) = default;

  // The instruction's own conversions, one for each class it may be.
  virtual OnlineInstruction* AsOnlineInstruction() { return this; }
  virtual BpPayment* AsBpPayment() { return nullptr; }
  virtual OlXfer* AsOlXfer() { return nullptr; }
  static OnlineInstruction* DynamicCast(OnlineInstruction* i) {
    return i ? i->AsOnlineInstruction() : nullptr;
  }
  // The type bits the engine sends the instruction with.
  virtual uint16_t GetElectronicType() { return m_txType; }
  // Called when the engine records the instruction in a state; 1 when the host took the
  // answer over. The engine's own instructions take nothing.
  virtual short HandleRecordInApp(INSTRUCTION_STATE /*state*/, int64_t /*extra*/) { return 0; }
  virtual short Modify() { return 0; }
  // Places the engine keeps in the order of its operations; each answers no instruction.
  virtual OnlineInstruction* Reserve1() { return nullptr; }
  virtual OnlineInstruction* Reserve2() { return nullptr; }
  virtual OnlineInstruction* ReserveForOnlinePayment() { return nullptr; }
  virtual OnlineInstruction* ReserveForOnlineTransfer() { return nullptr; }
  virtual OnlineInstruction* ReserveForVOnlinePayment() { return nullptr; }
  virtual OnlineInstruction* ReserveForVOnlineTransfer() { return nullptr; }
  // The stored form: a tagged buffer of the fields below.
  virtual short WriteToTagBuff(TagBuff& buffer) const;
  virtual short LoadFromTagBuff(TagBuff& buffer);

  uint32_t GetTxRegisterIDFrom() const { return m_registerId; }
  void SetTxRegisterIDFrom(uint32_t id) { m_registerId = id; }
  char GetTxAction() const { return m_action; }
  void SetTxAction(char action) { m_action = action; }
  INSTRUCTION_STATE GetTxState() const { return m_state; }
  void SetTxState(INSTRUCTION_STATE state) { m_state = state; }
  uint16_t GetTxType() const { return m_txType; }
  void SetTxType(uint16_t bits) { m_txType = bits; }
  int32_t GetAccountFrom() const { return m_accountFrom; }
  void SetAccountFrom(int32_t account) { m_accountFrom = account; }
  int32_t GetAccountTo() const { return m_accountTo; }
  void SetAccountTo(int32_t account) { m_accountTo = account; }
  // The amount in cents.
  int64_t GetAmount() const { return m_amount; }
  void SetAmount(int64_t cents) { m_amount = cents; }
  const OEDateTime& GetDueDate() const { return m_dueDate; }
  void SetDueDate(const OEDateTime& date) { m_dueDate = date; }
  const OEString& GetTransUID() const { return m_transUid; }
  void SetTransUID(const OEString& uid) { m_transUid = uid; }
  const OEString& GetServerID() const { return m_serverId; }
  void SetServerID(const OEString& id) { m_serverId = id; }
  const OEString& GetNPCTransUID() const { return m_npcTransUid; }
  void SetNPCTransUID(const OEString& uid) { m_npcTransUid = uid; }
  int32_t GetCheckNumber() const { return m_checkNumber; }
  void SetCheckNumber(int32_t number) { m_checkNumber = number; }
  const OEString& GetCheckNumString() const { return m_checkNumString; }
  void SetCheckNumString(const OEString& text) { m_checkNumString = text; }
  short GetDoSummary() const { return m_doSummary; }
  void SetDoSummary(short on) { m_doSummary = on; }
  uint16_t GetTxLocalState() const { return m_localState; }
  void SetTxLocalState(uint16_t state) { m_localState = state; }
  EBStatus GetCurrentRsStatus() const { return m_status; }
  void SetCurrentRsStatus(EBStatus status) { m_status = status; }
  // What the bank said of the instruction's processing: 0 it will process it, 1 it did, 2
  // it did not (no funds, failed, cancelled).
  int16_t GetProcessingState() const { return m_processingState; }
  void SetProcessingState(int16_t state) { m_processingState = state; }
  // The bank's message with an answer that refused the instruction (host text).
  const OEString& GetStatusMessage() const { return m_statusMessage; }
  void SetStatusMessage(const OEString& text) { m_statusMessage = text; }
  // The bank and the sign-on user the instruction was sent with; false when not known.
  bool GetBidAndUserID(uint32_t& bid, OEString& userId) const;
  void SetBidAndUserID(uint32_t bid, const OEString& userId) {
    m_bid = bid;
    m_userId = userId;
  }
  // The host's confirmation of a payment asks these.
  short IsAmountNegative() const { return m_amount <= 0 ? 1 : 0; }
  void SetAmountCents(int64_t cents) { m_amount = cents; }

 private:
  uint32_t m_registerId = kNoRegisterID;
  char m_action = INSTRUCTION_ADD;
  INSTRUCTION_STATE m_state = INSTRUCTION_NEW;
  uint16_t m_txType = 0;
  int32_t m_accountFrom = 0;
  int32_t m_accountTo = 0;
  int64_t m_amount = 0;
  OEDateTime m_dueDate;
  OEString m_transUid;
  OEString m_serverId;
  OEString m_npcTransUid;
  int32_t m_checkNumber = 0;
  OEString m_checkNumString;
  short m_doSummary = 1;
  uint16_t m_localState = 0;
  EBStatus m_status = 0;
  int16_t m_processingState = 0;
  OEString m_statusMessage;
  uint32_t m_bid = 0;
  OEString m_userId;
};

// The extended payment of a bill payment, as the engine's data objects hold it: a description
// and the invoices the payment settles, each with its discount. Amounts are texts with two
// decimals ("12.34"), as the bank's request carries them. Each object owns what it is given.
class OEDiscount {
 public:
  OEDiscount() = default;
  virtual ~OEDiscount() = default;
  OEDiscount(const OEDiscount&) = delete;
  OEDiscount& operator=(const OEDiscount&) = delete;
  void SetDiscountRate(const OEString& rate) { m_rate = rate; }
  void SetDiscountAmount(const OEString& amount) { m_amount = amount; }
  void SetDiscountDesc(const OEString& text) { m_description = text; }
  const OEString& GetDiscountRate() const { return m_rate; }
  const OEString& GetDiscountAmount() const { return m_amount; }
  const OEString& GetDiscountDesc() const { return m_description; }

 private:
  OEString m_rate;
  OEString m_amount;
  OEString m_description;
};

class OEInvoice {
 public:
  OEInvoice() = default;
  virtual ~OEInvoice();
  OEInvoice(const OEInvoice&) = delete;
  OEInvoice& operator=(const OEInvoice&) = delete;
  void SetInvoiceNum(const OEString& number) { m_number = number; }
  void SetInvoiceTotalAmount(const OEString& amount) { m_total = amount; }
  void SetInvoicePaidAmount(const OEString& amount) { m_paid = amount; }
  void SetInvoiceDate(const OEDateTime& date) { m_date = date; }
  void SetInvoiceDesc(const OEString& text) { m_description = text; }
  // Takes the discount.
  void SetDiscount(OEDiscount* discount);
  const OEString& GetInvoiceNum() const { return m_number; }
  const OEString& GetInvoiceTotalAmount() const { return m_total; }
  const OEString& GetInvoicePaidAmount() const { return m_paid; }
  const OEDateTime& GetInvoiceDate() const { return m_date; }
  const OEString& GetInvoiceDesc() const { return m_description; }
  const OEDiscount* GetDiscount() const { return m_discount; }

 private:
  OEString m_number;
  OEString m_total;
  OEString m_paid;
  OEDateTime m_date;
  OEString m_description;
  OEDiscount* m_discount = nullptr;
};

// The invoices of an extended payment, in order.
class OEExtendedPaymentInvoice {
 public:
  OEExtendedPaymentInvoice() = default;
  virtual ~OEExtendedPaymentInvoice();
  OEExtendedPaymentInvoice(const OEExtendedPaymentInvoice&) = delete;
  OEExtendedPaymentInvoice& operator=(const OEExtendedPaymentInvoice&) = delete;
  // Takes the invoice.
  void AddInvoice(OEInvoice* invoice);
  short GetNumInvoices() const { return static_cast<short>(m_invoices.size()); }
  const OEInvoice* GetInvoice(short index) const;

 private:
  std::vector<OEInvoice*> m_invoices;
};

class OEExtendedPayment {
 public:
  OEExtendedPayment() = default;
  virtual ~OEExtendedPayment();
  OEExtendedPayment(const OEExtendedPayment&) = delete;
  OEExtendedPayment& operator=(const OEExtendedPayment&) = delete;
  const OEString& GetDescription() const { return m_description; }
  void SetDescription(const OEString& text) { m_description = text; }
  void SetExtendedPaymentDesc(const OEString& text) { m_description = text; }
  // Takes the invoice list (and frees the one it had).
  void SetExtendedPaymentInvoice(OEExtendedPaymentInvoice* invoices);
  const OEExtendedPaymentInvoice* GetExtendedPaymentInvoice() const { return m_invoices; }

 private:
  OEString m_description;
  OEExtendedPaymentInvoice* m_invoices = nullptr;
};

// One line of a bill payment's memo: its text, 0 for a memo line or 1 for a voucher line, and
// the amount in cents a voucher line stands for (0 for memo lines).
struct BpMemoLine {
  std::string text;
  int16_t flag = 0;
  int32_t cents = 0;
};

// How the bank processes a bill payment, as its answer says (PMTPRCCODE).
enum BpPrcCode : int16_t {
  kPrcCodeNone = 0,
  kPrcCodeWillProcessOn = 1,
  kPrcCodeProcessedOn = 2,
  kPrcCodeNoFundsOn = 3,
  kPrcCodeFailedOn = 4,
  kPrcCodeCanceledOn = 5,
};

// A bill payment: the instruction with its payee (the host name's record number and name).
class BpPayment : public OnlineInstruction {
 public:
  BpPayment* AsBpPayment() override { return this; }
  static BpPayment* DynamicCast(OnlineInstruction* i) { return i ? i->AsBpPayment() : nullptr; }
  short WriteToTagBuff(TagBuff& buffer) const override;
  short LoadFromTagBuff(TagBuff& buffer) override;
  // A payment inquiry waits for the payment.
  bool IsInquiry() const { return (GetTxType() & kTxTypeInquiryPending) != 0; }
  // Takes the payee of that id (today its id alone); false for none.
  bool LoadPayeeInfo(int32_t payeeId);
  int32_t GetPayeeID() const { return m_payeeId; }
  const OEString& GetPayeeName() const { return m_payeeName; }
  void SetPayeeName(const OEString& name) { m_payeeName = name; }

  // What the host's confirmation of a payment asks; the engine sets the checks when it weighs
  // the payment against the bank's dates and its online payees.
  OEString GetStandardName() const { return m_standardName; }
  void SetStandardName(const OEString& name) { m_standardName = name; }
  OEString GetPhone() const { return m_phone; }
  void SetPhone(const OEString& phone) { m_phone = phone; }
  // The earliest date the bank takes for payments to the payee.
  OEDateTime GetEarliestDate() const { return m_earliestDate; }
  void SetEarliestDate(const OEDateTime& date) { m_earliestDate = date; }
  short IsTooLate() const { return m_tooLate; }
  void SetTooLate(short late) { m_tooLate = late; }
  short IsTooFarInFuture() const { return m_tooFar; }
  void SetTooFarInFuture(short far) { m_tooFar = far; }
  short IsNotOnlinePayee() const { return m_notOnlinePayee; }
  void SetNotOnlinePayee(short notOnline) { m_notOnlinePayee = notOnline; }
  // 1 when the bank can no longer stop the payment: it said so, or the payment's day has come
  // (its due date is before today, or is today and the cut-off time of the paying account's
  // bank has passed).
  short IsTooLateToStop() const;
  void SetTooLateToStop(short late) { m_tooLateToStop = late; }
  // The memo and voucher lines (at most kMaxMemoLines); false when the payment has them all.
  static constexpr short kMaxMemoLines = 16;
  short GetNumMemoLines() const { return static_cast<short>(m_memoLines.size()); }
  const BpMemoLine& GetMemoLine(short index) const {
    return m_memoLines.at(static_cast<size_t>(index));
  }
  bool AddMemoLine(const std::string& text, int16_t flag, int32_t cents);
  void ClearMemoLines() { m_memoLines.clear(); }
  // The extended payment the request carries (null: none); it stays its holder's.
  const OEExtendedPayment* GetExtendedPaymentData() const { return m_pExtendedPayment; }

  // The bill the payment pays, as the payee knows it.
  OEString GetBillRef() const { return m_billRef; }
  void SetBillRef(const OEString& reference) { m_billRef = reference; }
  // The dates of the payment: paid on (the bank's answer: DTDUE as it took it), processed on,
  // the latest the bank takes, and those of the bank's answer to an inquiry (the payment's
  // date, and when it was sent).
  OEDateTime GetPaymentDate() const { return m_paymentDate; }
  void SetPaymentDate(const OEDateTime& date) { m_paymentDate = date; }
  OEDateTime GetPaymentPrcDate() const { return m_paymentPrcDate; }
  void SetPaymentPrcDate(const OEDateTime& date) { m_paymentPrcDate = date; }
  OEDateTime GetLatestDate() const { return m_latestDate; }
  void SetLatestDate(const OEDateTime& date) { m_latestDate = date; }
  OEDateTime GetInqPaymentDate() const { return m_inqPaymentDate; }
  void SetInqPaymentDate(const OEDateTime& date) { m_inqPaymentDate = date; }
  OEDateTime GetInqPaymentSendDate() const { return m_inqPaymentSendDate; }
  void SetInqPaymentSendDate(const OEDateTime& date) { m_inqPaymentSendDate = date; }
  // The amount and check number the bank's answer to an inquiry names.
  OEPrecisionInteger GetInqPaymentAmount() const { return m_inqPaymentAmount; }
  void SetInqPaymentAmount(const OEPrecisionInteger& amount) { m_inqPaymentAmount = amount; }
  int32_t GetInqChkNum() const { return m_inqChkNum; }
  void SetInqChkNum(int32_t number) { m_inqChkNum = number; }
  // The processing code of the bank's answer (its code a BpPrcCode).
  OEProcCode GetPaymentPrcCode() const { return m_paymentPrcCode; }
  void SetPaymentPrcCode(const OEProcCode& code) { m_paymentPrcCode = code; }
  // The lines of the payment the processing centre takes (its memo lines); null when none.
  OEString* GetNPCLines() { return m_npcLines.empty() ? nullptr : m_npcLines.data(); }
  uint16_t GetNumNPCLines() const { return static_cast<uint16_t>(m_npcLines.size()); }
  void SetNPCLines(const std::vector<OEString>& lines) { m_npcLines = lines; }
  short IsNewPayment() const { return m_newPayment; }
  void SetNewPayment(short isNew) { m_newPayment = isNew; }
  // Whether the extended part of a stored payment was read with it.
  short IsExtendedPmtLoaded() const { return m_extendedLoaded; }
  void SetExtendedPmtLoaded(short loaded) { m_extendedLoaded = loaded; }
  short IsRepeatingPayment() const { return GetTxType() == 1 ? 1 : 0; }
  // The bank's id of the payee's entry in its payee list (PAYEELSTID).
  const OEString& GetPayeeListID() const { return m_payeeListId; }
  void SetPayeeListID(const OEString& id) { m_payeeListId = id; }
  // The stored payment the bank knows by that server id, into this object; 1 when found.
  short LoadPaymentByServerID(const OEString& serverId);

 protected:
  // Hands the extended payment to the engine, which frees it with the instruction.
  void HandExtendedPaymentOn();

  // For the host's subclass: the extended payment (description and invoices) and the bank's
  // bill-pay message-set version. The base makes and destroys the text; the object the pointer
  // names belongs to the subclass.
  OEExtendedPayment* m_pExtendedPayment = nullptr;
  uint16_t m_bHasExtendedPayment = 0;     // the bank takes extended payment data
  uint16_t m_bExtendedPaymentShared = 0;  // the extended payment was handed on
  int16_t m_nMsgSetVersion = -1;
  OEString m_strExtendedDesc;

 private:
  int32_t m_payeeId = 0;
  OEString m_payeeName;
  OEString m_standardName;
  OEString m_phone;
  OEDateTime m_earliestDate;
  short m_tooLate = 0;
  short m_tooFar = 0;
  short m_notOnlinePayee = 0;
  short m_tooLateToStop = 0;
  OEString m_billRef;
  OEDateTime m_paymentDate;
  OEDateTime m_paymentPrcDate;
  OEDateTime m_latestDate;
  OEDateTime m_inqPaymentDate;
  OEDateTime m_inqPaymentSendDate;
  OEPrecisionInteger m_inqPaymentAmount;
  int32_t m_inqChkNum = 0;
  OEProcCode m_paymentPrcCode;
  std::vector<OEString> m_npcLines;
  short m_newPayment = 0;
  short m_extendedLoaded = 0;
  std::vector<BpMemoLine> m_memoLines;
  OEString m_payeeListId;
  std::shared_ptr<OEExtendedPayment> m_engineExtendedPayment;  // what was handed on
};

// A transfer between two accounts at one bank.
class OlXfer : public OnlineInstruction {
 public:
  OlXfer* AsOlXfer() override { return this; }
  static OlXfer* DynamicCast(OnlineInstruction* i) { return i ? i->AsOlXfer() : nullptr; }
  short Modify() override { return 1; }
  short WriteToTagBuff(TagBuff& buffer) const override;
  short LoadFromTagBuff(TagBuff& buffer) override;
  uint32_t GetTxRegisterIDTo() const { return m_registerIdTo; }
  void SetTxRegisterIDTo(uint32_t id) { m_registerIdTo = id; }
  int32_t GetBankBalanceFrom() const { return m_balanceFrom; }
  void SetBankBalanceFrom(int32_t balance) { m_balanceFrom = balance; }
  int32_t GetBankBalanceTo() const { return m_balanceTo; }
  void SetBankBalanceTo(int32_t balance) { m_balanceTo = balance; }
  // The date the bank posted (or will post) the transfer, as its answer says.
  OEDateTime GetPostingDate() const { return m_postingDate; }
  void SetPostingDate(const OEDateTime& date) { m_postingDate = date; }

 private:
  OEDateTime m_postingDate;
  uint32_t m_registerIdTo = kNoRegisterID;
  int32_t m_balanceFrom = 0;
  int32_t m_balanceTo = 0;
};

// The instructions of one account; the list owns them.
class OnlineInstructionList {
 public:
  OnlineInstructionList() = default;
  virtual ~OnlineInstructionList();
  OnlineInstructionList(const OnlineInstructionList&) = delete;
  OnlineInstructionList& operator=(const OnlineInstructionList&) = delete;
  // Takes the instruction and appends it; 1 when added (the flag is the engine's, 0 here).
  virtual short InsertInstruction(OnlineInstruction* instruction, short flags);
  // Replaces the instruction of the same register id; 1 when there was one.
  virtual short UpdateInstruction(OnlineInstruction* instruction, short flags);
  virtual short DeleteInstruction(short index);
  virtual OnlineInstruction* GetInstruction(short index) const;
  // The index of the instruction of that register id; -1 when none.
  virtual short FindInstruction(uint32_t registerId) const;
  virtual short HasTransmittable() { return 0; }
  virtual short IsSorted() { return 0; }
  // The account of the list: none (65535) unless a subclass keeps one.
  virtual int GetAccount() const { return 65535; }
  short GetNumInstructions() const { return static_cast<short>(m_instructions.size()); }

 private:
  std::vector<OnlineInstruction*> m_instructions;
};

// The bill payments of a send queue, one list per paying account; it owns the lists.
class NPCBillPay {
 public:
  NPCBillPay() = default;
  ~NPCBillPay();
  NPCBillPay(const NPCBillPay&) = delete;
  NPCBillPay& operator=(const NPCBillPay&) = delete;
  // Takes the list.
  void AddBillPayList(OnlineInstructionList* list);
  int NumBillPayLists() const { return static_cast<int16_t>(m_lists.size()); }
  // Null beyond the lists.
  OnlineInstructionList* GetBillPayList(short index) const;

 private:
  std::vector<OnlineInstructionList*> m_lists;
};

// The engine's stored online instructions (payments, transfers) as a whole.
class VEBOnlineInstruction {
 public:
  // Cached instructions are read again from the company file on next use.
  static void SetCacheDirty();
  // The stored instruction of a register id, read into the instruction (a bill payment from
  // the bill-payment store, a transfer from the transfer store); 1 when found. The flags
  // (0, or 65 for the whole payment) are the engine's.
  static short Get(uint32_t id, OnlineInstruction* instruction, short flags);
  // Stores the instruction under its register id in the store of its class; 1 when stored.
  static short Put(OnlineInstruction* instruction);
  // The type bits stored for the id in either store; 0 when neither holds it.
  static uint16_t GetTxType(uint32_t id);
};

class OnlineInstructionStore {
 public:
  virtual ~OnlineInstructionStore() = default;
  // Drops the instructions cached from the closing company file.
  void CleanupOnFileClose();
};

class VEBBillPay : public OnlineInstructionStore {
 public:
  explicit VEBBillPay(const char* name);
  // The stored bill payment of a register id into the instruction; 1 when found.
  short Get(uint32_t id, OnlineInstruction* instruction);
  // Stores the instruction; an instruction answered by the bank (state 3) is no longer
  // pending. 1 when stored.
  short Put(OnlineInstruction* instruction);
  // The stored type bits of the id; 0 when the store holds no instruction for it.
  uint16_t GetTxElectronicType(uint32_t id);
  // Converts stored payments of the engine's fifth layout to the sixth; true when none is
  // left in the older layout.
  bool ConvertPmtsV5ToV6();
  // Asks for a stop payment (event 7), a payment inquiry (3), or withdraws either (-1);
  // result receives the new type bits. 1 when the store holds the id.
  short Modify(uint32_t id, short event, int64_t amount, int32_t* result);
  short Delete(uint32_t id);
};

class VEBXfer : public OnlineInstructionStore {
 public:
  explicit VEBXfer(const char* name);
  // Converts stored transfers of the engine's fifth layout to the sixth; true when none is
  // left in the older layout.
  bool ConvertTransferV5toV6();
  short Get(uint32_t id, OnlineInstruction* instruction);
  short Put(OnlineInstruction* instruction);
  uint16_t GetTxElectronicType(uint32_t id);
  short Delete(uint32_t id);
};

#pragma GCC visibility pop

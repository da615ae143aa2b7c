// olengine: downloaded statements: each transaction becomes a BankTrans and each
// statement's account a BankTransList, both made by the class factory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"

#pragma GCC visibility push(default)

class AppIO;

// Each transaction of a received statement becomes a BankTrans and each statement's account a
// BankTransList, both made by the class factory: the host's subclasses store the transaction
// and answer whether one is stored already. Amounts travel as exact decimals.

namespace DMOnlineBanking {
class IDBOnlineBankingTxn;
}

// The company file refused the rows of a statement: none of them was kept.
constexpr EBStatus kEBStatusNotStored = 344;

// An exact decimal of the OFX objects: an integer value at a number of decimals (12.30 is 1230
// at two), wide enough for any amount a bank writes.
class OEPrecisionInteger {
 public:
  OEPrecisionInteger() = default;
  OEPrecisionInteger(int64_t value, int16_t decimals);
  // Reads "[+|-]digits[(.|,)digits]"; false, the number left 0, for any other text or for more
  // than 36 digits.
  bool SetFromString(const char* text);
  int16_t GetDecimals() const { return m_decimals; }
  bool IsZero() const { return m_value == 0 && !m_tooLarge; }
  bool IsNegative() const { return m_value < 0; }
  // One decimal less: the last digit goes (the value moves toward zero).
  void Div10();
  // To that many decimals, half away from zero (-7.129 becomes -7.13, 0.005 becomes 0.01); a
  // value with fewer decimals gains zeros. Every amount that loses decimals goes through here.
  void RoundToDecimals(int16_t decimals);
  // The value in whole cents, rounded as above; false when that does not fit 64 bits.
  bool ToCents(int64_t* cents) const;
  // One decimal more: the value times ten. A value past 36 digits is kept as too large.
  void Mul10InPlace();
  // The value when it fits 32 (64) bits; false leaves value alone.
  bool FitInASLong(int32_t* value) const;
  bool FitInASInt64(int64_t* value) const;
  bool operator==(const OEPrecisionInteger& other) const = default;

 private:
  __int128 m_value = 0;
  int16_t m_decimals = 0;
  bool m_tooLarge = false;
};

class OEDataObjFactory;
class OEDiscount;
class OEExtendedPayment;
class OEExtendedPaymentInvoice;
class OEInvoice;

// What every OFX data object carries: the version of the message set it was made for.
class OEDataObj {
 public:
  // The data-object factory the host's class factory lends (null when it has none).
  static OEDataObjFactory* GetFactory();
  void SetMsgSetVersion(uint16_t version) { m_msgSetVersion = version; }
  uint16_t GetMsgSetVersion() const { return m_msgSetVersion; }

 private:
  uint16_t m_msgSetVersion = 0;
};

// A downloaded statement transaction: the OFX statement transaction with what the engine adds
// (its account, debit or credit, sequence number, source and tagged data). The virtual
// operations are the engine's; its own store nothing and find nothing stored.
class BankTrans : public OEBankStatementTx, public OEDataObj {
 public:
  // The record number of a stored transaction, -1 for a new one.
  explicit BankTrans(int recordNumber) : m_recordNumber(recordNumber) {}
  ~BankTrans() override = default;
  BankTrans(const BankTrans&) = delete;
  BankTrans& operator=(const BankTrans&) = delete;

  // The transaction's fields as text, each line ended by the IO's terminator; 1 when written.
  virtual short Dump(AppIO* io);
  // Stores the transaction as a new downloaded row; non-zero when stored.
  virtual short StoreNewRow() { return 0; }
  // Readies the object to take another new transaction, as a fresh one would (its own row
  // id): one object serves every transaction of a statement.
  virtual void NextNewRow() {}
  // Keeps the transaction's tagged data (borrowed) and its length.
  virtual void SetTagBuff(const void* buffer, uint32_t length) {
    m_tagBuff = buffer;
    m_tagLength = length;
  }
  // The engine's own: the transaction's tagged buffer (borrowed) and its 16-bit companion.
  void SetTagBuff(TagBuff* buffer, short value) {
    m_tagBuffer = buffer;
    m_tagValue = value;
  }
  TagBuff* GetTagBuffer() const { return m_tagBuffer; }
  short GetTagValue() const { return m_tagValue; }
  virtual void SetStatementId(uint32_t id) { m_statementId = id; }
  virtual uint32_t GetStatementId() const { return m_statementId; }
  // Takes the transaction type of a stored row; 1 when taken.
  virtual short SetTxTypeFromRow(int16_t /*type*/) { return 0; }
  // Fills a downloaded-transaction record from the transaction; 1 when filled.
  virtual short FillOnlineBankingTxn(DMOnlineBanking::IDBOnlineBankingTxn* /*record*/) { return 0; }

  // The delivered transaction's fields, the amount read exactly from the bank's text.
  void Assign(const OEBankStatementTx& delivered);

  const OEDateTime& GetDateTimePosted() const { return posted; }
  void SetDateTimePosted(const OEDateTime& date) { posted = date; }
  // Not valid when the bank sent no user date.
  const OEDateTime& GetDateTimeUser() const { return user; }
  void SetDateTimeUser(const OEDateTime& date) { user = date; }
  const OEPrecisionInteger& GetTxAmount() const { return m_amount; }
  void SetTxAmount(const OEPrecisionInteger& amount);
  int32_t GetTxType() const { return trnType; }
  void SetTxType(int32_t type) { trnType = type; }
  const char* GetCheckNum() const { return checkNum.c_str(); }
  void SetCheckNum(const char* text) { checkNum = text ? text : ""; }
  const char* GetName() const { return name.c_str(); }
  void SetName(const char* text) { name = text ? text : ""; }
  const char* GetFITId() const { return fitId.c_str(); }
  void SetFITId(const char* text) { fitId = text ? text : ""; }
  const char* GetSIC() const { return sic.c_str(); }
  void SetSIC(const char* text) { sic = text ? text : ""; }
  const char* GetMemo() const { return memo.c_str(); }
  void SetMemo(const char* text) { memo = text ? text : ""; }

  void SetDebitCredit(bool debit) { m_debit = debit; }
  bool IsDebit() const { return m_debit; }
  // The download sequence number the duplicate question on rows without a FITID compares.
  uint16_t GetSeqNumber() const { return m_seqNumber; }
  void SetSeqNumber(uint16_t number) { m_seqNumber = number; }
  // Where the transaction came from (a SessionDataSrc).
  int16_t GetTxSource() const { return m_txSource; }
  void SetTxSource(int16_t source) { m_txSource = source; }
  // The host account (record number) the transaction belongs to.
  int GetAccountRef() const { return m_accountRef; }
  void SetAccountRef(int accountRef) { m_accountRef = accountRef; }
  int GetRecordNumber() const { return m_recordNumber; }
  const void* GetTagBuff() const { return m_tagBuff; }
  uint32_t GetTagLength() const { return m_tagLength; }

 private:
  int m_recordNumber;
  int m_accountRef = 0;
  OEPrecisionInteger m_amount;
  bool m_debit = false;
  uint16_t m_seqNumber = 0;
  int16_t m_txSource = 0;
  uint32_t m_statementId = 0;
  const void* m_tagBuff = nullptr;
  uint32_t m_tagLength = 0;
  TagBuff* m_tagBuffer = nullptr;
  short m_tagValue = 0;
};

// The downloaded transactions of one account: the engine asks it which transactions are
// stored already and has it rebuild the stored unmatched ones. The virtual operations are the
// engine's; its own find nothing stored.
class BankTransList {
 public:
  // The host account's record number.
  explicit BankTransList(int accountRef) : m_accountRef(accountRef) {}
  virtual ~BankTransList() = default;
  BankTransList(const BankTransList&) = delete;
  BankTransList& operator=(const BankTransList&) = delete;

  // Rebuilds the account's stored unmatched transactions dated after the start date (a 16-bit
  // packed date) into the list; 1 when read.
  virtual unsigned char ReadTransactionsFromStorage(void* /*reserved1*/, void* /*reserved2*/,
                                                    uint16_t* /*startDate*/) {
    return 0;
  }
  // Whether a row of the list's account, of another statement than the transaction's, has the
  // transaction's posted date and FITID (sequence number) already.
  virtual unsigned short IsFITIDStored(BankTrans* /*trans*/) { return 0; }
  virtual unsigned short IsSeqNumStored(BankTrans* /*trans*/) { return 0; }
  // The engine is about to ask of transactions posted from first to last (host dates). A list
  // may read the keys of the account's rows of those days once and answer from them; rows
  // stored after this call then do not count, as a statement's own rows never do.
  virtual void PrepareDuplicateQuestions(uint32_t /*first*/, uint32_t /*last*/) {}
  // A transaction of this (host) date was kept.
  virtual void NoteTransDate(uint32_t /*date*/) {}

  // A new transaction of the class factory for the list's account, or null; the caller owns it
  // until it hands it to AppendTrans.
  BankTrans* NewTransaction();
  // The list owns the transaction from here.
  void AppendTrans(BankTrans* trans);
  int GetAccountRef() const { return m_accountRef; }
  void SetAcctRef(int accountRef) { m_accountRef = accountRef; }
  // Where the list's transactions came from.
  SessionDataSrc GetTxSource() const { return m_txSource; }
  void SetTxSource(SessionDataSrc source) { m_txSource = source; }
  int GetCount() const { return static_cast<int>(m_transactions.size()); }
  BankTrans* GetTrans(int index) const {
    return m_transactions.at(static_cast<size_t>(index)).get();
  }

 private:
  int m_accountRef;
  SessionDataSrc m_txSource = kDataSrcNone;
  std::vector<std::unique_ptr<BankTrans>> m_transactions;
};

// The OFX object library's factory of data objects, for one version of the objects.
class OEDataObjFactory {
 public:
  explicit OEDataObjFactory(uint16_t version) : m_version(version) {}
  virtual ~OEDataObjFactory() = default;
  OEDataObjFactory(const OEDataObjFactory&) = delete;
  OEDataObjFactory& operator=(const OEDataObjFactory&) = delete;
  uint16_t GetVersion() const { return m_version; }
  // A new statement transaction (a BankTrans) the caller owns, stamped with the version (0: the
  // factory's); null when it cannot be made.
  virtual OEBankStatementTx* NewBankStatementTx(uint16_t version);
  // The parts of a bill payment's extended payment; the caller owns each, null when it cannot
  // be made.
  virtual OEExtendedPayment* NewExtendedPayment();
  virtual OEExtendedPaymentInvoice* NewExtendedPaymentInvoice();
  virtual OEInvoice* NewInvoice();
  virtual OEDiscount* NewDiscount();

 private:
  uint16_t m_version;
};

// The engine's factory over the library's.
class OlDataObjFactory : public OEDataObjFactory {
 public:
  using OEDataObjFactory::OEDataObjFactory;
};

// A record number that no record of the open company file uses and that is never given again
// (downloaded rows, statements); 0 when no company file is open or it refused the write.
uint32_t GetOneAvailableRecNum();

#pragma GCC visibility pop

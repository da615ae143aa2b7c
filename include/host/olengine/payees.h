// olengine: the engine's payees, its payee file and payee store, and the dates a bank takes
// for a payment to a payee.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

class BpPayee;

// The payee store of the engine: one record per payee in the company file (engine type 949,
// under the payee's id), read from the company file at each use, so another user's changes
// are seen at once.
class VEBEPay {
 public:
  static void CleanupOnFileClose();
  // The payee cache is read again on next use; LoadPayeeCache refills it now.
  static void SetCacheDirty();
  static void LoadPayeeCache(int32_t flags);

  // The payee of that id into payee; 1 when the store holds it.
  static short GetCache(int32_t payeeId, BpPayee* payee);
  // Stores the payee under its id, replacing the one of that id; 1 when stored. A payee
  // without a standard name gets its name as the standard name.
  short Add(const BpPayee& payee);
  // 1 when the payee of that id was deleted.
  short Delete(int32_t payeeId);
};

// The lead days of a payee at one bank.
struct BpPayeeBankInfo {
  uint32_t bid = 0;
  int16_t daysWith = 0;   // business days from withdrawing the funds to delivery
  int16_t daysToPay = 0;  // business days the payee needs to receive a payment
};

// Where a payee takes payments, as a bill payment's request names it, and the customer's
// account number with the payee (kept enciphered in the payee's record).
struct BpPayeeAddress {
  OEString addr1;
  OEString addr2;
  OEString city;
  OEString state;
  OEString postalCode;
  OEString phone;
  OEString account;
};

// A payee as the engine keeps it: its id (for a payee of the host's names, the name's record
// number), its name, its lead days at each bank, its address, and its online payees. The
// payee store writes its own records; the engine's payee file layout (engine type 949, one
// record per payee id) has the tags given beside the fields.
class BpPayee {
 public:
  // A payee has lead days at this many banks at most.
  static constexpr size_t kMaxBanks = 64;
  // The longest name text of a record.
  static constexpr size_t kMaxNameLength = 32;

  int32_t GetPayeeId() const { return m_payeeId; }  // 76
  void SetPayeeId(int32_t id) { m_payeeId = id; }
  const OEString& GetName() const { return m_text[kNameSlot]; }  // 67
  // Cut to kMaxNameLength characters.
  void SetName(const OEString& name);

  // What the engine sends of a payee to an OFX bank: its BID, the user it belongs to and
  // whether it still has to be sent; in the payee file layout one online payee, how the bank
  // knows it (after tag 79 and its index).
  class OfxPayee {
   public:
    // Send status: 0 nothing to send, 1 add, 2 modify, 3 add sent and pending.
    static constexpr int kSendNothing = 0;
    static constexpr int kSendAdd = 1;
    static constexpr int kSendModify = 2;
    static constexpr int kSendAddPending = 3;
    static constexpr int kSendDelete = 4;

    uint32_t GetBID() const { return m_bid; }
    void SetBID(uint32_t bid) { m_bid = bid; }
    void ReplaceBID(uint32_t bid) { m_bid = bid; }
    const OEString& GetUserID() const { return m_userId; }
    void SetUserID(OEString userId) { m_userId = std::move(userId); }
    int GetSendStatus() const { return m_sendStatus; }
    void SetSendStatus(uint16_t status) { m_sendStatus = status; }
    void ClearSendStatus() {
      m_sendStatus = kSendNothing;
      ForgetSent();
    }
    void PrepareToAdd() { m_sendStatus = kSendAdd; }
    void PrepareToModify() { m_sendStatus = kSendModify; }
    void SetAddPending() { m_sendStatus = kSendAddPending; }
    void PrepareToDelete() { m_sendStatus = kSendDelete; }
    short NeedToAdd() const { return m_sendStatus == kSendAdd ? 1 : 0; }
    short NeedToModify() const { return m_sendStatus == kSendModify ? 1 : 0; }
    short AddPending() const { return m_sendStatus == kSendAddPending ? 1 : 0; }
    // Anything but nothing and a pending add is still to send.
    short NeedToSend() const {
      return m_sendStatus != kSendNothing && m_sendStatus != kSendAddPending ? 1 : 0;
    }

    // The change as it last went to a bank: that bank, the request's transaction id and its
    // kind (a send status), kept until the bank answers, so that a change whose answer was
    // lost goes again to the same bank under the same id and is not taken twice there.
    uint32_t GetSentBID() const { return m_sentBid; }
    const OEString& GetSentTrnUid() const { return m_sentTrnUid; }
    uint16_t GetSentKind() const { return m_sentKind; }
    void SetSent(uint32_t bid, OEString trnUid, uint16_t kind) {
      m_sentBid = bid;
      m_sentTrnUid = std::move(trnUid);
      m_sentKind = kind;
    }
    void ForgetSent() { SetSent(0, OEString(), 0); }
    // Whether a change sent to another bank is still unanswered there.
    bool SentElsewhere(uint32_t bid) const {
      return m_sentBid != 0 && m_sentBid != bid && !m_sentTrnUid.IsEmpty();
    }

    OEString field85;            // 85: when empty, the address fields stay as they are
    OEString field86;            // 86
    uint16_t value87 = 0;        // 87
    OEString field88;            // 88
    uint16_t value89 = 0;        // 89
    uint32_t value90 = 0;        // 90
    char payeeAccount[33] = {};  // 91 enciphered: the account the payee keeps for the payer
    uint16_t value92 = 0;        // 92
    OEString address[9];         // 93 to 101: address and contact fields
    int16_t value102 = 0;        // 102

   private:
    uint32_t m_bid = 0;
    OEString m_userId;
    uint16_t m_sendStatus = kSendNothing;
    uint32_t m_sentBid = 0;
    OEString m_sentTrnUid;
    uint16_t m_sentKind = 0;
  };

  const OEString& GetStandardName() const { return m_standardName; }  // 73
  void SetStandardName(const OEString& name) { m_standardName = name; }
  // The name as the processing centre takes it (epSetNameNPC).
  const OEString& GetNameNPC() const { return m_nameNPC; }
  void SetNameNPC(const OEString& name) { m_nameNPC = name; }
  // The payee's own id at the client (its first field), and its address as the bank takes it.
  int32_t GetClientUID() const { return m_clientUid; }
  void SetClientUID(int32_t uid) { m_clientUid = uid; }
  OEString GetAddress1() const { return m_address[0]; }
  OEString GetAddress2() const { return m_address[1]; }
  OEString GetAddress3() const { return m_address[2]; }
  void SetAddress(int line, const OEString& text) {
    if (line >= 1 && line <= 3) m_address[line - 1] = text;
  }
  OEString GetCity() const { return m_city; }
  void SetCity(const OEString& city) { m_city = city; }
  OEString GetState() const { return m_state; }
  void SetState(const OEString& state) { m_state = state; }
  OEString GetPostalCode() const { return m_postalCode; }
  void SetPostalCode(const OEString& code) { m_postalCode = code; }
  OEString GetCountry() const { return m_country; }
  void SetCountry(const OEString& country) { m_country = country; }
  OEString GetPhone() const { return m_phone; }
  void SetPhone(const OEString& phone) { m_phone = phone; }
  // The days the bank needs to pay the payee.
  uint16_t GetDaysToPay() const { return m_daysToPay; }
  void SetDaysToPay(uint16_t days) { m_daysToPay = days; }
  OfxPayee& GetOfxPayee() { return m_ofx; }
  const OfxPayee& GetOfxPayee() const { return m_ofx; }

  // The lead days at a bank (one user's payees are not told apart from another's); 0 when
  // the payee has none there.
  int16_t GetDaysWith(uint32_t bid, const OEString& user) const;
  int16_t GetDaysToPay(uint32_t bid, const OEString& user) const;
  bool HasBankInfo(uint32_t bid) const;
  // Sets (adds) the lead days at the bank; false when the payee has kMaxBanks banks already.
  bool SetBankInfo(uint32_t bid, int16_t daysWith, int16_t daysToPay);
  const std::vector<BpPayeeBankInfo>& GetBankInfo() const { return m_banks; }
  // The address fields above and the customer's account number with the payee, together.
  BpPayeeAddress GetAddress() const {
    return {m_address[0], m_address[1], m_city, m_state, m_postalCode, m_phone, m_payeeAccount};
  }
  void SetAddress(const BpPayeeAddress& address) {
    m_address[0] = address.addr1;
    m_address[1] = address.addr2;
    m_city = address.city;
    m_state = address.state;
    m_postalCode = address.postalCode;
    m_phone = address.phone;
    m_payeeAccount = address.account;
  }
  // What the bank answered of the payee: its own id of the payee (PAYEEID) and of the entry
  // of its payee list (PAYEELSTID); empty until it gave them.
  const OEString& GetBankPayeeID() const { return m_bankPayeeId; }
  void SetBankPayeeID(const OEString& id) { m_bankPayeeId = id; }
  const OEString& GetPayeeListID() const { return m_payeeListId; }
  void SetPayeeListID(const OEString& id) { m_payeeListId = id; }
  // Empties the payee.
  void CleanData() { *this = BpPayee(); }

  // The changes the next session sends of the payee to an OFX bank.
  void PrepareToAdd() { m_ofx.PrepareToAdd(); }
  void PrepareToModifyAll() { m_ofx.PrepareToModify(); }
  void PrepareToDelete() { m_ofx.PrepareToDelete(); }
  bool IsPreparedToModify() const { return m_ofx.NeedToModify() != 0; }
  // Nothing is left to send of the payee to the bank (by BID) for the user.
  void ClearSendStatus(uint32_t /*bid*/, const OEString& /*userId*/) { m_ofx.ClearSendStatus(); }
  // Whether the payee has payee data of the bank for that user (it was added there).
  bool HasOFXPayeeInfo(uint32_t bid, const OEString& userId) const {
    return m_ofx.GetBID() == bid && bid != 0 && (userId.IsEmpty() || m_ofx.GetUserID() == userId);
  }
  // A payee of the bank's own list of known merchants.
  bool IsStandardMerchant() const { return m_standardMerchant; }
  void SetStandardMerchant(bool merchant) { m_standardMerchant = merchant; }

  // Where a payee of the host's names takes payments as the user last gave it, kept beside
  // what the bank knows of the payee.
  struct ExtendedAddress {
    OEString addr1;
    OEString addr2;
    OEString city;
    OEString state;
    OEString zip;
    OEString phone;
  };
  bool HasExtendedAddress() const { return m_hasExtended; }
  const ExtendedAddress& GetExtendedAddress() const { return m_extended; }
  void SetExtendedAddress(const ExtendedAddress& address) {
    m_extended = address;
    m_hasExtended = true;
  }

  // The stored form, a tagged buffer; reading answers 0 for data that is not a payee.
  short WriteToTagBuff(TagBuff& buffer) const;
  short LoadFromTagBuff(TagBuff& buffer);

  // The text fields by their tag: 60 to 64, 67 (the name), 68, 69 (at most 12 characters), 71,
  // 72 and 74; any other tag gives a field no layout holds.
  OEString& Text(uint16_t tag) { return m_text[tag >= 60 && tag <= 74 ? tag - 60 : 15]; }
  const OEString& Text(uint16_t tag) const {
    return m_text[tag >= 60 && tag <= 74 ? tag - 60 : 15];
  }
  uint16_t GetValue65() const { return m_value65; }  // 65
  void SetValue65(uint16_t value) { m_value65 = value; }
  int16_t GetValue78() const { return m_value78; }  // 78
  void SetValue78(int16_t value) { m_value78 = value; }
  void AddOfxPayee(const OfxPayee& payee) { m_ofxPayees.push_back(payee); }
  const std::vector<OfxPayee>& GetOfxPayees() const { return m_ofxPayees; }

 private:
  static constexpr size_t kNameSlot = 67 - 60;
  int32_t m_payeeId = 0;
  int32_t m_clientUid = 0;
  OEString m_standardName;
  OEString m_nameNPC;
  OEString m_address[3];
  OEString m_city;
  OEString m_state;
  OEString m_postalCode;
  OEString m_country;
  OEString m_phone;
  uint16_t m_daysToPay = 0;
  OfxPayee m_ofx;
  std::vector<BpPayeeBankInfo> m_banks;
  OEString m_payeeAccount;
  OEString m_bankPayeeId;
  OEString m_payeeListId;
  OEString m_text[16];
  uint16_t m_value65 = 0;
  int16_t m_value78 = 0;
  std::vector<OfxPayee> m_ofxPayees;
  bool m_standardMerchant = false;
  bool m_hasExtended = false;
  ExtendedAddress m_extended;
};

// The payee file: opened and closed around each question; 1 when it could be opened (a
// company file is open with the engine's record store).
short epOpenPayeeFile();
void epClosePayeeFile();
// The payee of that id; 1 when found (payee filled).
short FindPayeeById(int32_t payeeId, BpPayee* payee);
// The payee of that name text (ignoring case) that has lead days at the bank; 1 when there is
// one (payee filled).
short GetPayeeInfo(const char* name, uint32_t bid, void* reserved, BpPayee* payee);
// A walk over the payee file in the order of the payees' ids: after OpenPayeeFile (1 when the
// file could be read), each GetNextPayee answers 1 and fills payee until none is left.
short OpenPayeeFile(short mode);
short GetNextPayee(BpPayee* payee);
void ClosePayeeFile();

// The payee file open for the questions of a scope: opened with the object (epOpenPayeeFile)
// and closed when it goes, however the scope is left.
class PayeeFileScope {
 public:
  PayeeFileScope();
  ~PayeeFileScope();
  PayeeFileScope(const PayeeFileScope&) = delete;
  PayeeFileScope& operator=(const PayeeFileScope&) = delete;
  // Whether the file could be opened.
  bool IsOpen() const { return m_open; }

 private:
  bool m_open;
};

// A walk over the payee file as a scope: begun with the object (OpenPayeeFile) and closed when
// it goes.
class PayeeWalk {
 public:
  explicit PayeeWalk(short mode = 0);
  ~PayeeWalk();
  PayeeWalk(const PayeeWalk&) = delete;
  PayeeWalk& operator=(const PayeeWalk&) = delete;
  // Whether the file could be read.
  bool IsOpen() const { return m_open; }
  // The next payee into payee; false when none is left.
  bool Next(BpPayee* payee);

 private:
  bool m_open;
};

// The payee of that id: 1 found (payee filled), 0 none, -1 the payee file cannot be read.
short GetPayeeById(int32_t payeeId, BpPayee* payee);
// Stores the payee under its id (replacing one of that id); 1 when stored.
short AddPayee(const BpPayee& payee);
// 1 when the payee of that id was deleted.
short DeletePayeeRecById(int32_t payeeId);
// Stores the payee under that id; 1 when stored.
short UpdatePayeeRecById(int32_t payeeId, const BpPayee& payee);

// The extended address of a payee, by the payee's id (the host name's record number), kept
// in the payee's record: 1 when the payee has one (filled), 0 when it has none or there is no
// such payee. Setting answers 1 when the stored payee took it.
struct EpExtendedPayeeAddr {
  int32_t recordNumber = 0;
  char addr1[33] = {};
  char addr2[33] = {};
  char city[21] = {};
  char state[3] = {};
  char zip[12] = {};
  char phone[11] = {};
};
short epGetExtendedPayeeAddrById(int32_t recordNumber, EpExtendedPayeeAddr* address);
short epSetExtendedPayeeAddrById(const EpExtendedPayeeAddr& address);

// The engine's field checks of a payee for the processing centre: 0 valid, else the reason.
// Name: 1 empty, 2 shorter than 3, 3 longer than 32 characters. Address line 1: 4 empty, 5
// shorter than 3, 6 longer than 32; line 2 (and 3): 7 longer than 32. City: 8 empty, 9 shorter
// than 2, 10 longer than 20. State: 11 empty, 12 not a state's two letters. Zip: 13 not
// NNNNN, NNNNNNNNN or NNNNN-NNNN; with format set, nine digits are written as NNNNN-NNNN in
// place (zip holds at least 11 bytes). Account: 16 empty, 17 a character other than letters,
// digits, blanks and - . / #.
short olValidateNpcPayee(const char* name);
short olValidateNpcAddr1(const char* line);
short olValidateNpcAddr2(const char* line);
short olValidateNpcCity(const char* city);
short olValidateNpcState(const char* state);
short olValidateNpcZip(char* zip, short format);
short olValidateNpcAccount(const char* account);

// The processing centre's form of a payee name into out (size bytes): letters in upper case,
// digits, blanks and the marks & ' - . , / # kept, any other character a blank, blanks not
// doubled nor at either end, at most 32 characters. Answers out.
char* epSetNameNPC(char* out, const char* name, size_t size);

// The dates the bank of an account (by record number) takes for a payment to the payee: from
// its first processing day (today when it is a business day before the bank's cut-off time,
// else the next business day) to the last business day before the same day next year. Under
// payment-date models 3 and 4, whose payment date is the delivery date, the first day is the
// one a payment processed then reaches the payee: the payee's days-with (the bank profile's
// when the payee has none at the bank) business days later. 1 when filled.
short epGetPayeeDateRange(const char* name, OEDateTime& earliest, OEDateTime& latest,
                          int32_t accountRef, void* reserved);
// Non-zero when the processing cut-off time of the account's bill-pay bank has passed today,
// by the host's clock; 0 when the bank names no cut-off time.
short OlIsPastProcEndTime(int32_t accountRef);

#pragma GCC visibility pop

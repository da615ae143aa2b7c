// A company file with one record of every kind that holds personal values: written under the
// file's key by the module's and the host's own writers (and the fixture builder for the kinds
// nothing here writes yet), or as an older release left them, in the clear. The values are
// distinctive, so the raw file can be searched for them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/preflib.h"

#include "base/account_map.h"
#include "base/pin_index_map.h"
#include "base/record_conversion.h"
#include "base/record_store.h"
#include "base/sensitive_data.h"
#include "hostenv/company_doors.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"
#include "support/engine_records.h"
#include "support/module_fixture.h"

namespace LxTest {

// Fills a company file with known values and reads each of them back through the module's own
// readers. The constants and the builder functions hold the values once, so writing and checking
// cannot drift apart. Setup adds the bank profile that account references are made from. A test
// then calls FillEveryKind, which sets the account and the layout flag, and after that
// ExpectEveryValue, which relies on both. For the raw file there are a list of the texts to search
// for and a count of the cipher texts under each key.
constexpr uint32_t kBid = 19500;
constexpr char kBank[] = "Test Bank";
constexpr char kRouting[] = "121000248";
constexpr char kAccountNumber[] = "7319004455";
constexpr char kCustomerId[] = "CUSTID99771";
constexpr char kPinOwner[] = "19500:JSMITH77:BANKREALM";
constexpr char kPin[] = "P1N4321";
constexpr char kBankPin[] = "B4NKP1N9";
constexpr char kMailAccount[] = "5550001111";
constexpr char kInquiryAccount[] = "5550002222";
// Eleven characters and the terminator fill the twelve bytes exactly; a longer value does not
// compile.
constexpr char kPayeeAccounts[2][12] = {"PAYACCT0011", "PAYACCT0022"};
constexpr char kFIUser[] = "FIUSER0133";
constexpr char kRecoveryUser[] = "RECUSER0144";
constexpr char kDataAccount[] = "ACCTDATA8855";
constexpr char kDataUser[] = "DATAUSER066";
constexpr char kAlertUser[] = "ALRTUSR77";
// The last word is the tag: with the account's entry 1 in the account map, tag 7 gives the record
// number (7 << 16) | 1 used below.
constexpr char kDescriptor982[] = "19500:121000248:0:7319004455 7";
// Kept in hex because the record's key is the hex text of the id, here "71".
constexpr uint32_t kMailId = 0x71;
// The same rule the other way round: this text is the key, and the record number is 0xA1B2.
constexpr char kInquiryIdText[] = "A1B2";
constexpr int32_t kPayeeId = 55;
constexpr uint32_t kFIInfoId = 3;
// The record store keeps account data as the first record of its list, whatever its id (the
// engine's, its account type).
constexpr int32_t kDataRecord = 0;
constexpr uint32_t kDataId = 1;

// Every personal value, as a search of the raw file looks for it.
inline const char* const* PlainValues() {
  // Ends with a null pointer, so a caller walks it without a count. The bank name and the routing
  // number are not listed, so a search with this list does not look for them.
  static const char* const kValues[] = {
      kAccountNumber,    kCustomerId,  kPinOwner,       kPin,
      kBankPin,          kMailAccount, kInquiryAccount, kPayeeAccounts[0],
      kPayeeAccounts[1], kFIUser,      kRecoveryUser,   kDataAccount,
      kDataUser,         kAlertUser,   nullptr};
  return kValues;
}

class PersonalDataFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // Has to come before any reference is made, since Reference() maps the bank's name to its FID.
    ASSERT_NE(EBCache::AddBankProfile(BankProfile(kBid, kBank, true)), kUnknownBankHandle);
  }

  std::string Reference() const {
    // Built by the same helper the engine cache offers and not spelled out here, so a lookup by
    // this text follows any change in its format.
    StretchyString reference;
    EBCache::MakeAcctRefString(reference, EBCache::MapBankNameToFID(kBank), kRouting, kEBChecking,
                               kAccountNumber);
    return reference.c_str();
  }

  // The values of the kinds the fixture builder writes.
  static BpPayee Payee() {
    BpPayee p;
    p.SetPayeeId(kPayeeId);
    p.Text(67) = "Power Company";
    p.Text(60) = "1 Main St";
    p.Text(61) = "Springfield";
    p.Text(62) = "IL";
    p.Text(63) = "62701";
    p.Text(74) = "USA";
    p.Text(64) = "Suite 5";
    p.Text(72) = "555-0100";
    p.Text(71) = "Billing";
    p.Text(68) = "Memo";
    p.Text(69) = "SHORTNAME12";
    p.SetStandardName("POWER COMPANY");
    p.SetValue65(7);
    p.SetValue78(-2);
    for (int i = 0; i < 2; ++i) {
      // The two entries differ in which texts are empty: the first has field85 but no address
      // line, the second the reverse, so a reader that skips an empty text out of step is caught.
      BpPayee::OfxPayee o;
      o.field85 = i == 0 ? "online" : "";
      o.field86 = "payee list id";
      o.value87 = 87;
      o.value90 = 90000 + i;
      std::strcpy(o.payeeAccount, kPayeeAccounts[i]);
      o.address[0] = i == 0 ? "" : "Own Name";
      o.value102 = -102;
      p.AddOfxPayee(o);
    }
    return p;
  }
  static OlFIInfo FIInfo() {
    OlFIInfo f;
    f.SetInfoID(kFIInfoId);
    f.SetRecordUserID(kFIUser);
    // One date with a time and one without, so both forms go through the record.
    f.SetFirstDate(OEDateTime(2026, 1, 2, 3, 4, 5));
    f.SetSecondDate(OEDateTime(2026, 6, 7));
    f.SetValue8(8);
    return f;
  }
  static void FillRecovery(ErrorRecovery& r) {
    r.SetSessionTime(1700000000);
    // Two types, since the list has to come back with both entries.
    r.AddRecoveryType(2);
    r.AddRecoveryType(3);
    r.SetStatus(1);
    r.SetUserID(kRecoveryUser);
    r.GetBank() = kBid;
    r.Value6() = 6;
    r.Value7() = 7;
    r.SetURL("https://bank.example/ofx");
    r.SetSignonRealm("BANKREALM");
    r.SetOldRecoveryID("OLD1");
    r.Value15() = 15;
    r.SetPinChangeInProgress(1);
  }
  static AccountData Data() {
    AccountData a;
    a.SetBID(kBid);
    a.SetAccountType(kEBSavings);
    a.RoutingNum(kRouting);
    a.SetFileName("statement.lxo");
    a.SetPOLEnabled(1);
    a.SetBOLEnabled(1);
    a.SetName("Savings at the bank");
    a.SetUserID(kDataUser);
    a.SetAccountNum(kDataAccount);
    a.SetBrokerID("broker.example");
    // Set to 0 beside two flags set to 1, so the flags are not all alike.
    a.SetIOLEnabled(0);
    return a;
  }
  static StoredMailRecord Mail() {
    StoredMailRecord r;
    r.state = 2;
    // Home banking mail is numbered by this id; the inquiry below carries its id as text instead.
    r.id = kMailId;
    r.time = 1700000100;
    r.sentTime = 1700000200;
    r.bid = kBid;
    r.bank16 = 4242;
    r.accountNumber = kMailAccount;
    r.routingNumber = kRouting;
    r.to = "Bank";
    r.from = "Me";
    r.subject = "Question";
    r.text = "Where is my statement?";
    return r;
  }
  static StoredMailRecord Inquiry() {
    StoredMailRecord r;
    r.state = 0;
    r.idText = kInquiryIdText;
    r.time = 1700000300;
    r.accountNumber = kInquiryAccount;
    r.to = "Bank";
    r.from = "Me";
    r.subject = "Payment";
    r.text = "Was it paid?";
    r.payee = "Power Company";
    r.checkNumber = 1001;
    r.amountCents = 12345;
    r.paymentDate = DateType32(3, 4, 2026);
    r.registerId = 9;
    return r;
  }

  // One record of every kind under the file's key (key: the fixture builder's key for the kinds
  // it writes; null writes them in their older layouts, in the clear).
  void FillEveryKind(const unsigned char* key) {
    // Remembered because the older payee layout cannot hold everything, and ExpectEveryValue must
    // know which one was written. A failed ASSERT below leaves only this function, with the later
    // records not written.
    olderLayouts_ = key == nullptr;
    // Also gives the account its entry in the account map, which the check expects to be number 1.
    account_ = LinkedAccount("Checking", kAccntTypeBank, 0, kBank, kRouting, kAccountNumber);
    CAccnt account(account_);
    ASSERT_EQ(account.SetOnlineSSN(kCustomerId), 0);
    ASSERT_TRUE(account.WriteOnlineInfo());
    AcctStmtInfo downloads;
    downloads.nextSequenceNumber = 77;
    // Stored by account but found again through its reference, so the read-back also tests the
    // key.
    ASSERT_TRUE(VEBBank().PutAcctInfo(account_, downloads));

    std::string owner = key ? Sealed(kPinOwner, key) : kPinOwner;
    {
      CIndexMap map(6, 0, 67);
      // Index 1 for this owner is the number of the PIN record written next; the two have to
      // agree.
      map.SetIndex(owner.c_str(), 1);
      ASSERT_EQ(map.SaveToDB(), 1);
    }
    std::string pin = Sealed(kPin, key);
    // The terminator is stored as well, as the reader takes the bytes as a C string.
    ASSERT_TRUE(PutStoredRecord(1, 322, 1, 1, owner, pin.c_str(), pin.size() + 1));
    std::string bankPin = Sealed(kBankPin, key);
    // A bank's PIN record is numbered by its BID in the upper half, 19500 << 16, and keyed by the
    // bank's name.
    ASSERT_TRUE(PutStoredRecord(1, 300, kBid << 16, kBid << 16, Sealed(kBank, key), bankPin.c_str(),
                                bankPin.size() + 1));
    // This record and the two after it have an empty body: what matters in them is the key, which
    // contains the account number.
    ASSERT_TRUE(PutStoredRecord(313, account_, account_, Sealed(Reference(), key), TagBuff()));
    ASSERT_TRUE(PutStoredRecord(331, 1, 1, Sealed(Reference(), key), TagBuff()));
    ASSERT_TRUE(
        PutStoredRecord(332, (7 << 16) | 1, (7 << 16) | 1, Sealed(kDescriptor982, key), TagBuff()));

    // With a key, the module's own mail writer is used. Without one, the older message structures
    // are filled by hand with the same values as Mail() and Inquiry(), so one set of checks serves
    // both. A value changed in one place must be changed in the other.
    if (key) {
      ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, Mail()), 1);
      ASSERT_EQ(PutMailRecord(kMailTypePaymentInquiry, Inquiry()), 1);
    } else {
      EbHBMessage m;
      m.m_state = 2;
      m.m_time = 1700000100;
      m.m_id = kMailId;
      m.m_institution = 4242;
      std::strcpy(m.m_accountNumber, kMailAccount);
      std::strcpy(m.m_routingNumber, kRouting);
      m.m_to = "Bank";
      m.m_from = "Me";
      m.m_subject = "Question";
      m.m_text = "Where is my statement?";
      m.m_sentTime = 1700000200;
      m.m_bankId = kBid;
      ASSERT_TRUE(PutStoredRecord(303, kMailId, kMailId, "71", HBMessageData(m, nullptr)));
      EbPIMessage i;
      i.m_time = 1700000300;
      i.m_registerId = 9;
      i.m_checkNumber = 1001;
      i.m_accountNumber = kInquiryAccount;
      i.m_amount = 12345;
      // The older layout takes the date as the bare number inside DateType32, so the check
      // compares GetValue() on both sides.
      i.m_paymentDate = static_cast<int32_t>(DateType32(3, 4, 2026).GetValue());
      i.m_to = "Bank";
      i.m_from = "Me";
      i.m_subject = "Payment";
      i.m_text = "Was it paid?";
      i.m_idText = kInquiryIdText;
      i.m_payee = "Power Company";
      ASSERT_TRUE(PutStoredRecord(307, 0xA1B2, 0xA1B2, "A1B2", PIMessageData(i, nullptr)));
    }
    // The payee's record key is empty: it is found by its number alone.
    ASSERT_TRUE(PutStoredRecord(306, kPayeeId, kPayeeId, "", PayeeData(Payee(), key)));
    ASSERT_TRUE(PutStoredRecord(316, kFIInfoId, kFIInfoId, Sealed(kFIUser, key),
                                FIInfoData(FIInfo(), key, 7)));
    OfxErrorRecovery recovery(kBank);
    // Filled through the base class, while the object is the OFX kind; reading must arrive at that
    // kind again.
    FillRecovery(recovery);
    ASSERT_TRUE(PutStoredRecord(327, kBid, kBid, Sealed(kRecoveryUser, key),
                                RecoveryData(recovery, key, true)));
    // Position and id differ here: the record sits at 0 and carries id 1. Its key is the BID and
    // the account number with a space between them.
    ASSERT_TRUE(PutStoredRecord(339, kDataRecord, kDataId,
                                Sealed(std::to_string(kBid) + " " + kDataAccount, key),
                                AccountDataData(Data(), key)));
    OLBPmtAlert alert(kBid, kAlertUser, "Payment", "A payment the bank made");
    ASSERT_EQ(alert.WriteToDB(1), 1);
  }

  // Every value of FillEveryKind reads back whole, with the keys the vaults hold.
  void ExpectEveryValue() {
    SCOPED_TRACE("every value");
    OLACCT_INFO info;
    ASSERT_TRUE(EtSetup::EbRetrieveAccount(account_, &info));
    EXPECT_EQ(Util::FieldText(info.routingNumber), kRouting);
    EXPECT_EQ(Util::FieldText(info.accountNumber), kAccountNumber);
    CAccnt account(account_);
    EXPECT_STREQ(account.GetOnlineAccntNum().c_str(), kAccountNumber);
    EXPECT_STREQ(account.GetOnlineRoutingNum().c_str(), kRouting);
    EXPECT_STREQ(account.GetOnlineSSN().c_str(), kCustomerId);
    std::string reference = Reference();
    // Entry 1 is also the lower half of the 332 record's number, so a different entry here would
    // mean that number points elsewhere.
    EXPECT_EQ(AccountMapDescToID(reference.c_str()), 1) << "the account map";
    AcctStmtInfo downloads;
    ASSERT_TRUE(VEBBank().GetAcctInfo(downloads, account_)) << "found by its reference";
    EXPECT_EQ(downloads.nextSequenceNumber, 77);

    // A new map object and not the one that was saved, with the same three arguments so that it
    // names the same record.
    CIndexMap map(6, 0, 67);
    EXPECT_EQ(map.GetIndex(kPinOwner, kGetIndexGet), 1) << "the PIN index map";
    // The cast to int gives both tuples the same type, which a braced list in a range-for needs;
    // kBid itself is unsigned.
    for (auto [type, number, key, data] :
         {std::tuple{322, 1, kPinOwner, kPin}, std::tuple{300, int(kBid << 16), kBank, kBankPin}}) {
      std::string stored, name;
      ASSERT_TRUE(GetStoredRecord(1, static_cast<short>(type), number, stored, &name));
      // Key and data are deciphered separately, because either could be lost while the other
      // survives.
      EXPECT_EQ(std::string(DecryptedText(name.c_str(), 73).c_str()), key);
      EXPECT_EQ(std::string(DecryptedText(stored.c_str(), 73).c_str()), data);
    }
    // Only the keys are compared, since these records were written without a body.
    for (auto [type, number, key] :
         {std::tuple{313, account_, Reference()}, std::tuple{331, 1, Reference()},
          std::tuple{332, (7 << 16) | 1, std::string(kDescriptor982)}}) {
      std::string stored, name;
      ASSERT_TRUE(GetStoredRecord(1, static_cast<short>(type), number, stored, &name));
      EXPECT_EQ(std::string(DecryptedText(name.c_str(), 73).c_str()), key) << type;
    }

    StoredMailRecord mail;
    ASSERT_TRUE(GetMailRecord(kMailTypeHomeBanking, kMailId, mail));
    EXPECT_EQ(mail.accountNumber, kMailAccount);
    EXPECT_EQ(mail.routingNumber, kRouting);
    EXPECT_EQ(mail.text, "Where is my statement?");
    EXPECT_EQ(mail.sentTime, 1700000200);
    // A value above one byte, so a field read back too narrow would show.
    EXPECT_EQ(mail.bank16, 4242);
    StoredMailRecord inquiry;
    ASSERT_TRUE(GetMailRecord(kMailTypePaymentInquiry, 0xA1B2, inquiry));
    EXPECT_EQ(inquiry.accountNumber, kInquiryAccount);
    EXPECT_EQ(inquiry.amountCents, 12345);
    EXPECT_EQ(inquiry.payee, "Power Company");
    EXPECT_EQ(inquiry.paymentDate.GetValue(), DateType32(3, 4, 2026).GetValue());

    // One cipher object serves the payee, institution, recovery and account data readers below.
    VaultCipher vault;
    std::string stored;
    ASSERT_TRUE(GetStoredRecord(1, 306, kPayeeId, stored));
    // Each record is read out through its own buffer before the next fetch fills stored again.
    TagBuff payeeBuffer(static_cast<uint32_t>(stored.size()), stored.data(), 0);
    BpPayee payee;
    ASSERT_TRUE(ReadPayee(&payee, payeeBuffer, vault));
    EXPECT_EQ(payee.GetPayeeId(), kPayeeId);
    EXPECT_STREQ(payee.Text(67).c_str(), "Power Company");
    EXPECT_STREQ(payee.Text(71).c_str(), "Billing");
    EXPECT_STREQ(payee.GetStandardName().c_str(), "POWER COMPANY");
    EXPECT_EQ(payee.GetValue65(), 7);
    // The earlier numbering has no online payees.
    ASSERT_EQ(payee.GetOfxPayees().size(), olderLayouts_ ? 0u : 2u);
    if (!olderLayouts_) {
      EXPECT_STREQ(payee.GetOfxPayees()[0].payeeAccount, kPayeeAccounts[0]);
      EXPECT_STREQ(payee.GetOfxPayees()[1].payeeAccount, kPayeeAccounts[1]);
    }

    ASSERT_TRUE(GetStoredRecord(1, 316, kFIInfoId, stored));
    TagBuff fiBuffer(static_cast<uint32_t>(stored.size()), stored.data(), 0);
    OlFIInfo fi;
    ASSERT_TRUE(ReadFIInfo(&fi, &fiBuffer, vault));
    EXPECT_STREQ(fi.GetRecordUserID(), kFIUser);
    EXPECT_EQ(fi.GetInfoID(), kFIInfoId);
    EXPECT_TRUE(fi.GetFirstDate() == OEDateTime(2026, 1, 2, 3, 4, 5));
    // The stored record carries a profile response besides the fields set in FIInfo(), and it has
    // to survive too.
    ASSERT_NE(fi.GetProfileRs(), nullptr);

    std::string recoveryKey;
    ASSERT_TRUE(GetStoredRecord(1, 327, kBid, stored, &recoveryKey));
    EXPECT_EQ(std::string(DecryptedText(recoveryKey.c_str(), 73).c_str()), kRecoveryUser);
    TagBuff recoveryBuffer(static_cast<uint32_t>(stored.size()), stored.data(), 0);
    // The class is chosen from the stored bytes. The loop then goes on with the same buffer,
    // handing over one tag at a time until no further tag is found, so the two steps have to stay
    // in this order.
    std::unique_ptr<ErrorRecovery> recovery = NewRecoveryFor(recoveryBuffer);
    ASSERT_NE(dynamic_cast<OfxErrorRecovery*>(recovery.get()), nullptr);
    uint16_t tag = 0;
    while (recoveryBuffer.GetNextTag(&tag) == kTagOk)
      Process327Tag(recovery.get(), recoveryBuffer, tag, vault, nullptr);
    EXPECT_STREQ(recovery->GetUserID(), kRecoveryUser);
    EXPECT_STREQ(recovery->GetURL(), "https://bank.example/ofx");
    // The types 2 and 3 from FillRecovery; one alone would mean that the second overwrote the
    // first.
    EXPECT_EQ(recovery->GetRecoveryTypes().size(), 2u);

    std::string dataKey;
    ASSERT_TRUE(GetStoredRecord(1, 339, kDataRecord, stored, &dataKey));
    EXPECT_EQ(std::string(DecryptedText(dataKey.c_str(), 73).c_str()),
              std::to_string(kBid) + " " + kDataAccount);
    TagBuff dataBuffer(static_cast<uint32_t>(stored.size()), stored.data(), 0);
    AccountData data;
    ASSERT_TRUE(ReadAccountData(&data, &dataBuffer, vault));
    EXPECT_STREQ(data.AccountNum(), kDataAccount);
    EXPECT_STREQ(data.UserID(), kDataUser);
    EXPECT_STREQ(data.RoutingNum(), kRouting);
    EXPECT_STREQ(data.Name(), "Savings at the bank");

    OLBPmtAlert alert;
    ASSERT_EQ(alert.ReadFromDB(1), 1);
    EXPECT_EQ(alert.GetUserId(), kAlertUser);
  }

  // Every cipher text of the company file opens with the key, none with the other key, and none
  // is unreadable; answers how many there are.
  int ExpectAllUnder(const unsigned char* key, const unsigned char* other) {
    // Counts over the raw bytes of the file and not through the readers, so a cipher text that no
    // reader asks for is counted too.
    CipherCount count = CountCipherTexts(CompanyBytes(), key, other);
    EXPECT_EQ(count.underOther, 0);
    EXPECT_EQ(count.unreadable, 0);
    // A file with no cipher text at all would pass both checks above, so the caller should compare
    // this count with what it expects.
    return count.underKey;
  }

  // Set by FillEveryKind; until then it names no account, and ExpectEveryValue cannot be used.
  int32_t account_ = 0;
  bool olderLayouts_ = false;
};

}  // namespace LxTest

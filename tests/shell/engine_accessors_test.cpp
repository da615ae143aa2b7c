// The small members of the engine's classes the module works through: the payee send status,
// counts that look only at the count, the constant answers of the engine's defaults, the
// forwarding members and the module's own string loader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/accounts.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/marketing.h"
#include "host/olengine/payees.h"
#include "host/olengine/profiles.h"
#include "host/olengine/queues.h"
#include "host/olengine/recovery.h"
#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"

#include "base/string_loader.h"
#include "support/module_fixture.h"

namespace {

// EBCache is reached through static calls, so its lists outlive a test. Emptying them here keeps
// the account and bank that one test adds from being found by the next.
class EngineAccessorsTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    EBCache::ResetAcctInfoList();
    EBCache::ResetBankInfoList();
    ModuleFixture::TearDown();
  }
};

TEST_F(EngineAccessorsTest, APayeeIsToSendUnlessNothingOrAPendingAddWaits) {
  struct Case {
    uint16_t status;
    short toSend;
    short toAdd;
    short toModify;
    short pending;
  };
  // Any status but 0 and 3 counts as to be sent, even one with no meaning of its own: 9 gives
  // NeedToSend 1 while the add, modify and pending answers stay 0.
  const Case kCases[] = {{0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {2, 1, 0, 1, 0},
                         {3, 0, 0, 0, 1}, {4, 1, 0, 0, 0}, {9, 1, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.status);
    BpPayee::OfxPayee payee;
    payee.SetSendStatus(c.status);
    EXPECT_EQ(payee.GetSendStatus(), c.status);
    EXPECT_EQ(payee.NeedToSend(), c.toSend);
    EXPECT_EQ(payee.NeedToAdd(), c.toAdd);
    EXPECT_EQ(payee.NeedToModify(), c.toModify);
    EXPECT_EQ(payee.AddPending(), c.pending);
  }
  BpPayee::OfxPayee payee;
  // Each call replaces the status and does not combine with it. After PrepareToAdd has set 1,
  // PrepareToModify gives 2, not 3, which would mean a pending add.
  payee.PrepareToAdd();
  EXPECT_EQ(payee.GetSendStatus(), 1);
  payee.PrepareToModify();
  EXPECT_EQ(payee.GetSendStatus(), 2);
  payee.SetAddPending();
  EXPECT_EQ(payee.GetSendStatus(), 3);
  payee.ClearSendStatus();
  EXPECT_EQ(payee.GetSendStatus(), 0);
  payee.SetBID(19500);
  payee.ReplaceBID(19501);
  EXPECT_EQ(payee.GetBID(), 19501u);
  payee.SetUserID(OEString("user-7"));
  EXPECT_STREQ(payee.GetUserID().c_str(), "user-7");
}

TEST_F(EngineAccessorsTest, CountsLookOnlyAtTheCount) {
  EBArray array(4);
  // Storage and count are set apart on purpose: 16 stored with a count of 0 is empty, and nothing
  // stored with a count of 1 is not. Code that changes the storage must therefore keep the count
  // in step itself.
  array.Storage().resize(16);
  EXPECT_EQ(array.IsEmpty(), 1) << "storage without a count";
  array.Storage().clear();
  array.SetCount(1);
  EXPECT_EQ(array.IsEmpty(), 0);

  SendQ queue(nullptr);
  EXPECT_EQ(queue.IsEmpty(), 1);
  ASSERT_TRUE(queue.AddItem(new OnlineQItemHBEmail(5)));
  EXPECT_EQ(queue.IsEmpty(), 0);
  EXPECT_EQ(queue.NumItems(), 1);

  OnlineInstructionList list;
  // A list of the base class answers 65535 here and not 0, so a test for zero would not notice
  // that there is no account.
  EXPECT_EQ(list.GetAccount(), 65535) << "the base keeps no account";
  EXPECT_EQ(list.GetNumInstructions(), 0);
  EXPECT_EQ(list.HasTransmittable(), 0);
}

TEST_F(EngineAccessorsTest, TheEnginesDefaultsAnswerTheirConstants) {
  OnlineQItemHBEmail item(1);
  OEString text;
  EXPECT_EQ(item.AddUniqueID(text), 0);
  // The cast picks the overload, as a bare nullptr would fit more than one kind of pointer.
  // ProcessResponse below needs it too, and its two overloads differ in result: 0 for the data
  // object, 93 for the receive buffer.
  EXPECT_EQ(item.AddUniqueID(static_cast<OEDataObj*>(nullptr)), 0);
  EXPECT_EQ(item.PrepareSendData(), 0);
  EXPECT_EQ(item.ProcessResponse(static_cast<OEDataObj*>(nullptr)), 0);
  EXPECT_EQ(item.ProcessResponse(static_cast<NpcRecvBuff*>(nullptr)), 93);
  EXPECT_EQ(item.SupplyErrorDetail(text), 0);
  EXPECT_EQ(item.WantsResponse(), 0);
  EXPECT_EQ(item.WantsResponse(OETagID{7}), 0);
  // These defaults answer 1 where the ones above answer 0, so a derived item that overrides none
  // of them counts as valid, matches any SSN and reports one message ID.
  for (short answer : {item.IsStillValidItem(), item.IsValidItem(), item.MatchesSSN("x"),
                       item.NumMsgIDs(), item.ProcessAfterBlock(), item.ProcessBeforeBlock(),
                       item.RecordBeforeSend(), item.UserSkipItem()})
    EXPECT_EQ(answer, 1);

  OnlineQItemAcctStmt statement(12);
  EXPECT_EQ(statement.SupplyErrorDetail(text), 0);
  EXPECT_EQ(statement.IsValidItem(), 1);
  EXPECT_EQ(statement.UserSkipItem(), 1);
  statement.SetDownloadStatus(83);
  EXPECT_EQ(statement.GetDownloadStatus(), 83);

  OnlineQItemPayee payee(3, OEString("Gas"));
  // The payee item differs from the e-mail and statement items, which answer 1 here.
  EXPECT_EQ(payee.UserSkipItem(), 0);
  // Spelled with a small i, this is a different member from the IsValidItem called above;
  // overriding one does not change the other.
  EXPECT_EQ(payee.isValidItem(), 1);
  payee.SetSSN(OEString("111-22"));
  EXPECT_EQ(payee.MatchesSSN("111-22"), 1);
  // The whole text must match: "111-2" is merely the beginning of "111-22" and is refused.
  EXPECT_EQ(payee.MatchesSSN("111-2"), 0);

  OnlineQItemIntraXfer transfer(new OlXfer());
  EXPECT_EQ(transfer.Zoom(), 1);
  EXPECT_EQ(transfer.GetTransfer()->Modify(), 1);

  BpPayment instruction;
  // The base payment makes no instruction in any of these six calls, so a caller has to expect
  // null.
  for (OnlineInstruction* reserved :
       {instruction.Reserve1(), instruction.Reserve2(), instruction.ReserveForOnlinePayment(),
        instruction.ReserveForOnlineTransfer(), instruction.ReserveForVOnlinePayment(),
        instruction.ReserveForVOnlineTransfer()})
    EXPECT_EQ(reserved, nullptr);

  AppProfBrand profBrand;
  EXPECT_EQ(profBrand.SeparateFIListDB(), 0);
  EBNestedObject a;
  EBNestedObject b;
  // Two separate objects compare equal at this level, so a derived class with fields of its own
  // cannot rely on this comparison to tell them apart.
  EXPECT_TRUE(a == b);
}

TEST_F(EngineAccessorsTest, APaymentRepeatsOnlyForTheTypeOneAndKeepsItsInquiryValues) {
  BpPayment payment;
  EXPECT_EQ(payment.IsRepeatingPayment(), 0);
  payment.SetTxType(1);
  EXPECT_EQ(payment.IsRepeatingPayment(), 1);
  // SetTxType replaces the earlier 1, and the combined flags do not count as repeating.
  payment.SetTxType(kTxTypeAtBank | kTxTypePending);
  EXPECT_EQ(payment.IsRepeatingPayment(), 0);

  // Before any lines are set the pointer is null and the count 0, so the count has to be looked at
  // before indexing.
  EXPECT_EQ(payment.GetNPCLines(), nullptr);
  EXPECT_EQ(payment.GetNumNPCLines(), 0);
  payment.SetNPCLines({OEString("invoice 12"), OEString("account 7")});
  ASSERT_EQ(payment.GetNumNPCLines(), 2);
  EXPECT_STREQ(payment.GetNPCLines()[1].c_str(), "account 7");

  payment.SetInqPaymentAmount(OEPrecisionInteger(1250, 2));
  payment.SetInqChkNum(1001);
  payment.SetInqPaymentDate(OEDateTime(2026, 5, 3));
  payment.SetPaymentPrcCode(OEProcCode{3, OEString("held")});
  payment.SetBillRef(OEString("INV-9"));
  EXPECT_EQ(payment.GetInqPaymentAmount(), OEPrecisionInteger(1250, 2));
  EXPECT_EQ(payment.GetInqChkNum(), 1001);
  EXPECT_EQ(payment.GetInqPaymentDate(), OEDateTime(2026, 5, 3));
  EXPECT_EQ(payment.GetPaymentPrcCode().code, 3);
  EXPECT_STREQ(payment.GetBillRef().c_str(), "INV-9");
}

TEST_F(EngineAccessorsTest, ForwardingMembersAnswerWhatTheyForwardTo) {
  // The account added below refers to this bank by its BID, 19500.
  EBCache::AddBank("Forward Bank", 19500, true, false);
  EBAcctSetupItem online{};
  online.recordNumber = 41;
  online.bid = 19500;
  online.bankingEnabled = true;
  EBCache::AddAcctInfo(online);
  // Account 41 is in the cache and 42 is not, so both a known and an unknown number are compared.
  // Equal answers alone would also pass if both members said no to everything, which is why 41 is
  // checked for true after the loop.
  for (int32_t account : {41, 42}) {
    SCOPED_TRACE(account);
    EXPECT_EQ(EBCache::IsAcctNPCBankOnline(account), EBCache::IsAcctBankOnline(account));
  }
  EXPECT_TRUE(EBCache::IsAcctNPCBankOnline(41));

  EBVoidPtrArray banks;
  OnlineQItemFIList request(&banks);
  OlFIListEntry first;
  first.bid = 19500;
  OlFIListEntry second;
  // The request adds to the caller's array and not to a list of its own, so banks also counts two
  // afterwards.
  request.AddBankRecord(&first);
  request.AddBankRecord(&second);
  EXPECT_EQ(request.GetNumBankRecords(), 2);
  EXPECT_EQ(banks.GetCount(), 2);
  EXPECT_EQ(request.GetNthBankRecord(0)->bid, 19500u);

  OlFIInfo info;
  OlProfileRs profile;
  info.SetProfileRs(&profile);
  info.SetExpire(OEDateTime(2027, 1, 31));
  // Assigning through the getter works because it hands out the field itself; a getter returning a
  // copy would lose the date.
  info.GetLastProfCheck() = OEDateTime(2026, 12, 1);
  info.SetIsTemp(1);
  EXPECT_EQ(info.GetExpire(), OEDateTime(2027, 1, 31));
  EXPECT_EQ(info.GetLastProfCheck(), OEDateTime(2026, 12, 1)) << "the getter is the field";
  EXPECT_EQ(info.GetIsTemp(), 1);

  ErrorRecovery recovery;
  recovery.SetBank(19500);
  EXPECT_EQ(recovery.GetBank(), 19500u);
  EXPECT_EQ(VImportOFXRs(19501, nullptr).GetBID(), 19501u);
  OnlineSummary summary;
  summary.SetSessionBID(19502);
  // The value set as the session BID is read back through GetBID; the transaction list below
  // likewise pairs SetAcctRef with GetAccountRef.
  EXPECT_EQ(summary.GetBID(), 19502u);
  BankTransList transactions(7);
  transactions.SetAcctRef(8);
  transactions.SetTxSource(kDataSrcWebConnect);
  EXPECT_EQ(transactions.GetAccountRef(), 8);
  EXPECT_EQ(transactions.GetTxSource(), kDataSrcWebConnect);
  MarketingFeature feature;
  feature.SetFeatureID(4);
  EXPECT_EQ(feature.GetFeatureID(), 4);
  // A small derived type sets the record type from its constructor, so the value is in place
  // before the getter is asked.
  struct Message : EbAcctMessage {
    explicit Message(int type) { SetRecordType(type); }
  };
  EXPECT_EQ(Message(936).GetRecordType(), 936);
}

TEST_F(EngineAccessorsTest, OnlineStringsComeFromThisModulesLists) {
  // Starts with old text so that the empty result for the unknown string 9999 has to be written by
  // the loader. The loader returns the buffer it was given, which for a null buffer means null.
  char buffer[256] = "old";
  EXPECT_EQ(LoadOnlineIndString(buffer, 106, 17), buffer);
  EXPECT_STREQ(buffer, "Update Financial Institutions");
  LoadOnlineIndString(buffer, 106, 9999);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadOnlineIndString(nullptr, 106, 17), nullptr);
}

}  // namespace

// What the payments tests share: a started module with a bill-pay bank of a payment-date
// model, an account paying from it, payees with lead days in the engine's payee file, a
// pinned clock in one time zone, register payments and their stored instructions.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/toollib/dates.h"
#include "host/trancore.h"
#include "hostenv/clock.h"
#include "hostenv/hostui.h"

#include "accounts/account_queries.h"
#include "support/module_fixture.h"
#include "support/time_zone.h"

namespace PaymentsTest {

constexpr uint32_t kBid = 19500;
constexpr const char* kBank = "First Test Bank";

// The bank's payee the address and alert tests fill names from.
inline BpPayee PowerCompany() {
  BpPayee payee;
  payee.SetName("POWER COMPANY");
  payee.SetAddress(1, "1 Grid Way");
  payee.SetCity("Springfield");
  payee.SetState("IL");
  payee.SetPostalCode("62701");
  payee.SetPhone("2175550100");
  return payee;
}

inline std::string Text(DateType32 date) {
  char text[kDateTextSize];
  return DateToString(text, date, 2);
}

// Shorthand for a date of the tables: D(2028, 12, 25).
inline DateType32 D(int year, int month, int day) { return DateType32(month, day, year); }

class Fixture : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    zone_ = std::make_unique<LxTest::ScopedTimeZone>("UTC");
    SetBank(1, 0, 0);
    account_ = LinkedBillPayAccount("Checking", "1111");
  }

  void TearDown() override {
    LxTest::ModuleFixture::TearDown();
    Host::SetClock(0);
    zone_.reset();
  }

  // The bank offers bill payment with this model, profile lead days and cut-off (minutes
  // after midnight, -1 none).
  static void SetBank(short model, int16_t daysWith, int16_t defaultDaysToPay,
                      int16_t cutOff = -1) {
    EBBankProfile p = LxTest::BankProfile(kBid, kBank, true);
    EBBankProfile known;
    if (EBCache::GetBankProfile(kBid, known)) p = known;
    p.pmtDateModel = model;
    p.daysWith = daysWith;
    p.defaultDaysToPay = defaultDaysToPay;
    p.procEndMinutes = cutOff;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
  }

  static CAccnt LinkedBillPayAccount(const char* name, const char* number) {
    CAccnt account;
    account.SetName(name);
    EXPECT_TRUE(account.Save());
    EXPECT_EQ(LXBLinkAccountOnlineEx(account.GetRecNum(), kBank, "021000021", number, 1), 0);
    return CAccnt(account.GetRecNum(), 1);
  }

  // A host payee with its engine record and its own lead days at the bank.
  static CName Payee(const char* name, int16_t daysWith, int16_t daysToPay) {
    CName payee;
    payee.SetName(name);
    EXPECT_TRUE(payee.Save());
    BpPayee engine;
    engine.SetPayeeId(payee.GetRecNum());
    engine.SetName(name);
    engine.SetBankInfo(kBid, daysWith, daysToPay);
    VEBEPay store;
    EXPECT_EQ(store.Add(engine), 1);
    return CName(payee.GetRecNum());
  }

  // A vendor with its address and the rest a payment needs of it.
  static CName Vendor(const std::string& text, const NameDetails& details = NameDetails()) {
    CName name;
    name.SetName(text.c_str());
    name.SetType(1);
    name.SetDetails(details);
    EXPECT_TRUE(name.Save());
    return CName(name.GetRecNum());
  }

  // Today is the day (in UTC, the tests' zone) at the time.
  static void Today(DateType32 day, int hour = 9, int minute = 0) {
    Host::SetClock(LxTest::Utc(day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute));
  }

  // A register bill payment from the account to the payee; answers its first target.
  TargType Payment(int64_t cents, uint8_t state, int32_t payee, DateType32 date) {
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(kViewOnlineBillPayment);
    edit->SetDate(date);
    EXPECT_TRUE(edit->SetTotTargets(1));
    TargType* t = edit->GetTarget(0);
    t->SetAccnt(account_.GetRecNum());
    t->SetAmount(cents ? BalType::FromCents(-cents) : BalType());
    t->SetDate(date);
    t->SetOnlineState(state);
    t->SetName(payee);
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
    return *edit->GetTrans()->GetTargetByIndex(0);
  }

  // The engine's stored bill payment of the target with the type bits and due date.
  static void StoreInstruction(const TargType& target, uint16_t bits, DateType32 due) {
    BpPayment payment;
    payment.SetTxRegisterIDFrom(target.GetThisTarg());
    payment.SetAccountFrom(target.GetAccnt());
    payment.SetTxType(bits);
    payment.SetDueDate(OEDateTime(due.GetYear(), due.GetMonth(), due.GetDay()));
    VEBBillPay store(nullptr);
    ASSERT_EQ(store.Put(&payment), 1);
  }

  // The texts of the messages shown since the last call.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const Host::ScriptedUser::Exchange& e : user_.Shown()) {
      std::string text;
      for (const std::string& line : e.prompt.lines) text += (text.empty() ? "" : "\n") + line;
      texts.push_back(text);
    }
    user_.ClearShown();
    return texts;
  }

  CAccnt account_;
  std::unique_ptr<LxTest::ScopedTimeZone> zone_;
};

}  // namespace PaymentsTest

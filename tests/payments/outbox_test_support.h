// What the outbox and send-queue tests share: a started module with an OFX bank, online
// accounts at it, register payments and transfers, stored instructions and another user.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/trancore.h"
#include "host/winuser.h"
#include "hostenv/company.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "base/test_adapter.h"
#include "hostenv/company_doors.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace OutboxTest {

using LxTest::SetTestMode;

constexpr uint32_t kBid = 19500;
constexpr const char* kBank = "First Test Bank";
constexpr uint32_t kOtherBid = 19501;
constexpr const char* kOtherBank = "Second Bank";

class Fixture : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    // A folder of the module's own with the test-access library, so that tests may switch
    // test mode on; the support overrides work without it.
    folder_ = LxTest::MakeTestAccessFolder(dir_.File("module"));
    RestartWithTestAccess(folder_);
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank, true)), kUnknownBankHandle);
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kOtherBid, kOtherBank, true)),
              kUnknownBankHandle);
    checking_ = Linked("Checking", kBank, "1111");
    savings_ = Linked("Savings", kBank, "2222");
    payee_ = Payee("Power Company");
  }

  void TearDown() override {
    Host::SetKeyDown(VK_CONTROL, false);
    SetTestMode(false);
    theirs_.clear();
    LxTest::ModuleFixture::TearDown();
  }

  // A host account made online at the bank (banking and bill payment).
  static CAccnt Linked(const char* name, const char* bank, const char* number) {
    CAccnt account;
    account.SetName(name);
    EXPECT_TRUE(account.Save());
    account.SetOnlineEnabled(true);
    account.SetOnlineBankID(EBCache::MapBankNameToBID(bank));
    EXPECT_TRUE(account.Save());
    LXBAccntTag r{};
    std::snprintf(r.accountName, sizeof r.accountName, "%s", name);
    std::snprintf(r.bankName, sizeof r.bankName, "%s", bank);
    std::snprintf(r.routingNumber, sizeof r.routingNumber, "%s", "021000021");
    std::snprintf(r.accountNumber, sizeof r.accountNumber, "%s", number);
    r.accountType = kLXBChecking;
    r.onlineBanking = 1;
    r.onlineBillPay = 1;
    EXPECT_EQ(LXBWriteAccount(account, &r, 1), 1);
    return CAccnt(account.GetRecNum());
  }

  static int32_t Payee(const char* name) {
    CName payee;
    payee.SetName(name);
    EXPECT_TRUE(payee.Save());
    return payee.GetRecNum();
  }

  // A register transaction with its targets; answers the first target.
  static TargType Record(int32_t view, const std::vector<TargType>& lines) {
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(view);
    edit->SetDate(lines.at(0).GetDate());
    EXPECT_TRUE(edit->SetTotTargets(static_cast<short>(lines.size())));
    for (size_t i = 0; i < lines.size(); ++i) *edit->GetTarget(static_cast<short>(i)) = lines[i];
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
    return *edit->GetTrans()->GetTargetByIndex(0);
  }

  static TargType Line(const CAccnt& account, int64_t cents, uint8_t state, int32_t name = 0) {
    TargType t;
    t.SetAccnt(account.GetRecNum());
    t.SetAmount(cents ? BalType::FromCents(cents) : BalType());
    t.SetDate(DateType32(3, 5, 2026));
    t.SetOnlineState(state);
    t.SetName(name);
    return t;
  }

  TargType Payment(int64_t cents, uint8_t state = kOnlineStateToSend,
                   const CAccnt* from = nullptr) {
    return Record(kViewOnlineBillPayment, {Line(from ? *from : checking_, -cents, state, payee_)});
  }

  TargType Transfer(int64_t cents, uint8_t state = kOnlineStateToSend) {
    return Record(kViewTransfer, {Line(checking_, -cents, state), Line(savings_, cents, 0)});
  }

  // The engine's stored instruction of a payment (or transfer) with these type bits.
  static void StoreBits(const TargType& target, uint16_t bits) {
    if (target.GetType() == kViewTransfer) {
      OlXfer transfer;
      transfer.SetTxRegisterIDFrom(target.GetThisTarg());
      transfer.SetTxType(bits);
      ASSERT_EQ(VEBXfer(nullptr).Put(&transfer), 1);
    } else {
      BpPayment payment;
      payment.SetTxRegisterIDFrom(target.GetThisTarg());
      payment.SetTxType(bits);
      ASSERT_EQ(VEBBillPay(nullptr).Put(&payment), 1);
    }
  }

  void OpenMultiUser() {
    StopModule();
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
    std::string folder = folder_;
    Makers().testAdapter = [folder] { return std::make_unique<LXBTest>(folder); };
    ASSERT_EQ(LXBankInitModule(), 1);
    started_ = true;
  }

  // Another user of the company file (a live session of this process).
  static std::string OtherUser(const std::string& name) {
    return Host::SimulateOtherSession(name, ::getpid());
  }

  // Locks the transaction of the target as that user would while editing it.
  void LockAs(const std::string& session, const TargType& target) {
    Host::ActAsSession(session);
    LockReturnInfoType r;
    theirs_.emplace_back(TransLock::AcquireLock(&r, 1, static_cast<int32_t>(target.GetThisTarg()),
                                                -2, 0, target.GetType()));
    Host::ActAsSession("");
    ASSERT_TRUE(theirs_.back());
  }

  // Whether another user could lock the target's transaction now (given back at once).
  static bool FreeForOthers(const TargType& target) {
    std::string probe = OtherUser("probe");
    Host::ActAsSession(probe);
    LockReturnInfoType r;
    std::unique_ptr<TransLock> lock(TransLock::AcquireLock(
        &r, 1, static_cast<int32_t>(target.GetThisTarg()), -2, 0, target.GetType()));
    Host::ActAsSession("");
    bool free = lock != nullptr;
    lock.reset();
    Host::EndSession(probe);
    return free;
  }

  // The text of every message the user saw, in order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& e : user_.Shown())
      texts.push_back(e.prompt.lines.empty() ? e.prompt.title : e.prompt.lines[0]);
    return texts;
  }

  std::string folder_;
  CAccnt checking_;
  CAccnt savings_;
  int32_t payee_ = 0;
  std::vector<std::unique_ptr<TransLock>> theirs_;
};

}  // namespace OutboxTest

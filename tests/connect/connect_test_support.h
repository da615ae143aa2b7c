// What the going-online tests share: a started module with the loopback bank (banking, bill
// payment, its OFX server trusted), a checking account paying bills and a savings account
// linked to it, a payee, register payments and transfers waiting to be sent, and the centre's
// outbox built on a headless centre form.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/trancore.h"
#include "host/utilcore/ini.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "centre/center_lists.h"
#include "centre/center_state.h"
#include "payments/bank_internals.h"
#include "payments/outbox_items.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"
#include "support/time_zone.h"

namespace ConnectTest {

constexpr uint32_t kBid = 19501;
constexpr const char* kBank = "Lorvanix Test Bank";
constexpr uint32_t kOtherBid = 19502;
constexpr const char* kOtherBank = "Other Bank";

class Fixture : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    LxTest::ModuleFixture::SetUp();
    zone_ = std::make_unique<LxTest::ScopedTimeZone>("UTC");
    // Tuesday, March 2 2027, 10:00: no holiday near.
    Host::SetClock(LxTest::Utc(2027, 3, 2, 10, 0));
    ASSERT_TRUE(server_.Started());
    // The test bank's root is an OFX server root of the module's certificate file.
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{2001, server_.CaDer()}});
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank, true);
    bank.url = server_.Url();
    bank.fiOrg = "Lorvanix Test Bank";
    bank.fiId = "19501";
    bank.pmtDateModel = 1;
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    checking_ = Linked("Checking", 0, "1234567890", true);
    savings_ = Linked("Savings", 1, "5555000011", false);
    payee_ = Payee("Power Company");
    LXBChangeSSNForAccntsAtBank(kBank, "user1");
    server_.ExpectSignOn("user1", "secret1");
  }

  void TearDown() override {
    Host::SetUser(&user_);
    ReleaseLock();
    CloseCentre();
    Host::SetMenuCommandHandler(nullptr);
    LxTest::ModuleFixture::TearDown();
    roots_.reset();
    Host::SetClock(0);
    zone_.reset();
  }

  // Several users share the file: exclusive use is taken for a context and marked, and the
  // first question of going online is whether to take it.
  void OpenMultiUser() {
    Host::CloseCompany();
    ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  }

  // Exclusive use and every context given back, as at the start of a test.
  static void ReleaseLock() {
    for (int32_t c = 0; c < LxEnumerations::kOLBContextCount; ++c) OLBLockMgr::UnlockContext(c);
    OLBLockMgr::ReleaseExclusiveUse(0, CAccnt());
    OLBLockMgr::SetLockStatus(OLBLockMgr::kLockNotHeld);
    Host::PumpMessages();
    Host::TakePostedCommands();
  }

  // A second bank, with the checking account "Other Checking" online there.
  static void LinkOtherBank() {
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kOtherBid, kOtherBank)),
              kUnknownBankHandle);
    CAccnt account;
    account.SetName("Other Checking");
    account.SetType(kAccntTypeBank);
    account.SetOnlineAccntType(0);
    ASSERT_TRUE(account.Save());
    ASSERT_EQ(LXBLinkAccountOnlineEx(account.GetRecNum(), kOtherBank, "121000248", "9999", 0), 0);
  }

  static int32_t Linked(const char* name, short onlineType, const char* number, bool billPay) {
    CAccnt account;
    account.SetName(name);
    account.SetType(kAccntTypeBank);
    account.SetOnlineAccntType(onlineType);
    EXPECT_TRUE(account.Save());
    EXPECT_EQ(
        LXBLinkAccountOnlineEx(account.GetRecNum(), kBank, "121000248", number, billPay ? 1 : 0),
        0);
    return account.GetRecNum();
  }

  // A vendor with its lead days at the bank and its address in the engine's payee file.
  static int32_t Payee(const char* name) {
    CName payee;
    payee.SetName(name);
    EXPECT_TRUE(payee.Save());
    BpPayee engine;
    engine.SetPayeeId(payee.GetRecNum());
    engine.SetName(name);
    engine.SetBankInfo(kBid, 2, 4);
    BpPayeeAddress address;
    address.addr1 = "1 Grid Way";
    address.city = "Springfield";
    address.state = "IL";
    address.postalCode = "62701";
    address.phone = "2175550100";
    address.account = "PWR-778899";
    engine.SetAddress(address);
    EXPECT_EQ(VEBEPay().Add(engine), 1);
    return payee.GetRecNum();
  }

  static TargType Record(int32_t view, DateType32 date, const std::vector<TargType>& lines) {
    std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
    edit->SetView(view);
    edit->SetDate(date);
    EXPECT_TRUE(edit->SetTotTargets(static_cast<short>(lines.size())));
    for (size_t i = 0; i < lines.size(); ++i) *edit->GetTarget(static_cast<short>(i)) = lines[i];
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
    return *edit->GetTrans()->GetTargetByIndex(0);
  }

  static TargType Line(int32_t account, int64_t cents, DateType32 date, uint8_t state,
                       int32_t name = 0) {
    TargType t;
    t.SetAccnt(account);
    t.SetAmount(BalType::FromCents(cents));
    t.SetDate(date);
    t.SetOnlineState(state);
    t.SetName(name);
    return t;
  }

  // An online payment of the checking account to the payee, to be sent.
  TargType Payment(int64_t cents, DateType32 date, const char* memo = "") {
    TargType line = Line(checking_, -cents, date, kOnlineStateToSend, payee_);
    line.SetStrMemo(memo);
    line.SetTransmitMemo(*memo ? 1 : 0);
    return Record(kViewOnlineBillPayment, date, {line});
  }

  TargType Transfer(int64_t cents) {
    DateType32 today = GetSystemDate();
    return Record(
        kViewTransfer, today,
        {Line(checking_, -cents, today, kOnlineStateToSend), Line(savings_, cents, today, 0)});
  }

  // The centre's window data for the bank on a headless centre form, its outbox built.
  OnlineBankingType& OpenCentre() {
    CloseCentre();
    LXOnlineBanking::SetBID(kBid);
    data_ = std::make_unique<OnlineBankingType>(false);
    form_ = FormWinCreate(Module().instance, kCentreForm, nullptr, nullptr, data_.get(), nullptr,
                          false, nullptr);
    data_->m_form = form_;
    EXPECT_TRUE(form_);
    EXPECT_EQ(OLBInitBankPickList(form_, data_.get()), 1);
    OLBBuildOutboxList(form_, data_.get());
    return *data_;
  }

  void CloseCentre() {
    // Exclusive use in multi-user mode closes every window; the data stays the test's.
    if (form_ && FormWinIsOpen(form_)) FormWinClose(form_);
    form_ = nullptr;
    data_.reset();
  }

  // The texts of the outbox's items, in order.
  std::vector<std::string> OutboxTexts() const {
    std::vector<std::string> texts;
    for (size_t i = 0; data_ && i < data_->m_outbox->Count(); ++i) {
      char text[kOutboxListTextSize] = {};
      static_cast<OutboxListItem*>(data_->m_outbox->At(i))->GetListText(text);
      texts.push_back(text);
    }
    return texts;
  }

  // Every message the user was shown, its lines joined.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const Host::ScriptedUser::Exchange& e : user_.Shown()) {
      std::string text = e.prompt.title;
      for (const std::string& line : e.prompt.lines) text += "\n" + line;
      texts.push_back(text);
    }
    user_.ClearShown();
    return texts;
  }

  static bool AnyContains(const std::vector<std::string>& texts, const std::string& words) {
    for (const std::string& t : texts)
      if (t.find(words) != std::string::npos) return true;
    return false;
  }

  static TargType Reread(const TargType& target) {
    TargType t;
    t.ReadThis(target.GetThisTarg());
    return t;
  }

  std::unique_ptr<LxTest::ScopedTimeZone> zone_;
  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  int32_t checking_ = 0;
  int32_t savings_ = 0;
  int32_t payee_ = 0;
  std::unique_ptr<OnlineBankingType> data_;
  HWND form_ = nullptr;
};

}  // namespace ConnectTest

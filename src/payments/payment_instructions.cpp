// Building the engine's instructions from register bill payments and transfers: the action
// from the stored instruction, the dates the bank takes, the memo lines and the voucher of
// the bills paid with the extended payment that carries them as invoices.
#include "payments/payment_instructions.h"

#include <cstdio>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/statements.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/tranform.h"
#include "host/utilcore/diagnostics.h"
#include "host/winuser.h"

#include "accounts/account_queries.h"
#include "base/date_adapter.h"
#include "payments/online_payment.h"
#include "payments/payment_dates.h"

namespace {

TransactionNumberOverride g_transactionNumberOverride = nullptr;

constexpr size_t kMemoLineLength = 70;
constexpr size_t kKsvDescLength = 80;
constexpr size_t kDescLength = 255;
constexpr int16_t kKsvLongMemoVersion = 102;
constexpr int32_t kWarnNoExtendedPayment = 881;

OEDateTime EngineDate(DateType32 date) {
  if (!date.IsValid()) return OEDateTime();
  return OEDateTime(date.GetYear(), date.GetMonth(), date.GetDay());
}

// "12.34", as the engine's invoices carry amounts.
std::string CentsText(int64_t cents) {
  char text[32];
  const char* sign = cents < 0 ? "-" : "";
  uint64_t size = static_cast<uint64_t>(cents < 0 ? -cents : cents);
  std::snprintf(text, sizeof text, "%s%llu.%02llu", sign,
                static_cast<unsigned long long>(size / 100),
                static_cast<unsigned long long>(size % 100));
  return text;
}

// The memo's characters outside the printable ASCII range become blanks.
std::string Printable(std::string line) {
  for (char& c : line) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) c = ' ';
  }
  return line;
}

}  // namespace

LXBpPayment::LXBpPayment() {
  m_pExtendedPayment = nullptr;
  m_bHasExtendedPayment = 0;
  m_bExtendedPaymentShared = 0;
}

LXBpPayment::~LXBpPayment() {
  if (!m_bExtendedPaymentShared) delete m_pExtendedPayment;
}

void LXBpPayment::SetExtendedPayment(OEExtendedPayment* payment) {
  if (payment == m_pExtendedPayment) return;
  if (!m_bExtendedPaymentShared) delete m_pExtendedPayment;
  m_pExtendedPayment = payment;
  m_bExtendedPaymentShared = 0;
}

bool LXBpPayment::IsBankOFX() const {
  CAccnt account(m_accountRecNum);
  const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
  return bank && EBCache::IsBankOFX(bank);
}

LXBpPayment::LXBpPayment(TargType* target, TransLock* lock, unsigned char cancel)
    : m_pTransLock(lock), m_bCancel(cancel ? 1 : 0) {
  if (!target) return;
  uint32_t id = target->GetThisTarg();
  m_accountRecNum = target->GetAccnt();
  m_transNum = static_cast<uint32_t>(target->GetTransNum());
  CAccnt account(m_accountRecNum);
  PmtDateModel model = OnlinePayment::GetPaymentDateModel(account.GetOnlineBankID());
  CName payee(target->GetName());
  DateType32 date = target->GetDate();
  // Under model 5 the bank is asked for the processing date.
  if (model == kPmtDateModelTwoDatesBankLead) {
    unsigned char kept = 0;
    date = DeriveProcessDate(payee, account, date, kept);
  }
  if (LXBHasExtendedPayment(*target)) CreateExtendedPayment();

  VEBBillPay store(nullptr);
  uint16_t bits = m_bCancel ? kTxTypeStopPending : store.GetTxElectronicType(id);
  char action = INSTRUCTION_ADD;
  if (m_bCancel) {
    action = INSTRUCTION_CANCEL;
  } else if (!(bits & kTxTypeAtBank)) {
    action = INSTRUCTION_ADD;
  } else if (bits & kTxTypeStopPending) {
    action = INSTRUCTION_CANCEL;
  } else if (bits & kTxTypeModifyPending) {
    action = INSTRUCTION_MODIFY;
  } else if (bits & kTxTypeInquiryPending) {
    action = INSTRUCTION_INQUIRY;
  }
  SetTransUID(OEString());
  SetTxAction(action);
  SetAccountFrom(m_accountRecNum);
  if (bits != 0) {
    // What the bank returned for the payment earlier stays with it.
    LXBpPayment stored;
    if (store.Get(id, &stored)) {
      SetTxState(stored.GetTxState());
      SetTransUID(stored.GetTransUID());
      SetCheckNumber(stored.GetCheckNumber());
      SetServerID(stored.GetServerID());
      if (IsBankOFX()) SetCheckNumString(stored.GetCheckNumString());
    }
  } else if (GetAsyncKeyState(VK_CONTROL) < 0 && !IsBankOFX() && g_transactionNumberOverride) {
    // Customer service may give a new payment the processing centre's transaction number.
    uint32_t number = 0;
    uint32_t second = 0;
    if (g_transactionNumberOverride(&number, &second) && number != 0)
      SetNPCTransUID(std::to_string(number).c_str());
  }
  SetTxType(bits);
  SetTxRegisterIDFrom(id);
  SetDueDate(EngineDate(date));
  SetAmount(BalAbs(target->GetAmount()).ToCents());
  SetBidAndUserID(account.GetOnlineBankID(), OEString());
  if (LoadPayeeInfo(target->GetName())) {
    SetPayeeName(payee.GetName().c_str());
    if (action == INSTRUCTION_ADD) {
      OEDateTime earliest;
      OEDateTime latest;
      if (epGetPayeeDateRange(GetPayeeName().c_str(), earliest, latest, m_accountRecNum, nullptr)) {
        SetEarliestDate(earliest);
        SetLatestDate(latest);
      }
    }
  }
  if (target->GetTransmitMemo()) {
    if (target->GetType() == kViewBillPayment) {
      AddMemoLines(*target);
    } else {
      AddBillCheckVoucher(*target);
    }
  }
}

uint16_t LXBpPayment::GetElectronicType() {
  return m_bCancel ? kTxTypeStopPending : BpPayment::GetElectronicType();
}

void LXBpPayment::CreateExtendedPayment() {
  OEDataObjFactory* factory = OEDataObj::GetFactory();
  if (!Util::GetOps().Verify(factory != nullptr, LX_HERE, "(pFact = OEDataObj::GetFactory())!=0"))
    return;
  OEExtendedPayment* made = factory->NewExtendedPayment();
  if (!Util::GetOps().Verify(made != nullptr, LX_HERE,
                             "(m_pExtendedPayment = pFact->NewExtendedPayment())!=0"))
    return;
  SetExtendedPayment(made);
}

void LXBpPayment::AddMemoLines(const TargType& target) {
  std::string memo = target.GetStrMemo();
  if (memo.empty()) return;
  if (IsBankOFX()) {
    m_nMsgSetVersion = LXBGetBillPayMessageSetVer(target);
    m_bHasExtendedPayment = LXBHasExtendedPayment(target) ? 1 : 0;
    if (m_bHasExtendedPayment) {
      EBCache::InitBankFileList();
      std::string desc = memo;
      if (LXBIsOFXServerKSV(target) && m_nMsgSetVersion < kKsvLongMemoVersion &&
          desc.size() >= kKsvDescLength) {
        desc.resize(kKsvDescLength);
      } else if (desc.size() >= kDescLength) {
        desc.resize(kDescLength);
      }
      m_strExtendedDesc = desc.c_str();
      if (!m_pExtendedPayment) {
        CreateExtendedPayment();
        if (m_pExtendedPayment) HandExtendedPaymentOn();
      }
      if (m_pExtendedPayment) m_pExtendedPayment->SetExtendedPaymentDesc(m_strExtendedDesc);
    }
  }
  // Lines of at most 70 characters, broken at the last blank that lets the line fit.
  std::string rest = memo;
  while (!rest.empty() && GetNumMemoLines() < kMaxMemoLines) {
    std::string line;
    if (rest.size() <= kMemoLineLength) {
      line = rest;
      rest.clear();
    } else {
      size_t blank = std::string::npos;
      for (size_t i = kMemoLineLength; i >= 1; --i) {
        if (rest[i] == ' ') {
          blank = i;
          break;
        }
      }
      if (blank != std::string::npos) {
        line = rest.substr(0, blank);
        rest = rest.substr(blank + 1);
      } else {
        line = rest.substr(0, kMemoLineLength);
        rest = rest.substr(kMemoLineLength);
      }
    }
    AddMemoLine(Printable(line), 0, 0);
  }
}

void LXBpPayment::AddBillCheckVoucher(const TargType& target) {
  AddMemoLines(target);
  OEDataObjFactory* factory = OEDataObj::GetFactory();
  if (!Util::GetOps().Verify(factory != nullptr, LX_HERE, "(pFact = OEDataObj::GetFactory())!=0"))
    return;
  bool ofx = IsBankOFX();
  OEExtendedPaymentInvoice* invoices = nullptr;
  if (ofx) {
    m_nMsgSetVersion = LXBGetBillPayMessageSetVer(target);
    m_bHasExtendedPayment = LXBHasExtendedPayment(target) ? 1 : 0;
    if (m_bHasExtendedPayment) {
      invoices = factory->NewExtendedPaymentInvoice();
      if (!Util::GetOps().Verify(invoices != nullptr, LX_HERE,
                                 "(pExtPmtInvoice = pFact->NewExtendedPaymentInvoice())!=0"))
        return;
      if (!m_pExtendedPayment) CreateExtendedPayment();
      if (!m_pExtendedPayment) {
        delete invoices;
        return;
      }
      m_pExtendedPayment->SetExtendedPaymentInvoice(invoices);  // it owns them from here
      HandExtendedPaymentOn();
    } else {
      LXWarnMsgO(kWarnNoExtendedPayment);
    }
  }
  BillDetailTag details[kMaxMemoLines];
  short count = 0;
  BuildBillPaymentDetail(target.GetTransNum(), details, kMaxMemoLines, &count, target.GetType());
  short room = static_cast<short>(kMaxMemoLines - GetNumMemoLines());
  if (count > room) count = room;
  for (short i = 0; i < count; ++i) {
    const BillDetailTag& d = details[i];
    bool bill = d.kind == kBillDetailBill;
    char date[kDateTextSize] = {};
    DateToString(date, d.date, 2);
    std::string line = std::string(date) + "  " + d.description + " #" + d.reference;
    int64_t cents = d.paidAmount.ToCents() + (bill ? BalAbs(d.discount).ToCents() : 0);
    AddMemoLine(line, 1, static_cast<int32_t>(cents));
    if (bill && !d.discount.IsEmpty() && !(d.discount.GetFlags() & kBalEmpty))
      AddMemoLine("            Discount applied.", 1, static_cast<int32_t>(d.discount.ToCents()));
    if (!invoices) continue;
    OEInvoice* invoice = factory->NewInvoice();
    if (!Util::GetOps().Verify(invoice != nullptr, LX_HERE, "(pInvoice = pFact->NewInvoice())!=0"))
      return;
    invoices->AddInvoice(invoice);  // the list owns it from here
    invoice->SetInvoiceNum(d.invoiceNumber[0] ? d.invoiceNumber : "0");
    invoice->SetInvoiceTotalAmount(
        d.billAmount.IsEmpty() ? "0.01" : CentsText(d.billAmount.ToCents()).c_str());
    invoice->SetInvoicePaidAmount(CentsText(d.paidAmount.ToCents()).c_str());
    invoice->SetInvoiceDate(EngineDate(d.date));
    switch (d.kind) {
      case kBillDetailPrepaidCheck:
        invoice->SetInvoiceDesc("Prepaid Check");
        break;
      case kBillDetailCredit:
        invoice->SetInvoiceDesc("Credit");
        break;
      case kBillDetailBill: {
        OEDiscount* discount = factory->NewDiscount();
        if (!Util::GetOps().Verify(discount != nullptr, LX_HERE,
                                   "(pDiscount = pFact->NewDiscount())!=0"))
          return;
        invoice->SetDiscount(discount);  // the invoice owns it from here
        discount->SetDiscountRate("0.0");
        discount->SetDiscountAmount(CentsText(BalAbs(d.discount).ToCents()).c_str());
        discount->SetDiscountDesc("Discount applied");
        invoice->SetInvoiceDesc("Bill");
        break;
      }
      default:
        break;
    }
  }
  MarkBillCreditLinks(target.GetThisTarg(), nullptr, target.GetType());
}

LXBOlXfer::LXBOlXfer(TargType* target) {
  if (!target) return;
  uint32_t id = target->GetThisTarg();
  VEBXfer store(nullptr);
  if (store.GetTxElectronicType(id) != 0) store.Get(id, this);
  SetAccountTo(target->GetOtherAccnt());
  SetAccountFrom(target->GetAccnt());
  SetAmount(BalAbs(target->GetAmount()).ToCents());
  SetTxRegisterIDFrom(id);
  // The bank is always asked for the next business day, whatever the register's date.
  OEDateTime due;
  if (LXBDate* dates = ModuleDateAdapter().get()) {
    dates->GetToday(due);
    dates->NextBusinessDay(due);
  } else {
    due = EngineDate(NextBusinessDay(GetSystemDate()));
  }
  SetDueDate(due);
  SetTxAction(INSTRUCTION_ADD);
  SetBidAndUserID(CAccnt(target->GetAccnt()).GetOnlineBankID(), OEString());
  m_bFromRegister = 1;
}

void SetTransactionNumberOverride(TransactionNumberOverride override) {
  g_transactionNumberOverride = override;
}

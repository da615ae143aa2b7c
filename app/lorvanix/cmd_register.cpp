// "register ACCOUNT [--add --date D --amount A [--payee P] [--number N] [--memo M]]" lists the
// account's register in date order (transaction number, date, number, payee, memo, amount,
// whether it is matched to a downloaded transaction, and the online state of a payment or
// transfer: to send, sent, pending at the bank, stop payment or inquiry asked, held by the
// bank; stopped or void), or first records a transaction in it: a
// check for a payment, a deposit for money in (a charge or credit on a card account). A payee
// that is not a name yet becomes one, and a date the company's date warnings cover is asked
// about first. The module runs, so that the names list's changes reach the aliases.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/instructions.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "register_text.h"
#include "store_failure.h"

namespace {

constexpr int32_t kViewCardCharge = 1;
constexpr int32_t kViewDeposit = 2;
constexpr int32_t kViewCheck = 3;

const char* ClearedText(uint8_t state) {
  switch (state) {
    case kClearedPending:
      return "pending";
    case kClearedCleared:
      return "cleared";
    case kClearedDownloaded:
      return "matched";
    default:
      return "";
  }
}

// The online state of a payment or transfer; "" for other transactions.
std::string OnlineText(const TargType& target) {
  std::vector<std::string> parts;
  switch (target.GetOnlineState()) {
    case kOnlineStateToSend:
      parts.push_back("to send");
      break;
    case kOnlineStateSent:
      parts.push_back("sent");
      break;
    case kOnlineStateAnswered:
      parts.push_back("answered");
      break;
    default:
      break;
  }
  uint16_t bits = VEBOnlineInstruction::GetTxType(target.GetThisTarg());
  if (bits & kTxTypePending) parts.push_back("pending at the bank");
  if (bits & kTxTypeStopPending) parts.push_back("stop payment asked");
  if (bits & kTxTypeInquiryPending) parts.push_back("inquiry asked");
  if ((bits & kTxTypeAtBank) && !(bits & kTxTypePending)) parts.push_back("held by the bank");
  TransTag trans;
  if (trans.ReadTrans(target.GetMasterNum(), 0, 0)) {
    int32_t status = trans.GetMaster()->GetStatus();
    if (status == kTransStatusVoid) parts.push_back("void");
    if (status == kTransStatusStopped) parts.push_back("stopped");
  }
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

// The other side of a transfer, as its payee column names it ("to Savings", "from
// Checking"); "" for a transaction that is no transfer.
std::string TransferPartner(const TargType& target) {
  TransTag trans;
  if (trans.ReadTrans(target.GetMasterNum(), 0, 0) != 1 || trans.GetView() != kViewTransfer)
    return "";
  for (short i = 0; i < trans.GetNumTargets(); ++i) {
    const TargType* other = trans.GetTargetByIndex(i);
    if (!other || other->GetThisTarg() == target.GetThisTarg()) continue;
    CAccnt account(other->GetAccnt());
    if (!account.IsValid()) continue;
    return (target.GetAmount().IsNegative() ? "to " : "from ") +
           std::string(account.GetName().c_str());
  }
  return "";
}

int ListRegister(int32_t account) {
  TCritType criteria;
  criteria.search.account = account;
  TxListTag* list = CreateTxList(&criteria, nullptr, nullptr, nullptr);
  if (!list) return Fail("the register cannot be read");
  std::printf("%6s  %-10s  %-8s  %-24s  %-24s  %12s  %-8s  %s\n", "Txn", "Date", "Number", "Payee",
              "Memo", "Amount", "Cleared", "Online");
  int32_t count = TxListGetCount(list);
  for (int32_t i = 0; i < count; ++i) {
    TargType target;
    if (TxListTargRead(list, i, &target) != 1) continue;
    CName name(target.GetName());
    std::string payee = name.IsValid() ? name.GetName().c_str() : TransferPartner(target);
    std::string line = "  " + OnlineText(target);
    std::printf("%6d  %-10s  %-8s  %s  %s  %12s  %-8s%s\n", target.GetMasterNum(),
                DateText(target.GetDate()).c_str(), target.GetDocument().c_str(),
                Column(payee.c_str(), 24).c_str(), Column(target.GetStrMemo().c_str(), 24).c_str(),
                AmountText(target.GetAmount().ToCents()).c_str(),
                ClearedText(target.GetClearedState()), line.size() > 2 ? line.c_str() : "");
  }
  CloseTxList(list);
  std::printf("%d register transaction%s.\n", count, count == 1 ? "" : "s");
  return kExitDone;
}

// The name of the payee text: an existing name, else a new one (a vendor for money out, a
// customer for money in). 0 for no payee.
bool PayeeName(const std::string& text, bool moneyIn, int32_t& recNum, bool& made,
               std::string& error) {
  recNum = 0;
  made = false;
  if (text.empty()) return true;
  CName name;
  if (name.StringToItem(text.c_str())) {
    recNum = name.GetRecNum();
    return true;
  }
  if (text.size() > kMaxNameLength) {
    error = "the payee " + Util::Cp1252ToUtf8(text) + " cannot be a name (at most " +
            std::to_string(kMaxNameLength) + " characters)";
    return false;
  }
  name = CName();
  name.SetName(text.c_str());
  name.SetType(moneyIn ? kNameKindCustomer : kNameKindVendor);
  if (!name.Save()) {
    error = NotStoredMessage("the new name " + Util::Cp1252ToUtf8(text));
    return false;
  }
  made = true;
  recNum = name.GetRecNum();
  return true;
}

int AddTransaction(Console& console, int32_t account, const ParsedArgs& args) {
  std::string date = args.Value("--date");
  std::string amount = args.Value("--amount");
  for (const char* option : {"--payee", "--memo", "--number"})
    if (std::string refusal = TextNotHeld(option, args.Value(option)); !refusal.empty())
      return Fail(refusal);
  std::string payee = Util::Utf8ToCp1252(args.Value("--payee"));
  std::string number = args.Value("--number");
  std::string memo = Util::Utf8ToCp1252(args.Value("--memo"));
  DateType32 day;
  if (!ParseDate(date, day)) return Fail("--date YYYY-MM-DD (or MM/DD/YYYY) is needed");
  int64_t cents = 0;
  std::string amountProblem = AmountProblem(amount, true, cents);
  if (!amountProblem.empty()) return Fail("--amount " + amount + " " + amountProblem);
  if (number.size() > 20) return Fail("--number takes at most 20 characters");
  if (memo.size() > 300) return Fail("--memo takes at most 300 characters");
  // A date in the closed period or beyond the company's date warnings is asked about, as the
  // register asks.
  auto confirmDate = LX_MODULE_ENTRY(console.module(), LXBConfirmTransactionDate);
  if (!confirmDate) return Fail("the online module cannot check a transaction's date");
  if (confirmDate(day.GetValue()) != 1) {
    Advise("the date " + DateText(day) + " was not confirmed; nothing was recorded");
    return kExitRefused;
  }
  const BalType value = BalType::FromCents(cents);
  CAccnt accnt(account);
  int32_t view = accnt.GetType() == kAccntTypeCreditCard ? kViewCardCharge
                 : value.IsNegative()                    ? kViewCheck
                                                         : kViewDeposit;
  // The new name and the transaction are kept together or not at all.
  CompanyWriteScope write;
  if (!write.Began()) return Fail(NotStoredMessage("the transaction"));
  std::string error;
  int32_t name = 0;
  bool newName = false;
  if (!PayeeName(payee, !value.IsNegative(), name, newName, error)) return Fail(error);

  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  edit->SetView(view);
  edit->SetDate(day);
  edit->SetTotTargets(1);
  TargType* line = edit->GetTarget(0);
  line->SetAccnt(account);
  line->SetName(name);
  line->SetAllAmounts(value);
  line->SetDate(day);
  line->SetDocument(number.c_str());
  line->SetStrMemo(memo.c_str());
  if (TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr) != 1 || !write.Commit())
    return Fail(NotStoredMessage("the transaction"));
  if (newName) std::printf("New name: %s\n", Util::Cp1252ToUtf8(payee).c_str());
  std::printf("Recorded transaction %d.\n", edit->GetTrans()->GetNumber());
  return ListRegister(account);
}

int CmdRegister(Console& console, const ParsedArgs& args) {
  const std::string given = args.Value("ACCOUNT");
  int32_t account = FindAccountNamed(Util::Utf8ToCp1252(given));
  if (!account) return Fail("no account named " + given);
  if (!args.Has("--add")) return ListRegister(account);
  return AddTransaction(console, account, args);
}

CommandRegistrar kRegisterCommands({
    {112,
     "register",
     {Word("ACCOUNT").Required(),
      Flag("--add",
           "records a transaction first: a check for money out, a deposit for money in (a charge "
           "or credit on a card account); a payee that is not a name yet becomes one")
          .Writes(),
      Option("--date", "D", "its date (YYYY-MM-DD or MM/DD/YYYY)").Required().With("--add"),
      Option("--amount", "A", "its amount, other than zero (-850.00 out, 2450 in)")
          .Required()
          .With("--add"),
      Option("--payee", "P", "its payee").With("--add"),
      Option("--number", "N", "its check number (20 characters at most)").With("--add"),
      Option("--memo", "M", "its memo (300 characters at most)").With("--add")},
     "lists the account's register, after recording a transaction in it",
     "Lists the account's register in date order: transaction number, date, number, payee,\n"
     "memo, amount, whether it is matched to a downloaded transaction, and the online state of\n"
     "a payment or transfer (to send, sent, pending at the bank, held by the bank, void).\n"
     "With --add, a date in the closed period or beyond the company's date warnings is asked\n"
     "about first, as the register asks (lorvanix date-warnings shows and switches the\n"
     "warnings).\n",
     CompanyUse::kExisting,
     true,
     CmdRegister},
});

}  // namespace

// "register ACCOUNT": the account's register transactions in the order they were entered:
// number, date, kind, payee or other account, amount, check number, memo, and their online
// state (to send, sent, answered; pending at the bank, stop payment or inquiry asked, held by
// the bank; stopped or void).
#include <cstdio>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/instructions.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

std::string Utf8(const std::string& text) { return Util::Cp1252ToUtf8(text); }

const char* KindName(int32_t view) {
  switch (view) {
    case kViewBillPayment:
      return "bill payment";
    case kViewOnlineBillPayment:
      return "online payment";
    case kViewTransfer:
      return "transfer";
    default:
      return "transaction";
  }
}

std::string OnlineText(const TargType& target, const TransTag& trans) {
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
  int32_t status = trans.GetMaster()->GetStatus();
  if (status == kTransStatusVoid) parts.push_back("void");
  if (status == kTransStatusStopped) parts.push_back("stopped");
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

int CmdRegister(Console& /*console*/, const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("register ACCOUNT");
  int32_t account = FindAccountNamed(Util::Utf8ToCp1252(args[0]));
  if (!account) return Fail("no account named " + args[0]);
  TargCriteria criteria;
  criteria.account = account;
  std::vector<uint32_t> ids = FindTargs(criteria);
  if (ids.empty()) {
    std::printf("The register of %s has no transactions.\n", args[0].c_str());
    return 0;
  }
  std::printf("Register of %s:\n", args[0].c_str());
  for (uint32_t id : ids) {
    TargType target;
    TransTag trans;
    if (!target.ReadThis(id) || !trans.ReadTrans(target.GetTransNum(), 0, 0)) continue;
    char date[kDateTextSize] = {};
    char amount[kMoneyTextSize] = {};
    DateToString(date, target.GetDate(), 2);
    Money2Str(amount, target.GetAmount(), 0);
    std::string other;
    if (target.GetName()) other = Utf8(CName(target.GetName()).GetName().c_str());
    if (other.empty() && target.GetOtherAccnt())
      other = (target.GetAmount().IsNegative() ? "to " : "from ") +
              Utf8(CAccnt(target.GetOtherAccnt()).GetName().c_str());
    std::string line = std::to_string(id) + "  " + date + "  " + KindName(trans.GetView()) + "  " +
                       (other.empty() ? "-" : other) + "  " + amount;
    if (!target.GetDocument().empty()) line += "  #" + Utf8(target.GetDocument());
    if (!target.GetStrMemo().empty()) line += "  \"" + Utf8(target.GetStrMemo()) + "\"";
    std::string online = OnlineText(target, trans);
    if (!online.empty()) line += "  (" + online + ")";
    std::printf("  %s\n", line.c_str());
  }
  return 0;
}

CommandRegistrar kRegisterCommands({
    {"register", "register ACCOUNT", true, false, CmdRegister},
});

}  // namespace

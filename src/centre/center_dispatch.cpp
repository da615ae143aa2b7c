// The centre controller's command table and its dispatch: each of the front end's 55 commands
// by its name, looked up without regard to letter case, run with the command's text as its
// argument and its reply; a failure's code is answered with its text of string list 134.
// Map: the table; the dispatch and the buffer; the error texts; the controller's own handlers;
// whether a centre may open and the access gate.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/oleauto.h"
#include "host/uicmd.h"
#include "host/utilcore/strings.h"

#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "centre/signup.h"
#include "setup/engine/setup_data.h"

namespace {

using Controller = COLBCenterMasterController;

// The codes are negative, so the first entry is the larger number: the range runs from -302 down
// to -324. GetErrorText depends on this order in its comparison.
constexpr short kFirstEntryCode = -302;
constexpr short kLastEntryCode = -324;
constexpr short kNotEnabledEntry = 50;
constexpr short kNoOnlineAccountsTitle = 7;
constexpr short kNoOnlineAccountsText = 8;
// The rights the centre needs: program features and the actions asked of each, in order.
constexpr int32_t kGateFeatures[] = {16, 17, 18, 23};
// Each action is asked of each feature above, which makes 4 times 3, or 12, checks.
constexpr int32_t kGateActions[] = {2, 1, 5};
constexpr int32_t kAccountAction = 2;
// The host command the card offer may run, and the keys it may carry.
constexpr const char* kCardOfferCommand = "lxbrowser";
// A key outside this list makes CardOfferCommand refuse the whole line; it is not merely left out.
// A new browser option must be added here before the front end can send it.
constexpr const char* kCardOfferKeys[] = {"url",         "external", "title",
                                          "showToolbar", "modal",    "unique"};
// A host command line of the front end longer than this is refused.
constexpr size_t kMaxCommandLine = 4096;

// Null is not handled here, so callers pass the text of real strings or literals.
bool EqualsNoCase(const char* a, const char* b) { return Util::CompareStrings(a, b, 0) == 0; }

// Only as many characters as the prefix has are compared: for "LXW:abc" and "lxw:" that is "LXW:",
// which matches. A text shorter than the prefix never does.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  return text.size() >= n && EqualsNoCase(text.substr(0, n).c_str(), prefix);
}

// Whether the front end's command line is the card offer's: "lxw:lxbrowser?url=..." (the
// "lxw:" optional, letter case free) on an https address, with no key the browser
// command does not take and nothing that could end the line or start another command. The
// command is then given in the host's own spelling.
bool CardOfferCommand(const std::string& line, std::string& command) {
  // The length is checked before anything is copied or parsed. The limit applies to the line as it
  // came, with its prefix.
  if (line.empty() || line.size() > kMaxCommandLine) return false;
  // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and
  // refused as control characters. Line breaks, tabs and NULs fall below 0x20.
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7F) return false;
  // From here on the prefix is gone, so lines with and without it take the same path.
  std::string rest = StartsWithNoCase(line, "lxw:") ? line.substr(4) : line;
  size_t query = rest.find('?');
  if (query == std::string::npos || !EqualsNoCase(rest.substr(0, query).c_str(), kCardOfferCommand))
    return false;
  bool hasUrl = false;
  std::string params = rest.substr(query + 1);
  size_t start = 0;
  // Takes the parameters one pair at a time. The bound is "<=" so that an empty last pair is still
  // seen: "modal=1&" leaves start equal to the size, the empty pair has no '=', and the line is
  // refused. Without the trailing '&', start ends one past the size and the loop stops.
  while (start <= params.size()) {
    size_t end = params.find('&', start);
    if (end == std::string::npos) end = params.size();
    std::string pair = params.substr(start, end - start);
    // The first '=' splits the pair, so a value may contain more of them.
    size_t equals = pair.find('=');
    if (equals == std::string::npos) return false;
    std::string key = pair.substr(0, equals);
    std::string value = pair.substr(equals + 1);
    bool known = false;
    for (const char* allowed : kCardOfferKeys) known = known || EqualsNoCase(key.c_str(), allowed);
    if (!known) return false;
    // Exactly one url is accepted. A second one is refused even if it is good, so it can never be
    // unclear which of two addresses was checked.
    if (EqualsNoCase(key.c_str(), "url")) {
      if (hasUrl) return false;
      hasUrl = StartsWithNoCase(value, "https://");
      if (!hasUrl) return false;
    }
    start = end + 1;
  }
  // The prefix and the command name are written afresh, while the parameters keep their order and
  // spelling. The output is set even when no url was found, so callers must read it only after a
  // true result.
  command = std::string("lxw:") + kCardOfferCommand + "?" + params;
  return hasUrl;
}

}  // namespace

// ---- the table ---------------------------------------------------------------------------------

void COLBCenterMasterController::InsertCommands() {
  // In the order the front end's table has them; a name entered twice keeps its first handler.
  // A row without a handler answers -303.
  const std::pair<const char*, Handler> kCommands[] = {
      {"RunGoOnline", &Controller::RunGoOnline},
      {"OpenLXFormWriteChecks", &Controller::OpenLXFormWriteChecks},
      {"OpenLXFormTransferFunds", &Controller::OpenLXFormTransferFunds},
      {"OpenLXFormCreateMessage", &Controller::OpenLXFormCreateMessage},
      {"OpenLXFormPayBills", &Controller::OpenLXFormPayBills},
      {"OpenLXFormPaymentInquiry", &Controller::OpenLXFormPaymentInquiry},
      {"OpenLXFormPaymentCancellation", &Controller::OpenLXFormPaymentCancellation},
      {"UpdateOnlineAccountsCollection", &Controller::UpdateOnlineAccountsCollection},
      {"GetOnlineAccountsCollectionXML", &Controller::GetOnlineAccountsCollectionXML},
      {"GetOutboxOnlinePaymentsCollectionXML", &Controller::GetOutboxOnlinePaymentsCollectionXML},
      {"GetOutboxBillPaymentsCollectionXML", &Controller::GetOutboxBillPaymentsCollectionXML},
      {"GetOutboxTransfersCollectionXML", &Controller::GetOutboxTransfersCollectionXML},
      {"GetOutboxMessagesCollectionXML", &Controller::GetOutboxMessagesCollectionXML},
      {"GetOutboxPICollectionXML", &Controller::GetOutboxPICollectionXML},
      {"GetOutboxPCCollectionXML", &Controller::GetOutboxPCCollectionXML},
      {"OpenLXFormForEditingOnlinePaymentItem", &Controller::OpenLXFormForEditingOnlinePaymentItem},
      {"OpenLXFormForEditingBillPaymentItem", &Controller::OpenLXFormForEditingBillPaymentItem},
      {"OpenLXFormForEditingTransferItem", &Controller::OpenLXFormForEditingTransferItem},
      {"OpenLXFormForEditingMessageItem", &Controller::OpenLXFormForEditingMessageItem},
      {"OpenLXFormForEditingPIItem", &Controller::OpenLXFormForEditingPIItem},
      {"DeleteOnlinePaymentItem", &Controller::DeleteOnlinePaymentItem},
      {"DeleteBillPaymentItem", &Controller::DeleteBillPaymentItem},
      {"DeleteTransferItem", &Controller::DeleteTransferItem},
      {"DeleteMessageItem", &Controller::DeleteMessageItem},
      {"DeletePIItem", &Controller::DeletePIItem},
      {"DeletePCItem", &Controller::DeletePCItem},
      {"GetInboxMessageCollectionXML", &Controller::GetInboxMessageCollectionXML},
      {"GetInboxPIResponseCollectionXML", &Controller::GetInboxPIResponseCollectionXML},
      {"GetInboxAlertCollectionXML", &Controller::GetInboxAlertCollectionXML},
      {"OpenLXFormForViewingMessageReceivedItem",
       &Controller::OpenLXFormForViewingMessageReceivedItem},
      {"OpenLXFormForViewingPIResponseItem", &Controller::OpenLXFormForViewingPIResponseItem},
      {"OpenLXFormForViewingAlertItem", &Controller::OpenLXFormForViewingAlertItem},
      {"DeleteMessageReceivedItem", &Controller::DeleteMessageReceivedItem},
      {"DeletePIResponseItem", &Controller::DeletePIResponseItem},
      {"DeleteAlertItem", &Controller::DeleteAlertItem},
      {"ClosingOLBCenter", &Controller::ClosingOLBCenter},
      {"SetTestingEnvironment", &Controller::SetTestingEnvironment},
      {"DoCloseLXForm", &Controller::DoCloseLXForm},
      {"HandleFISelectionChange", &Controller::HandleFISelectionChange},
      {"OpenCCPaymentInfoForm", &Controller::OpenCCPaymentInfoForm},
      {"UpdateOutboxOnlinePaymentsCollection", &Controller::UpdateOutboxOnlinePaymentsCollection},
      {"UpdateOutboxBillPaymentsCollection", &Controller::UpdateOutboxBillPaymentsCollection},
      {"UpdateOutboxTransfersCollection", &Controller::UpdateOutboxTransfersCollection},
      {"UpdateOutboxMessagesCollection", &Controller::UpdateOutboxMessagesCollection},
      {"UpdateOutboxPICollection", &Controller::UpdateOutboxPICollection},
      {"UpdateOutboxPCCollection", &Controller::UpdateOutboxPCCollection},
      {"SetPopupDialogOpenState", &Controller::SetPopupDialogOpenState},
      {"GetTransactionHistoryForPICreationXML", &Controller::GetTransactionHistoryForPICreationXML},
      {"GetTransactionHistoryForPCCreationXML", &Controller::GetTransactionHistoryForPCCreationXML},
      {"OpenLXFormForEditingSentTransaction", &Controller::OpenLXFormForEditingSentTransaction},
      {"OpenLXFormForEditingSentButNotDelieveredTransaction",
       &Controller::OpenLXFormForEditingSentButNotDelieveredTransaction},
      {"CloseWorkflowTransactionList", &Controller::CloseWorkflowTransactionList},
      {"SetDownloadForAllFIs", &Controller::SetDownloadForAllFIs},
      {"InvokeAMEXAppCard", &Controller::InvokeAMEXAppCard},
      {"SetXPPEnabledUI", &Controller::SetXPPEnabledUI},
  };
  // The empty second member means that no override is set. An entry already present is left alone,
  // so filling the table again would not drop an override set in the meantime.
  for (const auto& [name, handler] : kCommands) m_commands.emplace(name, Command{handler, {}});
}

// Tells whether the name is in the table, not whether it can run: a row with neither handler nor
// override counts too. Null is looked up as the empty name.
bool COLBCenterMasterController::HasCommand(const char* name) const {
  return m_commands.count(name ? name : "") != 0;
}

// The names come in the map's own order, which need not be that of the table above.
std::vector<std::string> COLBCenterMasterController::CommandNames() const {
  std::vector<std::string> names;
  for (const auto& entry : m_commands) names.push_back(entry.first);
  return names;
}

// Replaces what a command does without touching its table row. Only names already in the table are
// accepted; others return false. An empty handler removes the override, and the row's own handler
// runs again.
bool COLBCenterMasterController::SetCommandHandler(const std::string& name,
                                                   CommandOverride handler) {
  auto found = m_commands.find(name);
  if (found == m_commands.end()) return false;
  found->second.override = std::move(handler);
  return true;
}

// ---- the dispatch ------------------------------------------------------------------------------

long COLBCenterMasterController::ExecuteCommand(const char* name, Util::TString& inOut) {
  // The name and the handler are checked before anything runs. On these two early returns inOut
  // keeps the caller's text, and no error text is put in.
  auto found = m_commands.find(name ? name : "");
  if (found == m_commands.end()) return kCentreNotImplemented;
  const Command& command = found->second;
  if (!command.override && !command.handler) return kCentreNotImplemented;
  // This value stands if the handler throws, so an exception reaches the caller as
  // kCentreUnexpected with its error text.
  long result = kCentreUnexpected;
  try {
    // An override takes precedence over the table's handler. Either one reads its argument from
    // inOut and leaves its reply there.
    result = command.override ? command.override(inOut) : (this->*command.handler)(inOut);
  } catch (const std::exception& e) {
    LogError(LX_HERE, "OLB::error in %s: %s", found->first.c_str(), e.what());
  } catch (...) {
    LogError(LX_HERE, "OLB::error in %s: unknown exception", found->first.c_str());
  }
  // Any code other than 0 overwrites what the handler left in inOut, so a handler cannot return
  // both a failure and a reply of its own.
  if (result != 0) inOut = GetErrorText(result);
  return result;
}

// The same dispatch for callers that pass a memory block. The block must come from CoTaskMemAlloc,
// because it is freed here and replaced by a new one that the caller then owns. The early returns
// leave the caller's block in place.
long COLBCenterMasterController::ExecuteCommand(const char* name, _stXMLData* data) {
  auto found = m_commands.find(name ? name : "");
  if (found == m_commands.end()) return kCentreNotImplemented;
  if (!data || !data->data) {
    LogError(LX_HERE,
             "COLBCenterMasterController::CopyFromXmlBuffer - error:\nNull data buffer received.");
    return kCentreNoInput;
  }
  // The text ends at its NUL, and never past the block the count gives.
  size_t length = data->size ? strnlen(data->data, data->size) : std::strlen(data->data);
  // The text is copied out, so it does not depend on the block that is freed below. The inner
  // string supplies the closing NUL that a block filled to its last byte would lack.
  Util::TString text(std::string(data->data, length).c_str());
  const Command& command = found->second;
  // Checked here as well as in the call below, so that a row without a handler returns before the
  // caller's block is replaced.
  if (!command.override && !command.handler) return kCentreNotImplemented;
  long result = ExecuteCommand(name, text);
  CoTaskMemFree(data->data);
  // Cleared at once, so that the caller is not left with a freed pointer if the allocation below
  // fails.
  data->data = nullptr;
  // The size given back includes the NUL: a reply of "OK" has size 3, and an empty reply has size
  // 1.
  size_t reply = std::strlen(text.c_str()) + 1;
  data->size = static_cast<uint32_t>(reply);
  auto* block = static_cast<char*>(CoTaskMemAlloc(reply));
  if (!block) {
    LogError(LX_HERE,
             "COLBCenterMasterController::CopyToXmlBuffer - error:\nCoTaskMemAlloc failed.");
    // The command has already run, so its own result is returned and not a code for the missing
    // memory.
    return result;
  }
  std::memcpy(block, text.c_str(), reply);
  data->data = block;
  return result;
}

// Maps a code to its entry by dropping the sign and subtracting 300: -302 gives entry 2 and -324
// gives entry 24. Codes outside that range, kept or new, share entry 1.
Util::TString COLBCenterMasterController::GetErrorText(long code) {
  short entry = 1;
  if (code <= kFirstEntryCode && code >= kLastEntryCode) entry = static_cast<short>(-code - 300);
  Util::TString text;
  text.LoadStringA(GetOnlineInstance(), StringList::kCentreErrors, entry);
  return text;
}

// ---- the controller's own handlers -------------------------------------------------------------

long COLBCenterMasterController::SetPopupDialogOpenState(Util::TString& inOut) {
  // Anything but "TRUE", in whatever letter case, counts as closed, the empty text included. The
  // text is left as it is and so returns as the reply.
  m_popupDialogOpen = EqualsNoCase(inOut.c_str(), "TRUE");
  return 0;
}

long COLBCenterMasterController::SetXPPEnabledUI(Util::TString& inOut) {
  // This flag is read as a number, unlike the one above: "1" turns it on, while "0", an empty text
  // and the word "TRUE" all turn it off.
  m_xppEnabledUI = std::atoi(inOut.c_str()) != 0;
  return 0;
}

long COLBCenterMasterController::InvokeAMEXAppCard(Util::TString& inOut) {
  std::string command;
  if (!CardOfferCommand(inOut.c_str(), command)) {
    // The text comes from the front end, which shows outside content: only the card offer's
    // browser command runs.
    LogError(LX_HERE, "OLB::InvokeAMEXAppCard: refused a command that is not the card offer's");
    // The dispatch replaces the refused line in inOut with the error text for this code, so the
    // caller does not get the line back.
    return kCentreNoInput;
  }
  ::ExecuteCommand(command.c_str());
  // Success means only that the command was given to the host; what the host made of it is not
  // looked at.
  return 0;
}

// ---- may a centre open
// ---------------------------------------------------------------------------

unsigned char COLBCenterMasterController::OKToOpen() {
  // The centre's lock is asked for before the accounts are counted and before any message is
  // shown. If it is refused, the answer is 0 and this method says nothing to the user.
  if (!OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0)) return 0;
  // The usual way through: one bank with online accounts is enough, and the centre opens with the
  // lock still held.
  if (GetNumBanksWithOnlineAccnts(kServiceEither) != 0) return 1;
  EdListViewIter list(kListTypeAccounts);
  // Reached only when no bank has online accounts. A single valid account that shows the online
  // tab is enough to show the notice and stop, so the question about signing up is asked only when
  // there is no such account.
  for (int32_t recNum = list.First(); recNum != -1; recNum = list.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && account.GetShowOnlineTab()) {
      Util::TString text;
      text.LoadStringA(GetOnlineInstance(), StringList::kOnlineTexts, kNotEnabledEntry);
      LXInfoMsgO(nullptr, LX_HERE, text.c_str(), false);
      return 0;
    }
  }
  // An answer of 1 starts the sign-up; any other answer gives the lock back.
  short answer =
      MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                         kNoOnlineAccountsTitle, kNoOnlineAccountsText, 1, false);
  if (answer == 1)
    OLSignUpOnlineBanking(0, 0, 0, 0, false);
  else
    OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
  // Counted again because the sign-up may have added an online account. If it did, the centre
  // opens in this same call.
  return GetNumBanksWithOnlineAccnts(kServiceEither) > 0 ? 1 : 0;
}

// True means that access is refused. An administrator passes at once; other users need the right
// to every online account and all the feature rights, and the first one missing decides.
bool IsOLBCenterAccessRestricted() {
  if (CurrentUserIsAdminUser()) return false;
  EdListViewIter list(kListTypeAccounts);
  for (int32_t recNum = list.First(); recNum != -1; recNum = list.Next()) {
    CAccnt account(recNum);
    // Accounts that are invalid, of a type that cannot go online, or not enabled for it do not
    // count, so a missing right to one of them does not close the centre.
    if (!account.IsValid() || !IsAccountTypeOnlineCapable(account) || !account.GetOnlineEnabled())
      continue;
    if (!AccountPermissionAvailable(account.GetType(), recNum, kAccountAction, 0)) return true;
  }
  // These rights are checked even when the company has no online account, so passing the loop
  // above is not enough by itself.
  for (int32_t feature : kGateFeatures)
    for (int32_t action : kGateActions)
      if (!FeaturePermissionAvailable(feature, action, 0)) return true;
  return false;
}

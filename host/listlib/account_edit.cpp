// The edit window of a list's element, as the accounts list opens it: the account above a
// sub-tab control of its information and its online services, each a page of its own. The
// headless window shows them; accounts are changed by the host's other windows.
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"

namespace {

constexpr int32_t kAccountEditForm = 2200;
constexpr int32_t kAccountEditTitle = 2201;
constexpr int32_t kInformationPage = 2202;
constexpr int32_t kInformationText = 2204;
constexpr int32_t kOnlineText = 2205;
// The accounts list has one view for each account type, 0 to 15.
constexpr int32_t kAccountViews = 16;

// What the window shows, and the element it took; each lives while its window does.
struct AccountEdit {
  uint64_t serial = 0;
  std::unique_ptr<CAbstractEdListElement> element;
  CAccnt account;
};

std::vector<std::unique_ptr<AccountEdit>>& OpenEdits() {
  static std::vector<std::unique_ptr<AccountEdit>> edits;
  return edits;
}

void Forget(uint64_t serial) {
  std::erase_if(OpenEdits(), [serial](const auto& e) { return e->serial == serial; });
}

std::string TypeName(short type) {
  static const char* const kNames[] = {"Bank",
                                       "Accounts Receivable",
                                       "Other Current Asset",
                                       "Fixed Asset",
                                       "Other Asset",
                                       "Accounts Payable",
                                       "Credit Card",
                                       "Other Current Liability",
                                       "Long Term Liability",
                                       "Equity",
                                       "Income",
                                       "Cost of Goods Sold",
                                       "Expense",
                                       "Other Income",
                                       "Other Expense",
                                       "Non-Posting"};
  return type >= 0 && type < kAccountViews ? kNames[type] : "Other";
}

std::string InformationText(const CAccnt& a) {
  std::string text = "Account name: " + Util::Cp1252ToUtf8(a.GetQualifiedName().c_str()) +
                     "\nAccount type: " + TypeName(a.GetType());
  if (!a.GetNumber().IsEmpty()) text += "\nNumber: " + std::string(a.GetNumber().c_str());
  if (!a.GetDesc().IsEmpty()) text += "\nDescription: " + Util::Cp1252ToUtf8(a.GetDesc().c_str());
  return text;
}

// The online account number is a personal value: only its last four characters are shown.
std::string OnlineText(CAccnt a) {
  a.ReadOnlineInfo();
  if (!a.GetOnlineBanking() && !a.GetOnlineBillPmt())
    return "This account is not set up for online services.";
  const char* bank = a.GetOnlineBankID() ? EBCache::MapBIDToBankName(a.GetOnlineBankID()) : nullptr;
  std::string text = "Financial institution: " + Util::Cp1252ToUtf8(bank ? bank : "(unknown)");
  std::string number = a.GetOnlineAccntNum().c_str();
  if (!number.empty())
    text += "\nAccount number: ..." + number.substr(number.size() > 4 ? number.size() - 4 : 0);
  text += std::string("\nOnline banking: ") + (a.GetOnlineBanking() ? "on" : "off");
  text += std::string("\nOnline bill payment: ") + (a.GetOnlineBillPmt() ? "on" : "off");
  if (!a.GetOnlineEnabled()) text += "\nThe online services are switched off for now.";
  return text;
}

long PageProc(HWND page, short event, int32_t /*object*/, intptr_t /*param*/) {
  if (event != kFormEventSubFormInit) return 0;
  HWND window = FormMgrGetWindow(page);
  auto* edit = window ? static_cast<AccountEdit*>(FormWinGetDataHandle(window)) : nullptr;
  if (!edit) return 0;
  if (FormWinGetFormId(page) == kInformationPage)
    FormMgrSetObjTitle(page, kInformationText, InformationText(edit->account).c_str());
  else
    FormMgrSetObjTitle(page, kOnlineText, OnlineText(edit->account).c_str());
  return 0;
}

long TabsProc(SubTabHandle /*tabs*/, short message, int32_t /*tab*/, FormProcPtr* procedure) {
  if (message == kSubTabMsgGetSubFormProc && procedure) *procedure = &PageProc;
  return 0;  // the start tab is the first
}

long EditProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  auto* edit = static_cast<AccountEdit*>(FormProcGetDataHandle(form));
  if (!edit) return 0;
  if (event == kFormEventInit)
    FormMgrSetObjTitle(form, kAccountEditTitle,
                       Util::Cp1252ToUtf8(edit->account.GetName().c_str()).c_str());
  if (event == kFormEventDestroy) Forget(edit->serial);
  return 0;
}

}  // namespace

int32_t CEdListEditor::GetNumViews() const {
  return m_listType == kListTypeAccounts ? kAccountViews : 1;
}

CEdListEditor* GetAccntListPtr() {
  static CEdListEditor accounts(kListTypeAccounts);
  return &accounts;
}

CAbstractEdListElement* EdListInstantiateEditClass(CEdListEditor* list, int32_t recNum) {
  if (!list || list->GetListType() != kListTypeAccounts) return nullptr;
  if (recNum == 0) return new CAccnt();
  auto account = std::make_unique<CAccnt>(recNum);
  return account->IsValid() ? account.release() : nullptr;  // the caller owns it
}

HWND EdListDoEdit(CEdListEditor* list, int32_t /*view*/, CAbstractEdListElement* element,
                  void* /*reserved*/, HWND owner, bool modal, int32_t /*reserved2*/,
                  int32_t /*reserved3*/, const char* /*defaultType*/) {
  std::unique_ptr<CAbstractEdListElement> taken(element);
  auto* account = dynamic_cast<CAccnt*>(element);
  if (!list || !account || list->GetListType() != kListTypeAccounts) return nullptr;
  static uint64_t serials = 0;
  auto edit = std::make_unique<AccountEdit>();
  edit->serial = ++serials;
  edit->account = CAccnt(account->GetRecNum());
  edit->element = std::move(taken);
  AccountEdit* data = edit.get();
  uint64_t serial = data->serial;
  OpenEdits().push_back(std::move(edit));
  FormBinding tabs{kBindSubTab, kAccountEditTabs, data, 0};
  tabs.subTabProc = &TabsProc;
  HWND form = FormWinCreate(GetLXWinInstance(), kAccountEditForm, &EditProc, nullptr, data, owner,
                            modal, nullptr, {tabs});
  if (!form) Forget(serial);  // no window took it, or a modal one is over
  return form;
}

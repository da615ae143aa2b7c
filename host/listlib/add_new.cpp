// The add-new step of the lists: the new-element window that a list opens for a text the user
// typed where an element was wanted. The window is put to the user; what it saves is written
// as the list's own element window would write it.
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/txnlib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostui.h"

#include "hostenv/internal.h"

namespace {

using Host::Trimmed;

constexpr int kRounds = 16;
constexpr int kNameField = 1;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr size_t kMaxOwnName = 31;  // accounts and classes

const char* KindText(int8_t kind) {
  switch (kind) {
    case kNameKindCustomer:
      return "Customer";
    case kNameKindVendor:
      return "Vendor";
    case kNameKindEmployee:
      return "Employee";
    default:
      return "Other Name";
  }
}

// Asks for the element's text: false when the user cancelled or gave no answer.
bool AskText(const std::string& title, const std::string& under, const std::string& problem,
             size_t maxLength, std::string& text, const char* underWord = "Subaccount of ") {
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kForm;
  prompt.title = title;
  if (!under.empty()) prompt.lines.push_back(underWord + Util::Cp1252ToUtf8(under));
  if (!problem.empty()) prompt.lines.push_back(problem);
  Host::PromptField field;
  field.id = kNameField;
  field.label = "Name";
  field.value = Util::Cp1252ToUtf8(text);
  field.maxLength = static_cast<int>(maxLength);
  prompt.fields.push_back(field);
  prompt.buttons.push_back({kOk, "OK", true, false});
  prompt.buttons.push_back({kCancel, "Cancel", false, true});
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  if (!answer.given || answer.button != kOk) return false;
  for (const auto& [id, value] : answer.fields)
    if (id == kNameField) text = Util::Utf8ToCp1252(value);
  text = Trimmed(text);
  return true;
}

std::string Problem(const std::string& text) {
  return text.empty() ? "Enter a name."
                      : "The name \"" + Util::Cp1252ToUtf8(text) +
                            "\" is in use or too long. Choose another.";
}

// Splits "Parent:Child" into the parent's qualified name and the child's own name.
void SplitLast(const std::string& text, std::string& parent, std::string& own) {
  size_t colon = text.rfind(':');
  parent = colon == std::string::npos ? "" : text.substr(0, colon);
  own = colon == std::string::npos ? text : text.substr(colon + 1);
}

short AccountType(short view) {
  if (view == 18) return kAccntTypeBank;
  if (view == 6) return kAccntTypeAccountsPayable;
  return kAccntTypeExpense;
}

bool AddAccount(CAccnt& out, short view, std::string text, const CAbstractEdListElement* parent) {
  std::string problem;
  for (int round = 0; round < kRounds; ++round) {
    const CAccnt* under = dynamic_cast<const CAccnt*>(parent);
    if (!AskText("New Account", under ? under->GetQualifiedName().c_str() : "", problem, 209, text))
      return false;
    std::string parentName, own = text;
    CAccnt parentAccount;
    if (under) {
      parentAccount = CAccnt(under->GetRecNum());
    } else {
      SplitLast(text, parentName, own);
      if (!parentName.empty()) parentAccount = FindAccntByName(parentName.c_str());
    }
    std::string number;
    size_t dot = own.find('\xB7');
    if (dot != std::string::npos && PrefGetPrefHandle()->GetUseANumbers()) {
      number = Trimmed(own.substr(0, dot));
      own = Trimmed(own.substr(dot + 1));
    }
    CAccnt made;
    made.SetRecNum(kNewElementRecNum);
    made.SetName(own.c_str());
    made.SetNumber(number.c_str());
    bool parentOk = parentName.empty() && !under ? true : parentAccount.IsValid();
    if (parentOk && parentAccount.IsValid()) {
      made.SetType(parentAccount.GetType());
      made.SetParent(parentAccount.GetRecNum());
    } else {
      made.SetType(AccountType(view));
    }
    if (parentOk && own.size() <= kMaxOwnName && made.Validate() && made.Save()) {
      out = made;
      return true;
    }
    problem = Problem(own);
  }
  return false;
}

bool AddClass(CClass& out, std::string text, const CAbstractEdListElement* parent) {
  std::string problem;
  const CClass* under = dynamic_cast<const CClass*>(parent);
  for (int round = 0; round < kRounds; ++round) {
    if (!AskText("New Class", under ? under->GetName().c_str() : "", problem, 209, text))
      return false;
    std::string parentName, own;
    SplitLast(text, parentName, own);
    std::string full = under ? std::string(under->GetName().c_str()) + ":" + text : text;
    if (!under && !parentName.empty()) {
      CClass found;
      if (!found.StringToItem(parentName.c_str(), 0, 0)) full.clear();
    }
    CClass made;
    made.SetName(full.c_str());
    if (!full.empty() && !own.empty() && own.size() <= kMaxOwnName && made.Save()) {
      out = made;
      return true;
    }
    problem = Problem(own);
  }
  return false;
}

// A name with a parent is a job: it goes below a customer (or a customer's job) and is of the
// customer kind.
bool AddName(CName& out, short type, std::string text, const CAbstractEdListElement* parent,
             EdListAddNewMiscData* misc) {
  auto kind = static_cast<int8_t>(type - 1);
  const CName* customer = nullptr;
  if (parent) {
    customer = dynamic_cast<const CName*>(parent);
    if (!customer || !customer->IsValid() || customer->GetType() != kNameKindCustomer) return false;
    if (type != 0 && kind != kNameKindCustomer) return false;
    kind = kNameKindCustomer;
  } else if (type == 0) {
    EdListAddNewMiscData asked;
    kind = static_cast<int8_t>(
        GetNameListPtr()->Handler(0, kEdListCodeAskKind, text.c_str(), 0, misc ? misc : &asked));
  }
  if (kind < kNameKindCustomer || kind > kNameKindOther) return false;
  if (misc) misc->kind = kind;
  std::string problem;
  for (int round = 0; round < kRounds; ++round) {
    if (!AskText(customer ? "New Job" : std::string("New ") + KindText(kind),
                 customer ? customer->GetQualifiedName().c_str() : "", problem, kMaxNameLength,
                 text, "Job of "))
      return false;
    CName made;
    made.SetName(text.c_str());
    made.SetType(kind);
    if (customer) {
      made.SetParent(customer->GetRecNum());
      made.SetCurrency(customer->GetCurrency());
    }
    if (!text.empty() && made.Save()) {
      out = made;
      return true;
    }
    problem = Problem(text);
  }
  return false;
}

}  // namespace

short EdListMaybeAddNewItem(CAbstractEdListElement& element, short listType, short type, short view,
                            const void* /*extraData*/, char* name,
                            const CAbstractEdListElement* parent, EdListAddNewMiscData* misc) {
  if (!name) return 0;
  std::string text = Trimmed(std::string(name, strnlen(name, kAddNewNameSize - 1)));
  bool added = false;
  std::string shown;
  if (listType == kListTypeAccounts) {
    auto* account = dynamic_cast<CAccnt*>(&element);
    added = account && AddAccount(*account, view, text, parent);
    if (added) shown = account->GetName().c_str();
  } else if (listType == kListTypeClasses) {
    auto* cls = dynamic_cast<CClass*>(&element);
    added = cls && AddClass(*cls, text, parent);
    if (added) shown = cls->GetName().c_str();
  } else if (listType == kListTypeNames) {
    auto* person = dynamic_cast<CName*>(&element);
    added = person && AddName(*person, type, text, parent, misc);
    if (added) shown = person->GetName().c_str();
  }
  if (!added) return 0;
  std::strncpy(name, shown.c_str(), kAddNewNameSize - 1);
  name[kAddNewNameSize - 1] = '\0';
  return 1;
}

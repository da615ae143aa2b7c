// The host's entry of a new account from a pick list's "< Add New >" item: the user names the
// account, which is made of the host type asked for, added to the list and chosen there.
#include <cstring>
#include <string>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostui.h"

#include "formlib/form_window.h"
#include "formlib/messages.h"

namespace {

constexpr int kNameField = 1;
constexpr int kOK = 1;
constexpr int kCancel = 2;
constexpr size_t kMaxName = 31;

const char* TypeName(short hostType) {
  switch (hostType) {
    case kAccntTypeCreditCard:
      return "credit card";
    case kAccntTypeOtherCurrentLiability:
      return "other current liability";
    default:
      return "bank";
  }
}

}  // namespace

void FOPickSelChange(HWND form, int32_t object, short hostType) {
  FormObj* o = form ? Forms::Find(form, object) : nullptr;
  if (!o) return;
  Host::Prompt prompt;
  prompt.kind = Host::Prompt::Kind::kForm;
  prompt.title = "New Account";
  prompt.lines.push_back(std::string("The name of the new ") + TypeName(hostType) + " account:");
  Host::PromptField name;
  name.id = kNameField;
  name.label = "Account name";
  name.maxLength = static_cast<int>(kMaxName);
  prompt.fields.push_back(name);
  prompt.buttons.push_back({kOK, "OK", true, false});
  prompt.buttons.push_back({kCancel, "Cancel", false, true});
  Host::User* user = Host::GetUser();
  Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
  o->value = 0;  // the "< Add New >" item stays chosen only as long as the entry runs
  if (!answer.given || answer.button != kOK) return;
  std::string typed;
  for (const auto& [id, value] : answer.fields)
    if (id == kNameField) typed = Util::Utf8ToCp1252(value).substr(0, kMaxName);
  if (typed.empty()) return;
  CAccnt account;
  account.SetName(typed.c_str());
  account.SetType(hostType);
  if (!account.Save()) {
    Forms::AskMessage("Warning", "The account could not be made: its name may be in use.",
                      {{1, "OK", true}}, 1);
    return;
  }
  for (const FormBinding& b : form->bindings) {
    if (b.object != object || !b.list) continue;
    PickListAddItem(b.list, account.GetRecNum(), account.GetName().c_str());
    PickListSortItems(b.list);
  }
  o->value = account.GetRecNum();
  for (const FormBinding& b : form->bindings)
    if (b.object == object && b.target && b.size == 4) {
      int32_t rec = account.GetRecNum();
      std::memcpy(b.target, &rec, 4);
    }
}

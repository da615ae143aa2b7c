// The payee lookup, the name-not-found prompt and the Create Alias dialog.
#include "matching/payee_lookup.h"

#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/tstring.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "matching/alias_store.h"

namespace {

constexpr short kAliasCreatedQuestion = 5;
constexpr short kAliasAcceptAlways = 6;
constexpr short kPayeeUnknownWithSolutions = 116;
constexpr short kPayeeUnknown = 117;
constexpr int32_t kAliasConfirmMessage = 2241;
constexpr int32_t kAliasRefusedError = 504;
constexpr int32_t kNoNameChosenError = 505;
constexpr int32_t kClassicBankFeeds = 1;

bool AliasingOn() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return !prefs || !prefs->GetOlbDisableAliasing();
}

bool ClassicMode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetBankFeedsMode() == kClassicBankFeeds;
}

std::string ModuleText(short list, short entry) {
  return GetIndString(GetOnlineInstance(), list, entry).c_str();
}

struct PromptKind {
  bool quickAdd;
  bool aliasing;
  int32_t message;
  const char* classicHelp;
  const char* otherHelp;
};

constexpr PromptKind kPrompts[] = {
    {true, true, kNameNotFoundMessage, "HAP_AMSG_OLBC_NAME_NOT_FOUND",
     "HAP_AMSG_OLB_NAME_NOT_FOUND"},
    {true, false, kNameNotFoundNoAlias, "HAP_AMSG_OLBC_NAME_NOT_FOUND_NO_ALIAS",
     "HAP_AMSG_OLB_NAME_NOT_FOUND_NO_ALIAS"},
    {false, true, kNameNotFoundNoQuickAdd, "HAP_AMSG_OLBC_NAME_NOT_FOUND_NO_QUICK_ADD",
     "HAP_AMSG_OLB_NAME_NOT_FOUND_NO_QUICK_ADD"},
    {false, false, kNameNotFoundNoAliasNoQuickAdd,
     "HAP_AMSG_OLBC_NAME_NOT_FOUND_NO_ALIAS_NO_QUICK_ADD",
     "HAP_AMSG_OLB_NAME_NOT_FOUND_NO_ALIAS_NO_QUICK_ADD"},
};

}  // namespace

std::string FormatWithTexts(const std::string& format, const char* first, const char* second) {
  std::string out;
  const char* args[] = {first ? first : "", second ? second : ""};
  size_t used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      out += used < 2 ? args[used] : "";
      ++used;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

void FindNameForPayee(CName& name, const char* payee) {
  name = CName();
  name.SetRecNum(0);
  std::string text;
  for (const char* p = payee ? payee : ""; *p; ++p)
    if (*p != ':') text += *p;
  int32_t recNum = OnlineBanking::AliasMgr::DoesPayeeExist(Util::TString(text.c_str()));
  if (recNum != 0)
    name = CName(recNum);
  else
    DisplayNameNotFound(name, text.c_str());
  if (name.IsValid()) name.FillListRecord();
}

void DisplayNameNotFound(CName& name, const char* payee) {
  CNameList* names = GetNameListPtr();
  bool quickAdd = (names->GetListSettings() & kEdListQuickAddAllowed) != 0 &&
                  names->Handler(0, kEdListCodeCanQuickAdd, payee, 0, nullptr) == 0;
  bool aliasing = AliasingOn();
  std::string sentence = FormatWithTexts(
      ModuleText(StringList::kWarnings, aliasing ? kPayeeUnknownWithSolutions : kPayeeUnknown),
      payee);
  const PromptKind* kind = &kPrompts[0];
  for (const PromptKind& k : kPrompts)
    if (k.quickAdd == quickAdd && k.aliasing == aliasing) kind = &k;
  ActMsgText text;
  text.text = sentence.c_str();
  short answer = LXActionMessageWithHelpO(GetLXWinInstance(), kind->message, text,
                                          ClassicMode() ? kind->classicHelp : kind->otherHelp);
  if (answer == kActionQuickAdd || answer == kActionSetUp) {
    EdListAddNewMiscData misc;
    auto newKind = static_cast<int8_t>(names->Handler(0, kEdListCodeAskKind, nullptr, 0, &misc));
    if (newKind < 0) return;
    if (answer == kActionQuickAdd)
      EdListQuickAddItem(name, newKind, payee);
    else
      EdListSetupItem(name, newKind, payee, &misc);
  } else if (answer == kActionMakeAlias) {
    DisplayCreateAlias(name, payee);
  }
}

void DisplayCreateAlias(CName& name, const char* payee) {
  CName chosen;
  short result = 0;
  FormWinCreate(GetOnlineInstance(), kCreateAliasForm, CreateAliasForm::OnObjClick, nullptr,
                &chosen, nullptr, true, &result);
  name = CName();
  if (result != kFormObjOK || !chosen.IsValid()) return;
  Util::TString text(payee ? payee : "");
  if (!OnlineBanking::AliasMgr::AddAlias(text, chosen.GetRecNum())) {
    LXErrorMsgO(kAliasRefusedError);
    return;
  }
  std::string question = FormatWithTexts(ModuleText(StringList::kAliases, kAliasCreatedQuestion),
                                         payee, chosen.GetQualifiedName().c_str());
  std::string always = ModuleText(StringList::kAliases, kAliasAcceptAlways);
  if (OneTimeMessage(nullptr, kAliasConfirmMessage, question.c_str(), always.c_str()) == 2) {
    OnlineBanking::Alias(text, 0, 0).DeleteFromDisk();
    return;
  }
  name = chosen;
}

// The headless form takes the name as its text: OK is refused until it names a name.
long CreateAliasForm::OnObjClick(HWND form, short event, int32_t object, intptr_t /*param*/) {
  if (event == kFormEventInit) {
    FormObjSendMessage(FormWinGetObjHandle(form, kCreateAliasLabel), kObjMsgSetFont,
                       reinterpret_cast<intptr_t>(GetTollaFontBold()));
    return 0;
  }
  bool ok = (event == kFormEventButton || event == kFormEventOK) && object == kFormObjOK;
  if (ok) {
    auto* chosen = static_cast<CName*>(FormProcGetDataHandle(form));
    std::string typed = FormMgrGetObjTitle(form, kCreateAliasName);
    if (!chosen || !chosen->StringToItem(typed.c_str())) {
      LXErrorMsgO(kNoNameChosenError);
      return -1;
    }
    return 0;
  }
  if (event == kFormEventButton && object == kFormObjCancel) return -2;
  return 0;
}

// New list elements the front end asks for: the typed name is checked against the list's
// limits (its own part, the whole qualified name, one level at a time) and against what the
// list holds, then the host's add-new window adds it.
#include <cstring>
#include <string>

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/txnlib.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/provider/workflow_provider.h"

namespace {

// Workflow codes of the checks.
constexpr long kNameLevels = -192;
constexpr long kAccountLevels = -193;
constexpr long kClassLevels = -194;
constexpr long kNoSubLevels = -195;
constexpr long kNameInactive = -196;
constexpr long kAccountInactive = -197;
constexpr long kClassInactive = -198;
constexpr long kNameExists = -199;
constexpr long kAccountExists = -200;
constexpr long kClassExists = -201;
constexpr long kNameIsVendor = -202;
constexpr long kNameIsEmployee = -203;
constexpr long kNameIsCustomer = -204;
constexpr long kNameIsOther = -205;
constexpr long kVendorNameTooLong = -206;
constexpr long kNameTooLong = -207;
constexpr long kAccountNameTooLong = -208;
constexpr long kClassNameTooLong = -209;
constexpr long kAccountNotUsDollars = -211;
constexpr long kNotAdded = -299;

constexpr size_t kMaxOwnAccountName = 31;
constexpr size_t kMaxOwnClassName = 31;
constexpr size_t kMaxOwnVendorName = 38;
constexpr size_t kMaxOwnName = 41;
constexpr size_t kMaxWholeName = 210;  // a whole name is shorter
// A requested type is compared with a found record's kind after 1 is taken off it, so 2 here
// matches kind 1. The value 0 asks for no particular kind.
constexpr int16_t kRequestedVendor = 2;

// Gives the length that Joined would produce without building the text; the colon counts only when
// there is a parent. "Travel" with "Meals" gives 5 + 6 + 1 = 12, and "Meals" alone gives 5.
size_t WholeLength(const Util::TString& parent, const Util::TString& name) {
  return name.GetLength() + (parent.IsEmpty() ? 0 : parent.GetLength() + 1);
}

Util::TString Joined(const Util::TString& parent, const Util::TString& name) {
  return Util::TString((std::string(parent.c_str()) + ":" + name.c_str()).c_str());
}

// The typed text in the host's 210-byte buffer of the add-new step.
struct NameBuffer {
  // strncpy writes no terminator when the text fills the count, hence the explicit one in the last
  // byte. Longer text would be cut silently, but names reach this point only after the check
  // against kMaxWholeName, so at most 209 characters arrive and they fit with the terminator.
  explicit NameBuffer(const Util::TString& text) {
    std::strncpy(bytes, text.c_str(), sizeof bytes - 1);
    bytes[sizeof bytes - 1] = '\0';
  }
  char bytes[kAddNewNameSize] = {};
};

}  // namespace

// Takes what follows the last colon: "A:B:C" gives "C", a name without a colon is copied whole,
// and one ending in a colon gives an empty part.
void COLBWorkflowDataProvider::GetLastNamePart(const Util::TString& name, Util::TString& out) {
  const char* text = name.c_str();
  const char* colon = std::strrchr(text, ':');
  out = colon ? Util::TString(colon + 1) : name;
}

// Cuts at the first byte 0xB7, the middle dot of the Windows Latin code page, so "1000 · Cash"
// gives "Cash". A later dot belongs to the name and stays. Text without the dot is returned
// unchanged.
void COLBWorkflowDataProvider::StripAccountNumber(const Util::TString& part, Util::TString& out) {
  const char* text = part.c_str();
  const char* dot = std::strchr(text, '\xB7');
  if (!dot) {
    out = part;
    return;
  }
  // Steps over the dot itself, then over any spaces; the loop stops at the terminator when nothing
  // follows, which leaves an empty part.
  ++dot;
  while (*dot == ' ') ++dot;
  out = Util::TString(dot);
}

// ---- checks ----------------------------------------------------------------------------------

long COLBWorkflowDataProvider::ValidateNewLXAccountName(const Util::TString& parent,
                                                        const Util::TString& name) {
  // Answers 0 when the name is free. With a parent it runs twice: this pass checks the parent,
  // then the last line calls it again with the joined name and an empty parent, so the recursion
  // goes one step deep.
  Util::TString own;
  GetLastNamePart(name, own);
  PrefsTag* prefs = PrefGetPrefHandle();
  // The number in front of an account name does not count towards the 31 characters, but only
  // while the company uses account numbers. Without a preference handle the whole part is
  // measured.
  if (prefs && prefs->GetUseANumbers()) StripAccountNumber(Util::TString(own), own);
  if (own.GetLength() > kMaxOwnAccountName) return kAccountNameTooLong;
  // The limit itself is refused: a parent of 200 characters with a name of 9 makes 210 and fails,
  // while a name of 8 makes 209 and passes.
  if (WholeLength(parent, name) >= kMaxWholeName) return kAccountLevels;
  CAccnt account;
  if (parent.IsEmpty()) {
    if (!FindLXAccountByName(name, account)) return 0;
    // A hidden account is reported as inactive before its currency is looked at, so the front end
    // hears of one obstacle at a time.
    if (account.GetIsHidden()) return kAccountInactive;
    return account.IsUSDCurrency() ? kAccountExists : kAccountNotUsDollars;
  }
  // The parent must already exist, be visible and be in US dollars. A missing one shares its code
  // with a whole name that is too long.
  if (!FindLXAccountByName(parent, account)) return kAccountLevels;
  if (account.GetIsHidden()) return kAccountInactive;
  if (!account.IsUSDCurrency()) return kAccountNotUsDollars;
  // "Travel" and "Meals" are looked up as "Travel:Meals" here. The length checks run again on the
  // same last part and the same total, so they cannot give a new answer.
  return ValidateNewLXAccountName(Util::TString(), Joined(parent, name));
}

// Works as the account check does, with the same single recursive step for a parent, but has no
// account number to strip and tests no currency.
long COLBWorkflowDataProvider::ValidateNewLXClassName(const Util::TString& parent,
                                                      const Util::TString& name) {
  Util::TString own;
  GetLastNamePart(name, own);
  if (own.GetLength() > kMaxOwnClassName) return kClassNameTooLong;
  if (WholeLength(parent, name) >= kMaxWholeName) return kClassLevels;
  CClass cls;
  if (parent.IsEmpty()) {
    if (!cls.StringToItem(name.c_str(), 0, 0)) return 0;
    return cls.GetIsHidden() ? kClassInactive : kClassExists;
  }
  if (!cls.StringToItem(parent.c_str(), 0, 0)) return kClassLevels;
  if (cls.GetIsHidden()) return kClassInactive;
  return ValidateNewLXClassName(Util::TString(), Joined(parent, name));
}

long COLBWorkflowDataProvider::ValidateNewLXNameName(const Util::TString& parent,
                                                     const Util::TString& name,
                                                     int16_t requestedType) {
  Util::TString own;
  GetLastNamePart(name, own);
  // The limit of the name's own part depends on the requested type: 38 characters for a vendor, 41
  // for the others, type 0 included.
  if (requestedType == kRequestedVendor) {
    if (own.GetLength() > kMaxOwnVendorName) return kVendorNameTooLong;
  } else if (own.GetLength() > kMaxOwnName) {
    return kNameTooLong;
  }
  if (WholeLength(parent, name) >= kMaxWholeName) return kNameLevels;
  CName found;
  if (!parent.IsEmpty()) {
    if (!FindLXNameByName(parent, found)) return kNameLevels;
    // Only a customer is accepted as a parent. The kind is tested before the hidden flag, so a
    // hidden vendor given as parent answers kNoSubLevels, not kNameInactive.
    if (found.GetType() != kNameKindCustomer) return kNoSubLevels;
    if (found.GetIsHidden()) return kNameInactive;
    if (!CCurrency::IsUSDCurrency(found.GetCurrency().c_str())) return kProviderNotUsDollars;
    return ValidateNewLXNameName(Util::TString(), Joined(parent, name), requestedType);
  }
  if (!FindLXNameByName(name, found)) return 0;
  // A clash of kinds is reported ahead of the hidden flag and the currency. With requested type 2,
  // a found record of kind 1 skips the switch, and one of another kind gets the code naming what
  // it is. Type 0 skips the switch as well.
  if (requestedType != 0 && found.GetType() != requestedType - 1) {
    switch (found.GetType()) {
      case kNameKindCustomer:
        return kNameIsCustomer;
      case kNameKindVendor:
        return kNameIsVendor;
      case kNameKindEmployee:
        return kNameIsEmployee;
      case kNameKindOther:
        return kNameIsOther;
      default:
        return kNameExists;
    }
  }
  if (found.GetIsHidden()) return kNameInactive;
  return CCurrency::IsUSDCurrency(found.GetCurrency().c_str()) ? kNameExists
                                                               : kProviderNotUsDollars;
}

// Expects each name to be followed by "::" and rewrites the argument to the names not found, each
// now preceded by "::". For "A::B::" with only A known it becomes "::B"; when all are known it
// becomes empty. The answer is always 0, so callers must look at the text.
long COLBWorkflowDataProvider::ValidateLXNames(Util::TString& names) {
  std::string rest = names.c_str();
  std::string missing;
  for (size_t at = rest.find("::"); at != std::string::npos; at = rest.find("::")) {
    std::string name = rest.substr(0, at);
    rest.erase(0, at + 2);
    CName found;
    if (!found.StringToItem(name.c_str(), 0, 0)) missing += "::" + name;
  }
  names = Util::TString(missing.c_str());
  return 0;
}

// ---- adding ----------------------------------------------------------------------------------

long COLBWorkflowDataProvider::AddNewLXAccount(const stAddNewEdlistItem& request,
                                               Util::TString& out) {
  Util::TString name, parentName;
  int16_t view = 13;
  GetNewItemUserInput(request.fields, name);
  GetNewItemParentName(request.fields, parentName);
  GetNewAccountView(request.fields, view);
  // The name is checked before the host's window is called, so a refused name never opens it and
  // leaves out untouched.
  long result = ValidateNewLXAccountName(parentName, name);
  if (result != 0) return result;
  CAccnt parent;
  if (!parentName.IsEmpty()) {
    if (!FindLXAccountByName(parentName, parent)) return kAccountLevels;
    // The new account sits one sublevel below its parent, and that sublevel must stay under the
    // limit. Were the limit 5, a parent at sublevel 3 would pass and one at 4 would be refused.
    if (parent.GetSublevel() + 1 >= kMaxAccountDepth) return kNoSubLevels;
  }
  CAccnt element;
  EdListAddNewMiscData misc;
  NameBuffer buffer(name);
  if (EdListMaybeAddNewItem(element, kListTypeAccounts, 0, view, nullptr, buffer.bytes,
                            parentName.IsEmpty() ? nullptr : &parent, &misc) != 1)
    return kNotAdded;
  // The name handed back is read from the element the host filled in, not from the typed text, so
  // it is the name as the host holds it.
  out = element.GetQualifiedName();
  return 0;
}

long COLBWorkflowDataProvider::AddNewLXClass(const stAddNewEdlistItem& request,
                                             Util::TString& out) {
  Util::TString name, parentName;
  GetNewItemUserInput(request.fields, name);
  GetNewItemParentName(request.fields, parentName);
  long result = ValidateNewLXClassName(parentName, name);
  if (result != 0) return result;
  CClass parent;
  if (!parentName.IsEmpty()) {
    if (!parent.StringToItem(parentName.c_str(), 0, 0)) return kClassLevels;
    size_t levels = 1;
    for (const char* p = parent.GetName().c_str(); *p; ++p) levels += *p == ':';
    if (levels + 1 > static_cast<size_t>(kMaxAccountDepth)) return kNoSubLevels;
  }
  CClass element;
  EdListAddNewMiscData misc;
  NameBuffer buffer(name);
  // Any answer other than 1 counts as not added. The parent is passed as null for a top-level
  // class, because an empty CClass would still be an object to the host.
  if (EdListMaybeAddNewItem(element, kListTypeClasses, 0, 0, nullptr, buffer.bytes,
                            parentName.IsEmpty() ? nullptr : &parent, &misc) != 1)
    return kNotAdded;
  out = element.GetName();
  return 0;
}

long COLBWorkflowDataProvider::AddNewLXName(const stAddNewEdlistItem& request, Util::TString& out) {
  Util::TString name, parentName;
  int16_t view = 2, type = 0;
  GetNewItemUserInput(request.fields, name);
  GetNewItemParentName(request.fields, parentName);
  GetNewNameView(request.fields, view);
  GetNewNameType(request.fields, type);
  // The validation takes 1 off the type for its own comparison, while the host's add-new call
  // below receives the type as it was requested.
  long result = ValidateNewLXNameName(parentName, name, type);
  if (result != 0) return result;
  CName parent;
  if (!parentName.IsEmpty()) {
    if (!FindLXNameByName(parentName, parent)) return kNameLevels;
    if (parent.GetSublevel() + 1 >= kMaxNameDepth) return kNoSubLevels;
  }
  CName element;
  EdListAddNewMiscData misc;
  NameBuffer buffer(name);
  if (EdListMaybeAddNewItem(element, kListTypeNames, type, view, nullptr, buffer.bytes,
                            parentName.IsEmpty() ? nullptr : &parent, &misc) != 1)
    return kNotAdded;
  out = element.GetQualifiedName();
  return 0;
}

// The provider's reading of the host's lists for the front end's pickers (the account tree,
// the class trees, the names document, a name's suggested accounts) and its lookups of single
// values.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/marketing.h"
#include "host/preflib.h"
#include "host/toollib/dqe.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/utilcore/strings.h"

#include "bankfeeds/provider/workflow_provider.h"
#include "base/log.h"
#include "lxonline/entry_points.h"
#include "payments/mkt_msg_index.h"

namespace {

constexpr short kAccountTypeCaptions = 1250;
constexpr MarketingFeatureID kLogoFeature = 13;

bool SameText(const char* a, const char* b) {
  return Util::CompareStrings(a, b, 0) == Util::kEqual;
}

// Works on a copy, because EscapeXMLTextTwice edits its argument in place and the callers pass
// names they still need unescaped.
Util::TString Escaped(const Util::TString& text) {
  Util::TString copy = text;
  COLBWorkflowDataProvider::EscapeXMLTextTwice(copy);
  return copy;
}

// The type picks the string within the host's resources. Without a host instance the caption stays
// empty and the caller carries on.
Util::TString AccountTypeCaption(short type) {
  Util::TString caption;
  if (HINSTANCE host = GetLXWinInstance()) caption.LoadStringA(host, kAccountTypeCaptions, type);
  return caption;
}

// The record number of the list element whose full name is the text, 0 when none.
int32_t AccountNamed(const char* text) {
  // Null or empty text is turned away first, so it cannot match an account whose own full name is
  // empty.
  if (!text || !*text) return 0;
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    // Hidden accounts still match; only invalid and deleted ones are passed over. The first match
    // in list order wins, and each call walks the list from its start.
    if (account.IsValid() && !account.GetDeleted() &&
        SameText(account.GetQualifiedName().c_str(), text))
      return recNum;
  }
  return 0;
}

}  // namespace

// ---- reading lists ---------------------------------------------------------------------------

void COLBWorkflowDataProvider::EscapeXMLTextTwice(Util::TString& text) {
  // The ampersand has to be replaced first, since the later replacements bring in ampersands of
  // their own that would otherwise be escaped again. The result is made for two rounds of
  // unescaping: A&B becomes A&amp;amp;B, the first round gives A&amp;B and the second A&B. Running
  // this on text already escaped would add further layers.
  TStringReplaceAll(text, "&", "&amp;amp;", Util::kCaseSensitive);
  TStringReplaceAll(text, "<", "&amp;lt;", Util::kCaseSensitive);
  TStringReplaceAll(text, ">", "&amp;gt;", Util::kCaseSensitive);
  TStringReplaceAll(text, "\"", "&amp;quot;", Util::kCaseSensitive);
  TStringReplaceAll(text, "'", "&amp;apos;", Util::kCaseSensitive);
  // XML 1.0 does not allow the control characters 0x0C and 0x13 even in escaped form, so plain
  // text marks stand in for them.
  TStringReplaceAll(text, "\x0C", ":::F", Util::kCaseSensitive);
  TStringReplaceAll(text, "\x13", ":::DC3", Util::kCaseSensitive);
}

const char* COLBWorkflowDataProvider::GetNameFilterForAccount(int32_t accountType,
                                                              int32_t specialType) {
  // The order of the tests matters: a sales tax account gets "V" whatever its type, so this comes
  // before the receivable test.
  if (accountType == kAccntTypeAccountsPayable || specialType == kSpecialSalesTax) return "V";
  if (accountType == kAccntTypeAccountsReceivable) return "CJ";
  Util::TString current;
  // For the remaining accounts the filter depends on the workflow's current account, not on the
  // one passed in, so the same account can give a different filter later. With no listener the
  // text stays empty and the answer is "CJ".
  if (COLBWorkflowListener* workflow = WorkflowListener()) workflow->GetCurrentAccountType(current);
  return SameText(current.c_str(), "Other Current Liabilities") ? "All" : "CJ";
}

namespace {

// ":" and the number, then ":" and the name, of each visible descendant, depth first.
void AppendLXAccountIndexes(const CAccnt& account, bool useNumbers, std::string& index,
                            int depth = 0) {
  // The cap also ends the recursion if the child links ever form a loop.
  if (depth >= kMaxAccountDepth) return;
  for (int32_t recNum : account.GetChildren()) {
    CAccnt child(recNum);
    // Skipping a child here drops its whole branch, as the recursion below is not reached.
    if (!child.IsValid() || child.GetIsHidden()) continue;
    // With numbers on, a child Office numbered 6010 adds ":6010:Office"; a child without a number
    // adds just ":Office".
    if (useNumbers && !child.GetNumber().IsEmpty())
      index += std::string(":") + Escaped(child.GetNumber()).c_str();
    index += std::string(":") + Escaped(child.GetName()).c_str();
    AppendLXAccountIndexes(child, useNumbers, index, depth + 1);
  }
}

// Declared ahead because AccountNode and this function call each other: a node adds its children,
// and each child is built as a node.
void AddLXAccountChildren(const CAccnt& account, CLXAccounts& node, bool useNumbers, int depth);

// The node of an account with its index string and children.
CLXAccounts AccountNode(const CAccnt& account, bool useNumbers, int depth) {
  const Util::TString& own = account.GetName();
  Util::TString qualified = account.GetQualifiedName();
  Util::TString name = own;
  const Util::TString& number = account.GetNumber();
  bool numbered = useNumbers && !number.IsEmpty();
  // The number is put before the name only if the full name also contains it. With number 6000 and
  // own name Rent, the shown name is "6000 Rent" when 6000 occurs in the full name, otherwise
  // plain "Rent".
  if (numbered && TextContains(qualified.c_str(), number.c_str())) name = number + " " + own;
  std::string index = std::string(":") + own.c_str();
  if (numbered) index += std::string(":") + Escaped(number).c_str();
  // The own name and number come before the descendants. With numbers on, Rent numbered 6000 with
  // one child Office numbered 6010 gives ":Rent:6000:6010:Office".
  AppendLXAccountIndexes(account, useNumbers, index);
  CLXAccounts node(
      qualified, name, qualified, AccountTypeCaption(account.GetType()),
      COLBWorkflowDataProvider::GetNameFilterForAccount(account.GetType(), account.GetSpecial()));
  node.SetNamesIndexFromStdString(index);
  AddLXAccountChildren(account, node, useNumbers, depth + 1);
  return node;
}

void AddLXAccountChildren(const CAccnt& account, CLXAccounts& node, bool useNumbers, int depth) {
  // A top-level account passes depth 1 here, so this test lets kMaxAccountDepth levels through.
  // That matches the index string of a top-level account, whose count starts at 0 and stops with
  // >=.
  if (depth > kMaxAccountDepth) return;
  for (int32_t recNum : account.GetChildren()) {
    CAccnt child(recNum);
    // A child left out takes its branch with it. Currency is not tested at this level, and the
    // payroll liabilities test applies only here, not to the top-level accounts in ReadLXAccounts.
    if (!child.IsValid() || child.GetIsHidden() ||
        child.GetSpecial() == kSpecialPayrollLiabilities ||
        child.GetSpecial() == kSpecialUndepositedFunds || child.GetType() == kAccntTypeNonPosting)
      continue;
    node.AddChild(AccountNode(child, useNumbers, depth));
  }
}

}  // namespace

long COLBWorkflowDataProvider::ReadLXAccounts(COLBWorkflowData& data) {
  PrefsTag* prefs = PrefGetPrefHandle();
  // Without a preferences handle, account numbers count as switched off.
  bool useNumbers = prefs && prefs->GetUseANumbers();
  CLXAccounts& root = data.GetLXAccounts();
  // The tree is filled in place, so it is emptied first; otherwise a second read would add every
  // account again.
  root.Clear();
  root.SetRoot();
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    // Only top-level accounts start a branch. Deeper ones are reached through GetChildren, and
    // taking them here as well would list them twice.
    if (!account.IsValid() || account.GetDeleted() || account.GetSublevel() != 0) continue;
    // Done before the filters below, so the name is recorded even when the account itself is
    // hidden or not in US dollars and stays out of the tree. If no such account turns up, the data
    // keeps the name it had.
    if (account.GetSpecial() == kSpecialRetainedEarnings)
      data.SetRetainedEarningsAccountName(account.GetName());
    if (!CCurrency::IsUSDCurrency(account.GetCurrency().c_str()) || account.GetIsHidden() ||
        account.GetSpecial() == kSpecialUndepositedFunds ||
        account.GetType() == kAccntTypeNonPosting)
      continue;
    root.AddChild(AccountNode(account, useNumbers, 0));
  }
  return 0;
}

namespace {

// ":" and the escaped name of each visible child class, then that child's own, depth first.
void AppendLXClassIndexes(const CClass& cls, std::string& index, int depth = 0) {
  if (depth >= kMaxAccountDepth) return;
  for (int32_t recNum : cls.GetChildren()) {
    CClass child(recNum);
    if (!child.IsValid() || child.GetIsHidden()) continue;
    // Works like AppendLXAccountIndexes but with names only: a class East holding Boston adds
    // ":East:Boston".
    index += std::string(":") + Escaped(child.GetOwnName()).c_str();
    AppendLXClassIndexes(child, index, depth + 1);
  }
}

CLXClasses ClassNode(const CClass& cls) {
  return CLXClasses(cls.GetOwnName(), cls.GetQualifiedName(), Util::TString());
}

// Every class below a hidden one is hidden too: each goes to the flat hidden list after its own
// descendants. A visible child gets its index and children and goes below its parent.
void AddLXClassChildren(const CClass& cls, CLXClasses& parent, CLXClasses& hidden, bool hiddenMode,
                        int depth) {
  if (depth >= kMaxAccountDepth) return;
  for (int32_t recNum : cls.GetChildren()) {
    CClass child(recNum);
    if (!child.IsValid()) continue;
    CLXClasses node = ClassNode(child);
    if (hiddenMode || child.GetIsHidden()) {
      // In hidden mode the recursion adds to the flat list and leaves the node passed as parent
      // without children. For a hidden class A holding B, which holds C, the list receives C, B,
      // A. These nodes get no index string.
      AddLXClassChildren(child, node, hidden, true, depth + 1);
      hidden.AddChild(node);
      continue;
    }
    std::string index = std::string(":") + child.GetOwnName().c_str();
    AppendLXClassIndexes(child, index);
    node.SetNamesIndexFromStdString(index);
    AddLXClassChildren(child, node, hidden, false, depth + 1);
    // The node is a local variable, so its index and children are set before it is handed over; a
    // change made after this call need not reach the tree.
    parent.AddChild(node);
  }
}

}  // namespace

long COLBWorkflowDataProvider::ReadLXClasses(CLXClasses& visible, CLXClasses& hidden) {
  // Both results are emptied before reading, so repeated calls do not pile up classes.
  visible.ClearChildren();
  hidden.ClearChildren();
  visible.SetRoot();
  hidden.SetRoot();
  EdListViewIter classes(kListTypeClasses);
  for (int32_t recNum = classes.First(); recNum > 0; recNum = classes.Next()) {
    CClass cls(recNum);
    // Subclasses are skipped because AddLXClassChildren reaches them from their parent.
    if (!cls.IsValid() || cls.GetSublevel() != 0) continue;
    CLXClasses node = ClassNode(cls);
    // A hidden top-level class sends its whole branch to the hidden list, including subclasses not
    // marked hidden themselves.
    if (cls.GetIsHidden()) {
      AddLXClassChildren(cls, node, hidden, true, 1);
      hidden.AddChild(node);
      continue;
    }
    std::string index = std::string(":") + cls.GetOwnName().c_str();
    AppendLXClassIndexes(cls, index);
    node.SetNamesIndexFromStdString(index);
    AddLXClassChildren(cls, node, hidden, false, 1);
    visible.AddChild(node);
  }
  return 0;
}

namespace {

// ":" and the escaped name of each visible job below the name, depth first.
void AppendLXNameIndexes(const CName& name, std::string& index, int depth = 0) {
  if (depth >= kMaxAccountDepth) return;
  for (int32_t recNum : name.GetChildren()) {
    CName child(recNum);
    if (!child.IsValid() || child.GetIsHidden()) continue;
    index += std::string(":") + Escaped(child.GetName()).c_str();
    AppendLXNameIndexes(child, index, depth + 1);
  }
}

void WriteLXNameXML(const COLBWorkflowDataProvider& provider, const CName& name,
                    const std::string& indent, bool subLevel, std::string& xml) {
  // Escaped once and used twice, as the shown name and as the first entry of the index.
  Util::TString own = Escaped(name.GetName());
  xml += "<LXNames><LongName>";
  xml += Escaped(name.GetQualifiedName()).c_str();
  xml += "</LongName><Name>";
  xml += indent;
  xml += own.c_str();
  xml += "</Name><Type>";
  xml += provider.GetNameTypeText(name.GetType(), subLevel).c_str();
  // The first colon is written with the opening tag, so the own name follows without one and
  // AppendLXNameIndexes supplies the rest. Acme with a job Roof gives ":Acme:Roof".
  xml += "</Type><LXNamesIndexes>:";
  std::string index = own.c_str();
  AppendLXNameIndexes(name, index);
  xml += index;
  xml += "</LXNamesIndexes></LXNames>";
}

// The visible jobs below the name, each followed by its own, indented by their depth; a hidden
// job is left out with everything below it. Currencies are not looked at below the top.
void WriteLXNameChildrenXML(const COLBWorkflowDataProvider& provider, const CName& name,
                            const std::string& unit, int depth, std::string& xml) {
  if (depth > kMaxAccountDepth) return;
  for (int32_t recNum : name.GetChildren()) {
    CName child(recNum);
    if (!child.IsValid() || child.GetIsHidden()) continue;
    std::string indent;
    // Direct jobs come in at depth 1 and get one unit, their own jobs two, and so on. With a unit
    // of two spaces, a job at depth 3 is indented by six.
    for (int i = 0; i < depth; ++i) indent += unit;
    WriteLXNameXML(provider, child, indent, true, xml);
    WriteLXNameChildrenXML(provider, child, unit, depth + 1, xml);
  }
}

}  // namespace

// The indent unit goes into the document as it stands, unlike the names, so the caller must pass
// text that is already fit for XML. The output is replaced only at the end, once the whole
// document is built.
long COLBWorkflowDataProvider::GetLXNamesXML(const std::string& indentUnit, Util::TString& out) {
  std::string xml = "<OLBWorkflowDataType><ListOfLXNames>";
  EdListViewIter names(kListTypeNames);
  for (int32_t recNum = names.First(); recNum > 0; recNum = names.Next()) {
    CName name(recNum);
    // A top-level name left out here takes its jobs with it, since the jobs are written only from
    // their parent.
    if (!name.IsValid() || name.GetSublevel() != 0 || name.GetIsHidden() ||
        !CCurrency::IsUSDCurrency(name.GetCurrency().c_str()))
      continue;
    WriteLXNameXML(*this, name, "", false, xml);
    WriteLXNameChildrenXML(*this, name, indentUnit, 1, xml);
  }
  // The column descriptions follow the names and are written even when the list is empty. Each
  // column becomes an element that holds its own name as text.
  xml += "<DictionaryLXNames>";
  for (const char* column : {"LongName", "Name", "Type"})
    xml +=
        std::string("<") + column + " order=\"0\" visible=\"TRUE\">" + column + "</" + column + ">";
  xml += "</DictionaryLXNames></ListOfLXNames></OLBWorkflowDataType>";
  out = xml.c_str();
  return 0;
}

namespace {

// The account of the name's latest line in the current account, when that line's transaction
// has one other line on a visible US-dollar account that is not the current one.
long ReadAccountAssociationsFromLastTxn(const Util::TString& name, uint32_t currentAccount,
                                        CLXAccountAssociations& out) {
  // Cleared first, so each early return below leaves an empty result rather than older
  // suggestions.
  out.Clear();
  CName found;
  if (!found.StringToItem(name.c_str(), 0, 0)) return kProviderUnknownName;
  uint32_t nameColumn = 0;
  // Each kind of name has its own column in the query, and the record number must be compared with
  // the matching one. A kind without a column is reported as an unknown name.
  switch (found.GetType()) {
    case kNameKindCustomer:
      nameColumn = RegisterNamedLines::kCustomer;
      break;
    case kNameKindVendor:
      nameColumn = RegisterNamedLines::kVendor;
      break;
    case kNameKindEmployee:
      nameColumn = RegisterNamedLines::kEmployee;
      break;
    case kNameKindOther:
      nameColumn = RegisterNamedLines::kOtherName;
      break;
    default:
      return kProviderUnknownName;
  }
  DQEWrapper dqe;
  // The order of the selects fixes the positions read below: the account is value 1 and the target
  // value 2. A column inserted before them would shift both.
  for (uint32_t column : {RegisterNamedLines::kDate, RegisterNamedLines::kAccount,
                          RegisterNamedLines::kTarget, RegisterNamedLines::kView})
    dqe.SetSelect(column);
  dqe.SetStatement(RegisterNamedLines::kEntity, DQE::kEqual,
                   static_cast<int32_t>(100 + found.GetType()));
  dqe.SetStatement(nameColumn, DQE::kEqual, found.GetRecNum(), DQE::kAnd);
  dqe.SetStatement(RegisterNamedLines::kSourceAccount, DQE::kEqual, currentAccount, DQE::kAnd);
  // Newest date first and, within a date, the highest target first, so the first row is the latest
  // line.
  dqe.SetSort(RegisterNamedLines::kDate, DQE::kDescending);
  dqe.SetSort(RegisterNamedLines::kTarget, DQE::kDescending);
  // A failed query and an empty one both end as success with no suggestion.
  if (!dqe.DoQuery().Succeeded() || !dqe.ResultExists() || !dqe.GetIsValid(0)) return 0;
  int32_t account = dqe.GetInt(1);
  TargType target;
  TransTag trans;
  if (!target.ReadThis(dqe.GetUnsignedLong(2)) || !trans.ReadTrans(target.GetTransNum(), 0, 0))
    return 0;
  // One line besides the named one.
  if (trans.GetNumTargets() != 2) return 0;
  CAccnt other(account);
  if (!other.IsValid() || other.GetDeleted() || other.GetIsHidden() ||
      account == static_cast<int32_t>(currentAccount) ||
      !CCurrency::IsUSDCurrency(other.GetCurrency().c_str()))
    return 0;
  // The only suggestion, so it gets display order 0.
  out.AddAssociation(name, other.GetQualifiedName(), "0");
  return 0;
}

}  // namespace

long COLBWorkflowDataProvider::ReadAccountAssociations(const Util::TString& name, bool prefill,
                                                       uint32_t currentAccount,
                                                       CLXAccountAssociations& out) {
  if (name.GetLength() > kMaxLookupNameLength) return kProviderUnknownName;
  CName vendor;
  if (!FindLXNameByName(name, vendor)) return kProviderUnknownName;
  // Only vendors are looked up in the stored associations; other kinds of name go straight to
  // their latest transaction.
  if (vendor.GetType() != kNameKindVendor)
    return ReadAccountAssociationsFromLastTxn(name, currentAccount, out);
  namespace A = NameAccountAssociations;
  DQEWrapper dqe;
  // Stays true only if every column was selected. The loop goes on after a failure, so each column
  // is still tried and passed to Verify with its own expression text.
  bool selected = true;
  // The order here sets the row positions used further down: account 1, force 2, count 3, display
  // order 4.
  const std::pair<uint32_t, const char*> kColumns[] = {
      {A::EDLAasEdlist_item_id, "dqe.SetSelect(DQE::EDLAasEdlist_item_id).Succeeded()"},
      {A::EDLAasAccount_id, "dqe.SetSelect(DQE::EDLAasAccount_id).Succeeded()"},
      {A::EDLAasForce_prefill_bool, "dqe.SetSelect(DQE::EDLAasForce_prefill_bool).Succeeded()"},
      {A::EDLAasCount_to_use_before_prefill,
       "dqe.SetSelect(DQE::EDLAasCount_to_use_before_prefill).Succeeded()"},
      {A::EDLAasDisplay_order, "dqe.SetSelect(DQE::EDLAasDisplay_order).Succeeded()"}};
  for (const auto& [column, expression] : kColumns) {
    bool ok = dqe.SetSelect(column).Succeeded();
    selected = ok && selected;
    Verify(ok, LX_HERE, expression);
  }
  Util::Status status = dqe.SetStatement(A::EDLAasEdlist_item_id, DQE::kEqual, vendor.GetRecNum());
  Verify(status.Succeeded(), LX_HERE,
         "dqe.SetStatement(DQE::EDLAasEdlist_item_id, DQE::kEqual, vendorId).Succeeded()");
  // A query that could not be built or run is returned as an error, not covered up by the
  // fallback.
  if (!selected || !status.Succeeded() || !dqe.DoQuery().Succeeded())
    return kProviderAssociationQueryFailed;
  bool cancelled = false;
  for (const DQEResult* row = dqe.Current(); row; row = dqe.Next()) {
    int32_t account = row->GetInt(1);
    bool force = row->GetBoolean(2);
    int32_t count = row->GetInt(3);
    int32_t order = row->GetInt(4);
    // A forced row counts with or without prefill; any other row needs prefill on and a count of
    // 0. With prefill on and a count of 3, the row is not added, yet the fallback is still called
    // off, so the result can be empty.
    bool qualifies = force || (prefill && count == 0);
    // With prefill on, any association of the vendor stands in for the fallback.
    if (prefill) cancelled = true;
    if (!qualifies) continue;
    // Set before the account is checked, so a qualifying row whose account is deleted or not in US
    // dollars still blocks the fallback.
    cancelled = true;
    CAccnt associated(account);
    if (!associated.IsValid() || associated.GetDeleted() ||
        !CCurrency::IsUSDCurrency(associated.GetCurrency().c_str()) ||
        !CCurrency::IsUSDCurrency(vendor.GetCurrency().c_str()))
      continue;
    // Room for the longest 32-bit value, -2147483648, which takes 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", order);
    out.AddAssociation(vendor.GetQualifiedName(), associated.GetQualifiedName(), text);
  }
  // Reached with no fallback barred only when prefill is off and no row was forced, or when the
  // vendor has no associations.
  if (cancelled) return 0;
  return ReadAccountAssociationsFromLastTxn(name, currentAccount, out);
}

// ---- lookups -----------------------------------------------------------------------------------

long COLBWorkflowDataProvider::GetAccountNumberForLXName(Util::TString& inOut) {
  if (inOut.GetLength() > kMaxLookupNameLength) return 0;
  CName name;
  // The name goes in and the note or account number comes out through the same text. A name that
  // is not found gives empty text with a return of 0, so the caller has to look at the text.
  inOut = name.StringToItem(inOut.c_str(), 0, 0) && name.IsValid() ? name.GetNoteOrAccNum()
                                                                   : Util::TString();
  return 0;
}

long COLBWorkflowDataProvider::GetBankID(Util::TString& out, const char* bankName) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(GetPersistantID(bankName)));
  out = text;
  return 0;
}

// The logo the marketing feature stored for the bank. The front end opens the file, so only
// one that lies in the bank's own folder beside the company file is handed on.
long COLBWorkflowDataProvider::GetFILogoPath(Util::TString& out, const char* bankName) {
  uint32_t bid = GetPersistantID(bankName);
  MarketingFeature logo(bid, kLogoFeature);
  logo.ReadFeatureData();
  std::string path = logo.GetLocalFile().c_str();
  std::string company = CompanyFolder();
  // No bank number, no stored file or no company folder gives an empty path, and the call still
  // returns 0.
  if (bid == 0 || path.empty() || company.empty()) {
    path.clear();
  } else {
    // The folder name is joined as plain text, so the company folder has to end with a separator.
    // Normalizing works on the text alone, without touching the disk.
    std::filesystem::path folder =
        std::filesystem::path(company + FormatWithBid("%05d", bid)).lexically_normal();
    // Both sides are normalized first, so dot-dot steps are resolved before the comparison. The
    // file must lie directly in the folder: logo.bmp in it passes, while sub\logo.bmp or
    // ..\logo.bmp is cleared.
    if (std::filesystem::path(path).lexically_normal().parent_path() != folder) path.clear();
  }
  Util::TString text = path.c_str();
  // The front end reads a backslash of the path as four.
  TStringReplaceAll(text, "\\", "\\\\\\\\", Util::kCaseInsensitive);
  out = text;
  return 0;
}

long COLBWorkflowDataProvider::GetLXAccountIsBalanceSheet(Util::TString& inOut) {
  int32_t recNum = AccountNamed(inOut.c_str());
  CAccnt account(recNum);
  long result = recNum ? 0 : kProviderUnknownAccount;
  // An unknown account also reads "FALSE", so only the return value tells it from a real account
  // that is not on the balance sheet.
  inOut = recNum && account.IsBalSheet() ? "TRUE" : "FALSE";
  return result;
}

const char* COLBWorkflowDataProvider::SpecialTypeText(int32_t special) {
  // The position in the table is the special code, so entries must keep their places and new ones
  // go at the end. Code 0 gives RA_NONE, 8 gives RA_RETEARNINGS, 24 is the last, and 25 or a
  // negative code gives null.
  static const char* const kTexts[] = {
      "RA_NONE",       "RA_OPENBAL",       "RA_AR",         "RA_AP",          "RA_SALESTAX",
      "RA_UNDEPOSIT",  "RA_UNCATINC",      "RA_UNCATEXP",   "RA_RETEARNINGS", "RA_VAT",
      "RA_PURCHORD",   "RA_LXPLIAB",       "RA_LXPEXPENSE", "RA_ITEMADJEXP",  "RA_ESTIMATE",
      "RA_INVASSET",   "RA_COGS",          "RA_ONLINEEXP",  "RA_LXPDIRDEP",   "RA_LXPASSET",
      "RA_SALESORDER", "RA_LXPSCUSTASSET", "RA_PETTYCASH",  "RA_RECONDIFF",   "RA_EXCGAINLOSS"};
  return special >= 0 && special < static_cast<int32_t>(std::size(kTexts)) ? kTexts[special]
                                                                           : nullptr;
}

long COLBWorkflowDataProvider::GetLXAccountSpecialType(Util::TString& inOut) {
  int32_t recNum = AccountNamed(inOut.c_str());
  // With no such account the text is left as it came in, whereas a found account whose code has no
  // entry changes it to "Unknown". Both return the same error code.
  if (!recNum) return kProviderUnknownAccount;
  const char* text = SpecialTypeText(CAccnt(recNum).GetSpecial());
  inOut = text ? text : "Unknown";
  return text ? 0 : kProviderUnknownAccount;
}

long COLBWorkflowDataProvider::UncategorizedAccountName(int32_t special, Util::TString& out,
                                                        bool& created) {
  CAccnt account;
  short code = account.FindSpecial(static_cast<short>(special), 0, 0, nullptr);
  if (code == 0 || code == 1) return kProviderUnknownAccount;
  // The flag is only ever raised here, not lowered, so the caller must set it to false beforehand.
  if (code == 3) created = true;
  out = account.IsValid() ? account.GetQualifiedName() : Util::TString();
  return 0;
}

long COLBWorkflowDataProvider::GetUncategorizedExpenseAccountName(Util::TString& out,
                                                                  bool& created) {
  return UncategorizedAccountName(kSpecialUncategorizedExpenses, out, created);
}

long COLBWorkflowDataProvider::GetUncategorizedIncomeAccountName(Util::TString& out,
                                                                 bool& created) {
  return UncategorizedAccountName(kSpecialUncategorizedIncome, out, created);
}

long COLBWorkflowDataProvider::GetTxnTypeAbbreviation(int32_t typeCode, Util::TString& out) {
  // Indexed by the type code: 3 gives CHK and 26 gives TRANSFR. The empty entries at 0, 27 and 29
  // hold their places so that later codes stay aligned. Codes outside 0 to 30 also give empty
  // text, and the call still returns 0.
  static const char* const kAbbreviations[] = {
      "",        "CC",       "DEP",     "CHK",      "INV",      "RCPT",     "CREDMEM", "PMT",
      "GENJRNL", "BILL",     "OTHER",   "CC CRED",  "BILLCRED", "CC CRED",  "BILLPMT", "BILLPMT",
      "TAXPMT",  "PURCHORD", "INV ADJ", "ITEM RCP", "PAY CHK",  "LIAB CHK", "YTD ADJ", "LIAB ADJ",
      "EST",     "STMTCHG",  "TRANSFR", "",         "LIAB ADJ", "",         "LIAB CHK"};
  out = typeCode >= 0 && typeCode < static_cast<int32_t>(std::size(kAbbreviations))
            ? kAbbreviations[typeCode]
            : "";
  return 0;
}

bool COLBWorkflowDataProvider::FindLXAccountByName(const Util::TString& name, CAccnt& out) {
  int32_t recNum = AccountNamed(name.c_str());
  // The output is left untouched when nothing matches.
  if (!recNum) return false;
  out = CAccnt(recNum, 32);
  return true;
}

bool COLBWorkflowDataProvider::FindLXNameByName(const Util::TString& name, CName& out) {
  if (name.IsEmpty()) return false;
  CName lookup;
  if (!lookup.StringToItem(name.c_str(), 0, 0)) return false;
  // The result is read afresh from the record number found, and only on success; a failed lookup
  // leaves the output as it was.
  out = CName(lookup.GetRecNum());
  return true;
}

namespace {

// Null means the key is absent, which the callers treat differently from an empty value. The
// pointer refers into the map, so it holds only while that entry exists.
const Util::TString* Field(const COLBWorkflowDataProvider::FieldMap& fields, const char* key) {
  auto found = fields.find(key);
  return found == fields.end() ? nullptr : &found->second;
}

}  // namespace

long COLBWorkflowDataProvider::GetNewItemParentName(const FieldMap& fields, Util::TString& out) {
  // An absent key leaves the caller's value in place, so a default can be set before the call.
  if (const Util::TString* value = Field(fields, "ParentName")) out = *value;
  return 0;
}

long COLBWorkflowDataProvider::GetNewItemUserInput(const FieldMap& fields, Util::TString& out) {
  if (const Util::TString* value = Field(fields, "UserInput")) out = *value;
  return 0;
}

long COLBWorkflowDataProvider::GetNewAccountView(const FieldMap& fields, int16_t& out) {
  // Any other text, empty included, gives 13; only an absent key keeps the caller's value.
  if (const Util::TString* value = Field(fields, "DefaultView"))
    out = SameText(value->c_str(), "Bank") ? 18 : SameText(value->c_str(), "AP") ? 6 : 13;
  return 0;
}

long COLBWorkflowDataProvider::GetNewNameView(const FieldMap& fields, int16_t& out) {
  // Empty text is told apart from other text here: it gives 0, while an unmatched text gives 2.
  if (const Util::TString* value = Field(fields, "DefaultView"))
    out = SameText(value->c_str(), "Customer:Job") ? 1 : value->IsEmpty() ? 0 : 2;
  return 0;
}

long COLBWorkflowDataProvider::GetNewNameType(const FieldMap& fields, int16_t& out) {
  // Unlike in GetNewNameView, an unmatched text gives 0 here, and 2 is kept for "Vendor".
  if (const Util::TString* value = Field(fields, "ViewType"))
    out = SameText(value->c_str(), "Vendor") ? 2 : SameText(value->c_str(), "Customer:Job") ? 1 : 0;
  return 0;
}

// The host deletes a name outright (its record is gone, not marked), so a deleted name reads
// as one without a name.
long COLBWorkflowDataProvider::GetQualifiedNameForRecNum(uint32_t recNum, Util::TString& out,
                                                         int32_t& timeStamp) {
  out = Util::TString();
  CName name(static_cast<int32_t>(recNum));
  if (!name.IsValid()) return kProviderNameMissing;
  out = name.GetQualifiedName();
  if (out.IsEmpty() || name.GetName().IsEmpty()) return kProviderNameMissing;
  // The name and time stamp are filled in before the state is judged, so the deleted, hidden and
  // currency codes arrive with both. The first code that fits is returned: a hidden name in
  // another currency reads as hidden.
  timeStamp = name.GetTimeStamp();
  if (name.GetDeleted()) return kProviderNameDeleted;
  if (name.GetIsHidden()) return kProviderNameHidden;
  if (!name.IsUSDCurrency()) return kProviderNotUsDollars;
  return 0;
}

bool COLBWorkflowDataProvider::FindUSDollarCurrency(uint32_t& recNum) {
  EdListViewIter currencies(kListTypeCurrencies);
  for (int32_t id = currencies.First(); id > 0; id = currencies.Next()) {
    if (!CCurrency(id).IsUSDCurrency()) continue;
    // Written only for a match; the first US dollar entry in list order ends the search.
    recNum = static_cast<uint32_t>(id);
    return true;
  }
  return false;
}

bool TextContains(const char* text, const char* pattern) {
  // An empty pattern is refused because strstr would find it in every text. AccountNode relies on
  // this test, which is case-sensitive and accepts a match anywhere in the text.
  if (!text || !pattern || !*pattern) return false;
  return std::strstr(text, pattern) != nullptr;
}

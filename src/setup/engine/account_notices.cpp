// Account-list notices for the hosted setup front end. One sink lives with the module and
// hears every list change; only accounts that could be set up (online-capable, not online)
// reach the bridge.
#include "setup/engine/account_notices.h"

#include <cstring>
#include <vector>

#include "host/utilcore/files.h"

#include "accounts/account_queries.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "setup/engine/setup_data.h"

namespace {

// Turns the creation or deletion of an account into a small XML document and hands it to the
// bridge library. OnNotify filters the list changes and passes the account's fields to
// NotifyBridgeOfAccountChange, which has BuildAccountListNotice write the text through XMLBuilder.
// The library is loaded and freed again around each notice, so nothing is kept between two of
// them.
constexpr const char* kLineEnd = "\r\n";

bool NeedsEscape(const std::string& text) {
  return text.find_first_of("\"&'<>") != std::string::npos;
}

std::string Escaped(const char* text) {
  // A null value becomes an empty string, so attribute values may be null.
  std::string value = text ? text : "";
  if (!NeedsEscape(value)) return value;
  std::string out;
  XMLBuilder::EscapeText(value, out);
  return out;
}

using NotifyFn = void (*)(const char* document);

// The module's one sink, made when the module is loaded.
OLBAccountsDataChangedHandler g_accountsSink;

}  // namespace

void XMLBuilder::Indent() {
  for (int32_t i = 0; i < m_nDepth; ++i) m_strText += "    ";
}

// Each input character is looked at once, so the ampersands written here are not escaped again:
// A&B <1> becomes A&amp;B &lt;1&gt;. The two arguments must be different strings, because output
// is cleared before text is read.
void XMLBuilder::EscapeText(const std::string& text, std::string& output) {
  if (!NeedsEscape(text)) {
    output = text;
    return;
  }
  output.clear();
  for (char c : text) {
    switch (c) {
      case '"':
        output += "&quot;";
        break;
      case '&':
        output += "&amp;";
        break;
      case '\'':
        output += "&apos;";
        break;
      case '<':
        output += "&lt;";
        break;
      case '>':
        output += "&gt;";
        break;
      default:
        output += c;
    }
  }
}

// With a count of 0 the arrays are not touched and may be null. Values are escaped, but element
// and attribute names are written as they stand.
void XMLBuilder::StartElement(const char* name, const char* const* attributeNames,
                              const char* const* attributeValues, int32_t count) {
  Indent();
  m_strText += '<';
  m_strText += name;
  for (int32_t i = 0; i < count; ++i) {
    m_strText += ' ';
    m_strText += attributeNames[i];
    m_strText += "=\"";
    m_strText += Escaped(attributeValues[i]);
    m_strText += '"';
  }
  m_strText += '>';
  m_strText += kLineEnd;
  ++m_nDepth;
}

void XMLBuilder::AddElement(const char* name, const char* text) {
  // An empty value leaves the whole element out instead of writing an empty one.
  if (!text || !*text) return;
  Indent();
  m_strText += std::string("<") + name + ">" + Escaped(text) + "</" + name + ">" + kLineEnd;
}

void XMLBuilder::EndElement(const char* name) {
  // The depth drops before the indent, which puts the closing tag under its opening tag. Names are
  // not checked against each other, so callers must close elements in reverse order.
  --m_nDepth;
  Indent();
  m_strText += std::string("</") + name + ">" + kLineEnd;
}

std::string BuildAccountListNotice(const char* recordNumber, const char* name,
                                   const char* operation, short hostType, const char* number) {
  // Any other type gives an empty string, and AddElement then omits the Type element. A bank
  // account yields CHECKING, indented by eight spaces inside Account.
  const char* type = hostType == kAccntTypeBank                    ? "CHECKING"
                     : hostType == kAccntTypeCreditCard            ? "CREDITCARD"
                     : hostType == kAccntTypeOtherCurrentLiability ? "CREDITLINE"
                                                                   : "";
  XMLBuilder builder;
  builder.StartElement("AccountList", nullptr, nullptr, 0);
  builder.StartElement("Account", nullptr, nullptr, 0);
  builder.AddElement("Operation", operation);
  builder.AddElement("RecNum", recordNumber);
  builder.AddElement("Name", name);
  builder.AddElement("Type", type);
  builder.AddElement("AccountNumber", number);
  builder.EndElement("Account");
  builder.EndElement("AccountList");
  return builder.Text();
}

void NotifyBridgeOfAccountChange(const char* recordNumber, const char* name, const char* operation,
                                 short hostType, const char* number) {
  std::string document = BuildAccountListNotice(recordNumber, name, operation, hostType, number);
  std::vector<char> text(document.begin(), document.end());
  // The vector holds only the characters of the document, so the terminating zero must be added by
  // hand.
  text.push_back('\0');
  void* library = LoadNetBridge();
  if (!library) return;
  // A library without this entry is skipped quietly, but still freed below.
  if (auto notify =
          reinterpret_cast<NotifyFn>(Util::GetLibraryEntry(library, "NotifyLXAccountList")))
    notify(text.data());
  Util::FreeCheckedLibrary(library);
}

void OLBAccountsDataChangedHandler::OnNotify(const CNotifyDataEdListElementForUI* data) {
  GuardedVoid(LX_HERE, "OLB::OLBAccountsDataChangedHandler::OnNotify", [data] {
    if (!data || !data->element || !data->listKind) return;
    if (*data->listKind != kEdListKindAccounts) return;
    // A save counts only when the element is new; saving changes to an existing account sends
    // nothing.
    bool added = data->kind == kEdListNoticeSaved && data->newElement;
    bool deleted = data->kind == kEdListNoticeDeleted;
    if (!added && !deleted) return;
    const auto* account = dynamic_cast<const CAccnt*>(data->element);
    // An account that is already online is left out for deletions as well as for additions.
    if (!account || !IsAccountTypeOnlineCapable(*account) || account->GetOnlineEnabled(false))
      return;
    std::string recordNumber = std::to_string(account->GetRecNum());
    // The text pointers need to last only for this call, as the fields are copied into the
    // document before it returns.
    NotifyBridgeOfAccountChange(recordNumber.c_str(), account->GetName().c_str(),
                                added ? "Add" : "Delete", account->GetType(),
                                account->GetNumber().c_str());
  });
}

// What the hosted setup front end hears of the host's accounts: each account that could go
// online and is added or deleted becomes an AccountList document handed to the bridge's
// "NotifyLXAccountList"; and the small XML writer of those documents.
#pragma once

#include <cstdint>
#include <string>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/utilcore/tstring.h"

// Lines end in CR LF, four blanks of indent a level, values escaped; no declaration.
class XMLBuilder {
 public:
  XMLBuilder() = default;
  virtual ~XMLBuilder() = default;
  void StartElement(const char* name, const char* const* attributeNames,
                    const char* const* attributeValues, int32_t count);
  // Nothing at all for an empty text.
  void AddElement(const char* name, const char* text);
  void EndElement(const char* name);
  void Indent();
  static void EscapeText(const std::string& text, std::string& output);
  const std::string& Text() const { return m_strText; }

 private:
  int32_t m_nDepth = 0;
  std::string m_strText;
};

// The document of one change: operation "Add" or "Delete"; the type "CHECKING" (host type 0),
// "CREDITCARD" (6), "CREDITLINE" (7), else none.
std::string BuildAccountListNotice(const char* recordNumber, const char* name,
                                   const char* operation, short hostType, const char* number);
void NotifyBridgeOfAccountChange(const char* recordNumber, const char* name, const char* operation,
                                 short hostType, const char* number);

class OLBAccountsDataChangedHandler : public CNotify<CNotifyDataEdListElementForUI> {
 public:
  void OnNotify(const CNotifyDataEdListElementForUI* data) override;
};

// What the reader and writer know about OFX element names: which are aggregates (closed even in
// SGML), which wrap message sets, which are extensions of one vendor, and which hold secrets.
#pragma once

#include <string_view>

namespace Ofx {

// An aggregate of the OFX standard. In SGML only aggregates carry an end tag, so the writer
// closes these even when empty, and the reader treats one that ends without it as cut short.
bool IsKnownAggregate(std::string_view name);

// A message-set wrapper: SIGNONMSGSRSV1, BANKMSGSRSV1, CREDITCARDMSGSRQV1 and the like.
bool IsMessageSet(std::string_view name);

// A dotted extension element such as XX.BID: not part of the standard, skipped by default.
inline bool IsExtensionElement(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

// Elements whose value is a password or a key and must never reach a dump or a log.
bool IsSecretElement(std::string_view name);

// Elements that hold an account number: dumps show only their last four characters.
bool IsAccountNumberElement(std::string_view name);

}  // namespace Ofx

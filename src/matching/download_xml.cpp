// The downloaded-transaction snapshots. Each piece is one entry of the diagnostic log (level 0,
// data events), so the entries of one snapshot read in order form the document. The log is
// the user's own file: the snapshot carries payees and amounts, never an account number.
#include "matching/download_xml.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/diagnostics.h"
#include "host/xmltools.h"

#include "matching/alias_store.h"
#include "matching/matching_state.h"
#include "matching/statement_lists.h"

namespace {

constexpr int32_t kMaxNameCount = 1000;

// The count is the last suffix given out for the name, not the number of snapshots: it is 0 after
// the first one.
struct ElementNameCount {
  std::string name;
  int32_t count;
};

// One list shared by every serializer, created on first use and kept until ResetSnapshotNames
// empties it, so suffixes run on from one serializer object to the next.
std::vector<ElementNameCount>& Counters() {
  static std::vector<ElementNameCount> counters;
  return counters;
}

void Piece(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventData, LX_HERE, text);
}

// Building a std::string from a null pointer is undefined, so optional texts pass through here and
// become empty.
const char* Or(const char* text) { return text ? text : ""; }

std::string Money(const BalType& amount) {
  char buffer[kMoneyTextSize] = {};
  return Money2Str(buffer, amount, 0);
}

}  // namespace

SerializeToXML::~SerializeToXML() = default;

void ResetSnapshotNames() { Counters().clear(); }

// The first "olb_init" finds no counter, stores one at 0 and gives olb_init_0; the second raises
// it to 1 and gives olb_init_1. The caller owns the returned text.
std::unique_ptr<char[]> SerializeToXML::MakeUniqueName(const char* name) {
  std::string base = Or(name);
  std::string made;
  bool found = false;
  for (ElementNameCount& c : Counters()) {
    // A counter that has reached 1000 is passed over but stays in the list. A new one for the same
    // name is then added at 0, so suffixes repeat from there.
    if (c.name != base || c.count >= kMaxNameCount) continue;
    made = base + "_" + std::to_string(++c.count);
    found = true;
    break;
  }
  if (!found) {
    made = base + "_0";
    Counters().push_back({base, 0});
  }
  auto out = std::make_unique<char[]>(made.size() + 1);
  std::memcpy(out.get(), made.c_str(), made.size() + 1);
  return out;
}

// The same prefix goes to the prolog and the body and is freed only after both have run. Derived
// classes supply the body.
void SerializeToXML::Serialize(const char* name, const char* stylesheet, const CAccnt* account) {
  std::unique_ptr<char[]> prefix = MakeUniqueName(name);
  if (!prefix) return;
  SerializeProlog(prefix.get(), stylesheet, account);
  SerializeBody(prefix.get(), account);
}

void SerializeToXML::SerializeProlog(const char* prefix, const char* stylesheet,
                                     const CAccnt* /*account*/) {
  Piece(std::string("<?xml version='1.0'  ?>  <?xml-stylesheet type='text/xsl' href='") +
        Or(stylesheet) + "' ?><!-- " + Or(prefix) + " -->");
}

// Values are written as given, so text that may hold reserved characters must be escaped by the
// caller, as SerializeBody does for the payee.
void SerializeToXML::SerializeElement(const char* prefix, const char* name, const char* value,
                                      const char* attrName, const char* attrValue) {
  Piece(std::string("<") + Or(prefix) + ":" + Or(name) + " " + Or(attrName) + "='" + Or(attrValue) +
        "'>" + Or(value) + "</" + Or(prefix) + ":" + Or(name) + ">");
}

void SerializeToXML::SerializeElement(const char* prefix, const char* name, const char* value) {
  Piece(std::string("<") + Or(prefix) + ":" + Or(name) + ">" + Or(value) + "</" + Or(prefix) + ":" +
        Or(name) + ">");
}

// Leaves the element open: the caller must close it with EndElement, using the same prefix and
// name, after writing its children.
void SerializeToXML::BeginElement(const char* prefix, const char* name, const char* attrName,
                                  const char* attrValue) {
  Piece(std::string("<") + Or(prefix) + ":" + Or(name) + " " + Or(attrName) + "='" + Or(attrValue) +
        "'>");
}

void SerializeToXML::BeginElement(const char* prefix, const char* name) {
  Piece(std::string("<") + Or(prefix) + ":" + Or(name) + ">");
}

void SerializeToXML::EndElement(const char* prefix, const char* name) {
  Piece(std::string("</") + Or(prefix) + ":" + Or(name) + ">");
}

DownloadedTxnToXML::~DownloadedTxnToXML() = default;

void DownloadedTxnToXML::SerializeBody(const char* prefix, const CAccnt* /*account*/) {
  const MatchingGlobals::CurrentWindow* current = Matching().current.get();
  // Without a current window the snapshot consists of its prolog alone.
  if (!current || !current->data) return;
  // Each tag carries the snapshot's prefix, which XML namespaces require to be declared. The root
  // element does so for all its children, for example as xmlns:olb_init_0.
  std::string xmlns = std::string("xmlns:") + Or(prefix);
  BeginElement(prefix, "OLBTxns", xmlns.c_str(), "lx/online/");
  for (const OnlineStmtTxTag& row : current->data->rows) {
    BeginElement(prefix, "OLBTxn");
    SerializeElement(prefix, "status", StatusText(row).c_str());
    char date[32] = {};
    SerializeElement(prefix, "date", DateToString(date, row.TransDate, 2));
    std::unique_ptr<char[]> payee = XmlEscape(row.Payee);
    // The lookup takes the payee as downloaded, not the escaped copy: a payee such as "A & B"
    // reads differently once escaped and would not match its alias.
    if (OnlineBanking::Alias::Exists(Util::TString(row.Payee)))
      SerializeElement(prefix, "payee", payee.get(), "alias", "true");
    else
      SerializeElement(prefix, "payee", payee.get());
    // The sign picks the element: an amount of -25.00 leaves the deposit empty and gives a payment
    // of 25.00, without the sign. A zero amount leaves both empty.
    SerializeElement(prefix, "deposit", row.Amount > BalType() ? Money(row.Amount).c_str() : "");
    SerializeElement(prefix, "payment",
                     row.Amount < BalType() ? Money(BalNegate(row.Amount)).c_str() : "");
    EndElement(prefix, "OLBTxn");
  }
  EndElement(prefix, "OLBTxns");
}

// The host's XML builder escapes as the snapshot needs (a control character, which XML cannot
// hold, becomes '?').
std::unique_ptr<char[]> XmlEscape(const char* text) {
  // The conversion rewrites its string in place, so it works on a copy and the caller's text stays
  // unchanged.
  Util::TString escaped(Or(text));
  CLXXMLBuilder::ConvertReservedChars(escaped);
  // Measured after the conversion, because escaping lengthens the text: "A & B" grows from five
  // characters to nine and needs ten bytes with its terminator.
  size_t size = std::strlen(escaped.c_str()) + 1;
  auto result = std::make_unique<char[]>(size);
  std::memcpy(result.get(), escaped.c_str(), size);
  return result;
}

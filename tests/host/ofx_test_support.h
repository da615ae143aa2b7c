// Helpers shared by the OFX reader's tests: sample paths, reading a file whole, and a text
// form of everything a statement carries, so two reads can be compared in one assertion.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "olengine/ofx/ofx_reader.h"

namespace OfxTest {

// Renders parsed OFX data as text through overloads of Describe: the one for a whole read result
// calls the one for a statement, which calls those for dates and accounts. Unset dates and absent
// accounts print as a dash, so they differ from ones that are present with empty fields.
// Comparisons made on these strings cannot notice a field that is not printed here.
inline std::string SamplePath(const std::string& name) {
  return std::string(LX_TEST_DATA_DIR) + "/ofx/" + name;
}

// Binary mode keeps carriage returns and line feeds as they are on disk. A file that cannot be
// opened yields an empty string, the same as an empty file.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Describe(const Ofx::DateTime& d) {
  return d.IsSet() ? Ofx::FormatDateTime(d) : "-";
}

inline std::string Describe(const Ofx::Account& a) {
  if (!a.present) return "-";
  return a.bankId + "/" + a.branchId + "/" + a.acctId + "/" + a.acctType + "/" + a.acctKey;
}

inline std::string Describe(const Ofx::Statement& s) {
  std::ostringstream o;
  // Any kind other than kBank prints as CC. An absent balance prints a dash while a present one
  // prints its amount, so a missing balance never looks like a zero one.
  o << (s.kind == Ofx::StatementKind::kBank ? "BANK" : "CC") << " #" << s.number
    << " trnuid=" << s.trnUid << " status=" << s.status.code << s.status.severity
    << " cur=" << s.curDef << " acct=" << Describe(s.account) << " " << Describe(s.dtStart) << ".."
    << Describe(s.dtEnd)
    << " ledger=" << (s.ledgerBalance.present ? s.ledgerBalance.amount.ToText() : "-") << "@"
    << Describe(s.ledgerBalance.asOf)
    << " avail=" << (s.availableBalance.present ? s.availableBalance.amount.ToText() : "-")
    << " mktg=" << s.mktgInfo << "\n";
  for (const Ofx::Transaction& t : s.transactions) {
    // The type is printed both as text and as its enum number, so a change in the mapping shows
    // even when the text stays the same.
    o << "  " << t.number << " " << t.trnTypeText << "/" << static_cast<int>(t.trnType) << " "
      << Describe(t.dtPosted) << " " << Describe(t.dtUser) << " " << Describe(t.dtAvail) << " "
      << t.amount.ToText() << " fitid=" << t.fitId << " name=" << t.name << " memo=" << t.memo
      << " check=" << t.checkNum << " ref=" << t.refNum << " sic=" << t.sic
      << " payee=" << t.payee.name << " to=" << Describe(t.accountTo)
      << " cur=" << t.currency.symbol << "\n";
  }
  return o.str();
}

inline std::string Describe(const Ofx::ReadResult& r) {
  std::ostringstream o;
  o << "status=" << static_cast<int>(r.status) << " version=" << r.header.version << "\n";
  for (const Ofx::SignOnResponse& s : r.signOns) {
    o << "SONRS " << s.status.code << " " << Describe(s.dtServer) << " " << s.fiOrg << "\n";
  }
  for (const Ofx::Statement& s : r.statements) o << Describe(s);
  for (const Ofx::Issue& i : r.issues) {
    o << (i.severity == Ofx::Severity::kError ? "E " : "W ") << static_cast<int>(i.kind) << " "
      << i.element << " x" << i.count << ": " << i.message << "\n";
  }
  return o.str();
}

// The issues of one kind.
inline std::vector<Ofx::Issue> IssuesOf(const Ofx::ReadResult& r, Ofx::IssueKind kind) {
  std::vector<Ofx::Issue> found;
  for (const Ofx::Issue& i : r.issues) {
    if (i.kind == kind) found.push_back(i);
  }
  return found;
}

}  // namespace OfxTest

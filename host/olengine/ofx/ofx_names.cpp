// Name tables of the OFX standard's aggregates and sensitive elements.
#include "olengine/ofx/ofx_names.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>

namespace Ofx {
namespace {

// Sorted, for binary search. Banking, credit card, sign-on, sign-up, profile, transfers,
// bill pay, mail and the common investment aggregates.
constexpr std::string_view kAggregates[] = {
    "ACCTINFO",
    "ACCTINFORQ",
    "ACCTINFORS",
    "ACCTINFOTRNRQ",
    "ACCTINFOTRNRS",
    "ACCTRQ",
    "ACCTRS",
    "ACCTSYNCRQ",
    "ACCTSYNCRS",
    "ACCTTRNRQ",
    "ACCTTRNRS",
    "AVAILBAL",
    "BAL",
    "BALLIST",
    "BANKACCTFROM",
    "BANKACCTINFO",
    "BANKACCTTO",
    "BANKMAILRQ",
    "BANKMAILRS",
    "BANKMAILSYNCRQ",
    "BANKMAILSYNCRS",
    "BANKMAILTRNRQ",
    "BANKMAILTRNRS",
    "BANKMSGSET",
    "BANKMSGSETV1",
    "BANKMSGSRQV1",
    "BANKMSGSRSV1",
    "BANKTRANLIST",
    "BANKTRANLISTP",
    "BILLPAYMSGSET",
    "BILLPAYMSGSETV1",
    "BILLPAYMSGSRQV1",
    "BILLPAYMSGSRSV1",
    "BPACCTINFO",
    "BUYMF",
    "BUYSTOCK",
    "CCACCTFROM",
    "CCACCTINFO",
    "CCACCTTO",
    "CCCLOSING",
    "CCSTMTENDRQ",
    "CCSTMTENDRS",
    "CCSTMTENDTRNRQ",
    "CCSTMTENDTRNRS",
    "CCSTMTRQ",
    "CCSTMTRS",
    "CCSTMTTRNRQ",
    "CCSTMTTRNRS",
    "CHALLENGERQ",
    "CHALLENGERS",
    "CHALLENGETRNRQ",
    "CHALLENGETRNRS",
    "CHGUSERINFORQ",
    "CHGUSERINFORS",
    "CLOSING",
    "CONTRIBINFO",
    "CREDITCARDMSGSET",
    "CREDITCARDMSGSETV1",
    "CREDITCARDMSGSRQV1",
    "CREDITCARDMSGSRSV1",
    "CURRENCY",
    "EMAILMSGSET",
    "EMAILMSGSETV1",
    "EMAILMSGSRQV1",
    "EMAILMSGSRSV1",
    "ENROLLRQ",
    "ENROLLRS",
    "ENROLLTRNRQ",
    "ENROLLTRNRS",
    "EXTBANKDESC",
    "FI",
    "FIPROFILE",
    "FITRANLIST",
    "GETMIMERQ",
    "GETMIMERS",
    "GETMIMETRNRQ",
    "GETMIMETRNRS",
    "IMAGEDATA",
    "INCBAL",
    "INCOME",
    "INTRARQ",
    "INTRARS",
    "INTRASYNCRQ",
    "INTRASYNCRS",
    "INTRATRNRQ",
    "INTRATRNRS",
    "INVACCTFROM",
    "INVACCTINFO",
    "INVBAL",
    "INVBANKTRAN",
    "INVBUY",
    "INVPOSLIST",
    "INVSELL",
    "INVSTMTMSGSET",
    "INVSTMTMSGSETV1",
    "INVSTMTMSGSRQV1",
    "INVSTMTMSGSRSV1",
    "INVSTMTRQ",
    "INVSTMTRS",
    "INVSTMTTRNRQ",
    "INVSTMTTRNRS",
    "INVTRAN",
    "INVTRANLIST",
    "MAIL",
    "MAILRQ",
    "MAILRS",
    "MAILSYNCRQ",
    "MAILSYNCRS",
    "MAILTRNRQ",
    "MAILTRNRS",
    "MFACHALLENGE",
    "MFACHALLENGEA",
    "MFACHALLENGERQ",
    "MFACHALLENGERS",
    "MFACHALLENGETRNRQ",
    "MFACHALLENGETRNRS",
    "MSGSETCORE",
    "MSGSETLIST",
    "OFX",
    "ORIGCURRENCY",
    "PAYEE",
    "PINCHRQ",
    "PINCHRS",
    "PINCHTRNRQ",
    "PINCHTRNRS",
    "POSSTOCK",
    "PROFMSGSET",
    "PROFMSGSETV1",
    "PROFMSGSRQV1",
    "PROFMSGSRSV1",
    "PROFRQ",
    "PROFRS",
    "PROFTRNRQ",
    "PROFTRNRS",
    "SECID",
    "SECLIST",
    "SECLISTMSGSRQV1",
    "SECLISTMSGSRSV1",
    "SIGNONINFO",
    "SIGNONINFOLIST",
    "SIGNONMSGSET",
    "SIGNONMSGSETV1",
    "SIGNONMSGSRQV1",
    "SIGNONMSGSRSV1",
    "SIGNUPMSGSET",
    "SIGNUPMSGSETV1",
    "SIGNUPMSGSRQV1",
    "SIGNUPMSGSRSV1",
    "SONRQ",
    "SONRS",
    "STATUS",
    "STMTENDRQ",
    "STMTENDRS",
    "STMTENDTRNRQ",
    "STMTENDTRNRS",
    "STMTRQ",
    "STMTRS",
    "STMTTRN",
    "STMTTRNP",
    "STMTTRNRQ",
    "STMTTRNRS",
    "SVCADD",
    "SVCCHG",
    "SVCDEL",
    "XFERINFO",
};

// The lookup scans this list from end to end, so its order carries no meaning and nothing checks
// it, unlike the table above.
constexpr std::string_view kSecrets[] = {
    "ACCESSTOKEN", "AUTHTOKEN", "MFAPHRASEA", "NEWUSERPASS", "SESSCOOKIE", "USERKEY", "USERPASS",
};

// Compared byte by byte, so BANKTRANLIST must stand before BANKTRANLISTP; a name added out of
// order stops the build. Adding a name also changes the reader: an element of that name left
// without an end tag can count as cut short, where an unknown one hands its children to its
// parent.
static_assert(std::is_sorted(std::begin(kAggregates), std::end(kAggregates)));

// stem followed by "V" and a version number, as in BANKMSGSRSV1.
bool EndsWithVersion(std::string_view name, std::string_view stem) {
  // BANKMSGSRSV1 with stem MSGSRS gives at = 4 and pos = 10, where the 'V' stands. A match at 0 is
  // refused because a bare MSGSRSV1 names no set.
  size_t at = name.rfind(stem);
  if (at == std::string_view::npos || at == 0) return false;
  size_t pos = at + stem.size();
  // The length test comes first: it keeps name[pos] in range and demands at least one character
  // after the 'V'.
  if (pos + 2 > name.size() || name[pos] != 'V') return false;
  // Digits must run to the end of the name: V1 and V10 pass, V1A does not.
  for (size_t i = pos + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

}  // namespace

bool IsKnownAggregate(std::string_view name) {
  // Asked of nearly every element read, mostly of leaves: the lengths of the table's names by
  // their first and last character answer most at once, a hash the rest.
  struct Known {
    // The set holds views of the table's literals, which live as long as the program, so no text
    // is copied.
    Known() : names(std::begin(kAggregates), std::end(kAggregates)) {
      for (std::string_view n : kAggregates) lengths[Slot(n)] |= Bit(n);
    }
    // Needs a non-empty name, as front() and back() do. For OFX: 79 * 31 + 88 = 2537, and 2537 &
    // 1023 = 489. The mask and the size of lengths belong together.
    static size_t Slot(std::string_view n) {
      return (static_cast<unsigned char>(n.front()) * 31u + static_cast<unsigned char>(n.back())) &
             1023u;
    }
    // Lengths of 31 and more share the top bit, since a shift by 32 would be undefined. OFX sets
    // bit 3.
    static uint32_t Bit(std::string_view n) { return 1u << (n.size() < 31 ? n.size() : 31); }
    std::unordered_set<std::string_view> names;
    uint32_t lengths[1024] = {};
  };
  // Built once, on the first call, and only read afterwards.
  static const Known kKnown;
  // The empty test must precede Slot. A clear bit proves absence, because the table's own names
  // set the bits: MEMO falls in slot 418, while MAIL, the only four-letter aggregate, set its bit
  // in slot 415.
  if (name.empty() || !(kKnown.lengths[Known::Slot(name)] & Known::Bit(name))) return false;
  // A set bit proves nothing yet: OAX shares first letter, last letter and length with OFX, and
  // only the set tells them apart.
  return kKnown.names.count(name) != 0;
}

// Judged by the name's shape, not by the table, so a set the table lacks is still opened under OFX
// and its children captured. BANKMSGSETV1 fails, having neither stem.
bool IsMessageSet(std::string_view name) {
  return EndsWithVersion(name, "MSGSRS") || EndsWithVersion(name, "MSGSRQ");
}

bool IsSecretElement(std::string_view name) {
  return std::find(std::begin(kSecrets), std::end(kSecrets), name) != std::end(kSecrets);
}

bool IsAccountNumberElement(std::string_view name) { return name == "ACCTID" || name == "ACCTKEY"; }

}  // namespace Ofx

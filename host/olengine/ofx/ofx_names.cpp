// Name tables of the OFX standard's aggregates and sensitive elements.
#include "olengine/ofx/ofx_names.h"

#include <algorithm>
#include <iterator>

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

constexpr std::string_view kSecrets[] = {
    "ACCESSTOKEN", "AUTHTOKEN", "MFAPHRASEA", "NEWUSERPASS", "SESSCOOKIE", "USERKEY", "USERPASS",
};

static_assert(std::is_sorted(std::begin(kAggregates), std::end(kAggregates)));

// stem followed by "V" and a version number, as in BANKMSGSRSV1.
bool EndsWithVersion(std::string_view name, std::string_view stem) {
  size_t at = name.rfind(stem);
  if (at == std::string_view::npos || at == 0) return false;
  size_t pos = at + stem.size();
  if (pos + 2 > name.size() || name[pos] != 'V') return false;
  for (size_t i = pos + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

}  // namespace

bool IsKnownAggregate(std::string_view name) {
  return std::binary_search(std::begin(kAggregates), std::end(kAggregates), name);
}

bool IsMessageSet(std::string_view name) {
  return EndsWithVersion(name, "MSGSRS") || EndsWithVersion(name, "MSGSRQ");
}

bool IsSecretElement(std::string_view name) {
  return std::find(std::begin(kSecrets), std::end(kSecrets), name) != std::end(kSecrets);
}

bool IsAccountNumberElement(std::string_view name) { return name == "ACCTID" || name == "ACCTKEY"; }

}  // namespace Ofx

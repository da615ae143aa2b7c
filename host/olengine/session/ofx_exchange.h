// The OFX documents of a session: the requests the engine writes for a bank's server (SGML
// 1.0.2, which most banks speak) and the answers it reads, from a server or from a file, in
// whatever form a bank writes them (1.x SGML or 2.x XML, any line ends, saved HTTP headers).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/olengine/acct_info.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/preflib.h"

#include "olengine/ofx/ofx_element.h"
#include "olengine/ofx/ofx_reader.h"

namespace OlSession {

// The sign-on of a request. User ID and PIN are host text (Windows-1252).
struct SignOn {
  std::string userId;
  SecretText password;
  SecretText newPassword;  // a PIN change goes with the request when set
  std::string fiOrg;
  std::string fiId;
  std::string appId;
  std::string appVer;
};

// The user ID and PIN of a request for a bank's profile, as the standard names them.
extern const char* const kAnonymousUser;

// One request of a document: the aggregate (STMTTRNRQ ...) in its message set.
struct RequestPart {
  std::string messageSet;  // "BANKMSGSRQV1"
  Ofx::Element aggregate;
  std::string trnUid;
};

// A fresh transaction id: 32 hexadecimal digits of random bytes.
std::string NewTrnUid();
// An OFX date-time of the host's clock value, in GMT.
std::string OfxTime(int64_t seconds);
std::string OfxDate(int64_t seconds);

// The account as a request names it: BANKACCTFROM (or the name given, BANKACCTTO) with
// routing number, account number and type, or CCACCTFROM / CCACCTTO for a card. False for an
// account of a type no request names.
bool AccountAggregate(const char* bankName, const char* cardName, const EBAcctSetupItem& account,
                      Ofx::Element& out);

// The statement request of an online account from the start date on; false when the
// account's type has no statement request.
bool StatementRequest(const EBAcctSetupItem& account, int64_t start, RequestPart& part);
RequestPart AccountInfoRequest();
RequestPart ProfileRequest();
// The document: the sign-on (and a PIN change when asked) and the parts, message sets in the
// standard's order.
std::string WriteRequest(const SignOn& signOn, const std::vector<RequestPart>& parts,
                         std::string* pinChangeTrnUid);

// An answer as the engine reads it. Nothing of an answer that is cut short or damaged is
// used: its outcome says so and the rest is empty.
struct Response {
  enum class Outcome { kRead, kNotOfx, kUnreadable, kDamaged };
  struct Aggregate {
    std::string messageSet;
    Ofx::Element tree;  // a statement's tree comes without its transactions
    std::string trnUid;
    Ofx::Status status;
  };
  Outcome outcome = Outcome::kNotOfx;
  std::string problem;  // what was wrong, for the user
  bool hasSignOn = false;
  Ofx::SignOnResponse signOn;
  std::vector<Ofx::Statement> statements;
  std::vector<Aggregate> aggregates;  // every aggregate but SONRS, in document order
  // What the file left open and was read as closed by an outer end tag, for the summary.
  std::vector<std::string> leftOpen;
};

// Without requireEnd an answer that stops after its last whole aggregate, before </OFX>, is
// taken: a server's answer arrives whole or the exchange fails, a file may be cut anywhere.
Response ReadResponse(std::string_view data, bool requireEnd = true);
// Takes a statement file's transactions as they are read (the statement store does).
class TransactionTaker {
 public:
  // A transaction of statement `number` (host text); `head` is the statement as far as it is
  // read, without transactions. True when it was taken.
  virtual bool Take(int number, OEMessageSetRs& head, const OEBankStatementTx& tx) = 0;
  // The statement was read whole and came with its wrapper's status.
  virtual void Close(int number, const Ofx::Status& status) = 0;
  // The input is read: a statement still being taken was refused.
  virtual void Read() = 0;

 protected:
  ~TransactionTaker() = default;
};

// The file of that path (host text; backslashes and case as the host finds files). With a
// taker, each statement's transactions go to it as they are read where it takes them: the
// statements then come without them (counted in `taken`).
Response ReadResponseFile(const char* path, TransactionTaker* taker = nullptr);

// A statement as the engine hands it to the host: texts in host text. The statement's
// transactions are moved out, not copied (it is left without any); the rest stays.
OEMessageSetRs ToMessageSet(Ofx::Statement& statement, const std::string& messageSet);
// An aggregate without statement data, by its name.
OEMessageSetRs ToOtherSet(const Response::Aggregate& aggregate);
// The accounts of an ACCTINFORS, one set each (aggregate "ACCTINFO").
std::vector<OEMessageSetRs> AccountsOf(const Ofx::Element& acctInfoTrnRs);
// The same answer as the setup reads it: each ACCTINFO with its bank, bill-pay and
// credit-card services (investment accounts are not offered).
std::unique_ptr<OlAccountInfo> AccountInfoOf(const Ofx::Element& acctInfoTrnRs);

}  // namespace OlSession

// A bank's OFX server on the loopback interface, for tests of the engine's sessions: TLS with
// a test CA made at start, HTTP/1.1 POSTs of OFX, answers built from the canned responses in
// tests/data/ofxserver. It runs on its own thread, one connection at a time. It also records
// every connection and request with all its header lines, and answers any method on a path
// given a fixed answer (SetAnswer), so that it serves web-service and file tests too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/host_fixture.h"

namespace Ofx {
class Element;
}  // namespace Ofx

namespace LxTest {

class OfxServer {
 public:
  enum class Fault {
    kNone,
    kMustChangePassword,    // sign-on status 15000 until a request changes the PIN
    kCutResponse,           // the connection closes halfway through the answer
    kHttp500,               // "500 Internal Server Error" and no OFX
    kRedirect,              // "302 Found" to another path of this server
    kUntrustedCertificate,  // a certificate of a CA the tests never trust
    kWrongHostCertificate,  // a certificate of the test CA, but for another host name
    kDropAfterRequest,      // the request is read and acted on, then the connection drops
    kRefusePinChange,       // a PIN change is refused in the bank's words; the rest is served
    kPinLocked,             // sign-on status 15502 (the PIN is locked) to every sign-on
  };

  // The OFX aggregates of a request or a canned answer, each under the message set it came in
  // ("SIGNONMSGSRQV1" / SONRQ, "BANKMSGSRQV1" / STMTTRNRQ ...); the server's own.
  struct Aggregates;

  // One request as received: the HTTP parts and the OFX aggregates.
  struct Request {
    std::string method;
    std::string path;  // the request target as sent, with its query
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
    // The value of the first header of the name (ignoring case); empty when there is none.
    std::string Header(std::string_view name) const;
    std::string body;
    bool xml = false;
    int version = 0;
    std::shared_ptr<const Aggregates> aggregates;
    // The text at path inside the first aggregate of that name, e.g. ("SONRQ", "APPID");
    // empty when there is none.
    std::string Field(std::string_view aggregate, std::string_view at) const;
    size_t Count(std::string_view aggregate) const;
  };

  // Starts listening on 127.0.0.1 at a free port; Started() tells whether it could.
  OfxServer();
  ~OfxServer();
  OfxServer(const OfxServer&) = delete;
  OfxServer& operator=(const OfxServer&) = delete;

  bool Started() const { return m_listenFd >= 0; }
  int Port() const { return m_port; }
  std::string Url(const std::string& path = "/ofx") const;
  // The test CA: as a PEM file and as DER, for a root list or AddRoot.
  const std::string& CaFile() const { return m_caFile; }
  const std::string& CaDer() const { return m_caDer; }

  // The sign-on the server accepts; until set, any user and password are accepted.
  // Anonymous sign-ons are accepted for profile requests alone, as banks do.
  void ExpectSignOn(std::string userId, std::string password);
  std::string Password() const;  // the accepted one, after a PIN change
  void SetFault(Fault fault);
  // How long the server waits before it answers.
  void SetDelay(std::chrono::milliseconds delay);
  void SetContentType(std::string type);
  // Answers requests of one kind (STMTTRNRQ, CCSTMTTRNRQ, ACCTINFOTRNRQ, PROFTRNRQ ...) from
  // another canned file: a name in tests/data/ofxserver or a full path.
  void SetResponseFile(const std::string& requestAggregate, const std::string& file);

  // Answers every request whose path (without its query) is path with this answer, whatever
  // its method and body.
  void SetAnswer(const std::string& path, int status, std::string contentType, std::string body);

  // How the server answers payments, their changes, cancellations and inquiries (PMTTRNRQ,
  // PMTMODTRNRQ, PMTCANCTRNRQ, PMTINQTRNRQ), transfers (INTRATRNRQ) and messages (MAILTRNRQ,
  // PMTMAILTRNRQ). By default each is accepted: a payment gets a server id, a check number and
  // WILLPROCESSON its due date, a transfer its due date as projected posting date. A request
  // whose TRNUID the server answered before gets that answer again, as the standard asks.
  struct InstructionAnswer {
    int code = 0;         // a refusal's STATUS code (severity ERROR)
    std::string message;  // the refusal's MESSAGE
    // A payee change: the bank's payee id, standard name and days to pay (EXTDPAYEE).
    std::string payeeId;
    std::string payeeName;
    int daysToPay = -1;
    std::string payeeListId;
    std::string checkNumber;  // empty: one of the server's own
    std::string processingCode = "WILLPROCESSON";
    std::string processingDate;  // empty: the request's DTDUE
    bool posted = false;         // a transfer: DTPOSTED instead of DTXFERPRJ
    // A message: the bank's reply, written into its answer's MAIL in place of the text sent
    // back (empty: the message comes back as sent).
    std::string mailReply;
  };
  void SetInstructionAnswer(const std::string& requestAggregate, InstructionAnswer answer);
  // Payees (PAYEETRNRQ, PAYEEMODTRNRQ, PAYEEDELTRNRQ) are answered the same way: an addition
  // gets a payee-list id (payeeListId, else one of the server's own) and the bank's payee id
  // (payeeId, else its own). The bank's payee list (PAYEESYNCRQ) holds the changes the bank
  // made itself, in order; its token is their count, so a client gets each change once.
  struct PayeeChange {
    enum class Kind { kAdded, kModified, kDeleted };
    Kind kind = Kind::kModified;
    std::string listId;
    std::string name;
    std::string addr1;
    std::string city;
    std::string state;
    std::string postalCode;
    std::string phone;
    std::string account;
  };
  // A message the bank has for the user: each mail synchronisation gives those after its token
  // (the token is the count given so far).
  struct BankMail {
    std::string from;
    std::string subject;
    std::string text;
  };
  void AddBankMail(BankMail mail);
  void AddPayeeChange(PayeeChange change);

  std::vector<Request> Requests() const;
  size_t RequestCount() const;
  // TCP connections accepted, whether or not a request came over them.
  size_t ConnectionCount() const;
  // The transaction ids of requests that came again: each answered as the first time, as a
  // bank answers a repeat without acting on it twice.
  std::vector<std::string> Repeats() const;
  // Waits until the server has read count requests; false when the time ran out.
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;

  struct Identity;  // a key and certificate the server can present

 private:
  struct Answer {
    Answer(int code, std::string why, std::string type, std::string text, std::string to = {})
        : status(code),
          reason(std::move(why)),
          contentType(std::move(type)),
          body(std::move(text)),
          location(std::move(to)) {}
    int status;
    std::string reason;
    std::string contentType;
    std::string body;
    std::string location;
  };
  void Run();
  void Serve(int fd);
  Answer Respond(Request& request);
  Ofx::Element AnswerInstruction(const Ofx::Element& request);
  Ofx::Element AnswerPayeeList(const Ofx::Element& request);
  Ofx::Element AnswerMailSync(const Ofx::Element& request);
  const Aggregates& Canned(const std::string& file);
  bool WaitDelay();

  TempDir m_dir;
  std::string m_caFile;
  std::string m_caDer;
  std::unique_ptr<Identity> m_trusted;
  std::unique_ptr<Identity> m_untrusted;
  std::unique_ptr<Identity> m_wrongHost;
  int m_listenFd = -1;
  int m_port = 0;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  Fault m_fault = Fault::kNone;
  std::chrono::milliseconds m_delay{0};
  std::string m_userId;
  std::string m_password;
  std::string m_contentType = "application/x-ofx";
  std::map<std::string, std::string> m_files;
  std::map<std::string, Answer> m_answers;
  std::vector<Request> m_requests;
  size_t m_connections = 0;
  std::map<std::string, std::string> m_answered;  // transaction id -> its answer (XML form)
  std::vector<std::string> m_repeats;
  std::map<std::string, std::shared_ptr<const Aggregates>> m_canned;  // the server thread's own
  std::map<std::string, InstructionAnswer> m_instructionAnswers;
  std::vector<PayeeChange> m_payeeChanges;
  std::vector<BankMail> m_mail;
  int m_serverIds = 0;

  std::thread m_thread;
};

}  // namespace LxTest

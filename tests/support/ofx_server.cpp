// The loopback OFX server: certificates made with OpenSSL at start, one TLS connection at a
// time on the server's own thread, answers put together from canned responses with the
// request's transaction ids, accounts and date windows.
#include "support/ofx_server.h"

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "olengine/ofx/ofx_element.h"
#include "olengine/ofx/ofx_reader.h"
#include "olengine/ofx/ofx_writer.h"

namespace LxTest {
namespace {

template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using ContextPtr = std::unique_ptr<SSL_CTX, Deleter<SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Deleter<SSL_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;

constexpr size_t kMaxHeaderSize = 64 * 1024;
constexpr size_t kMaxBodySize = 16 << 20;

KeyPtr NewKey() { return KeyPtr(EVP_EC_gen("P-256")); }

bool AddExtension(X509* cert, X509V3_CTX* context, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
  if (!extension) return false;
  // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
  bool ok = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return ok;
}

// A CA certificate when altNames is null, else a server certificate for those names; signed
// by the issuer, or by itself when there is none.
CertPtr MakeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                        const char* altNames) {
  // Both CAs carry the same name, so serials must differ to tell their certificates apart. The
  // start value comes from the clock, shifted by 8 bits: processes started one second apart begin
  // 256 apart, while one server object takes five serials.
  static long serial = static_cast<long>(std::time(nullptr) & 0xffffff) << 8;
  CertPtr cert(X509_new());
  if (!cert) return nullptr;
  X509* x = cert.get();
  // Validity runs from an hour ago, which tolerates a small clock difference, to seven days ahead.
  // The public key must be set before the extensions, as the key identifier is a hash of it.
  bool ok = X509_set_version(x, X509_VERSION_3) == 1 &&
            ASN1_INTEGER_set(X509_get_serialNumber(x), ++serial) == 1 &&
            X509_gmtime_adj(X509_getm_notBefore(x), -3600) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(x), 7 * 86400L) != nullptr &&
            X509_set_pubkey(x, key) == 1;
  X509_NAME* name = X509_get_subject_name(x);
  ok = ok &&
       X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                  reinterpret_cast<const unsigned char*>("Lorvanix Tests"), -1, -1,
                                  0) == 1 &&
       X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                  reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                  0) == 1 &&
       X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name) == 1;
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // A self-signed certificate is its own issuer here, so that the authority key identifier has a
  // certificate to read from.
  X509V3_set_ctx(&context, issuer ? issuer : x, x, nullptr, nullptr, 0);
  bool ca = altNames == nullptr;
  // The order counts: the authority key identifier copies the issuer's subject key identifier,
  // which for a self-signed certificate is the one added just before it. Signing comes last
  // because it covers everything set so far.
  ok = ok &&
       AddExtension(x, &context, NID_basic_constraints,
                    ca ? "critical,CA:TRUE" : "critical,CA:FALSE") &&
       AddExtension(x, &context, NID_key_usage,
                    ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature") &&
       AddExtension(x, &context, NID_subject_key_identifier, "hash") &&
       AddExtension(x, &context, NID_authority_key_identifier, "keyid:always") &&
       (ca || (AddExtension(x, &context, NID_ext_key_usage, "serverAuth") &&
               AddExtension(x, &context, NID_subject_alt_name, altNames))) &&
       X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) > 0;
  // OpenSSL keeps its errors in a queue per thread; one left behind could be taken for the failure
  // of a later TLS call on this thread.
  ERR_clear_error();
  return ok ? std::move(cert) : nullptr;
}

bool WriteAll(SSL* ssl, const std::string& bytes) {
  size_t done = 0;
  // SSL_write may take part of the bytes, so the rest is offered again from done. An empty string
  // succeeds without a call.
  while (done < bytes.size()) {
    int n = SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for the negative values a
  // plain char can have; Upper does the same.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size test comes first, since the subtraction would wrap for a text shorter than the tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// XXXRQ → XXXRS, BANKMSGSRQV1 → BANKMSGSRSV1.
std::string ResponseName(std::string name) {
  // The last RQ is the one replaced; a name without it comes back unchanged.
  size_t at = name.rfind("RQ");
  if (at != std::string::npos) name.replace(at, 2, "RS");
  return name;
}

class Collector : public Ofx::Handler {
 public:
  void OnAggregate(std::string_view messageSet, const Ofx::Element& aggregate) override {
    // Both parts are copied, so the collected list does not depend on the reader or its buffer
    // after the call.
    aggregates.emplace_back(std::string(messageSet), aggregate);
  }
  std::vector<std::pair<std::string, Ofx::Element>> aggregates;
};

constexpr Ofx::ReaderOptions kWholeTrees{true, true, {}};

// What is put into a canned aggregate, by path below it ("STMTRS/BANKTRANLIST/DTSTART").
struct Edits {
  std::map<std::string, const Ofx::Element*> elements;
  std::map<std::string, std::string> texts;
  std::string serverUrl;  // every message set's URL in a profile
};

// The account of the request replaces the first of its place alone: an answer that holds
// more statements than were asked keeps the others' accounts.
Ofx::Element Rewrite(const Ofx::Element& e, const std::string& path, Edits& edits) {
  // A match replaces the whole subtree, and no edits are applied below it. The map holds pointers
  // into the request, which must outlive the rewrite; the element is copied before erase makes the
  // iterator invalid.
  if (auto it = edits.elements.find(path); it != edits.elements.end()) {
    Ofx::Element replaced = *it->second;
    edits.elements.erase(it);
    return replaced;
  }
  std::string text = e.Text();
  // Text edits are not used up: each element at the same path gets the text. They change elements
  // the canned answer has and add none, so a field absent there stays absent.
  if (auto it = edits.texts.find(path); it != edits.texts.end()) {
    text = it->second;
  } else if (!edits.serverUrl.empty() && EndsWith(path, "MSGSETCORE/URL")) {
    text = edits.serverUrl;
  }
  Ofx::Element out(e.Name(), text);
  // The root's own name is not part of a path: called with an empty path, a child is "STMTRS" and
  // its child "STMTRS/BANKACCTFROM", which is how the edits must be keyed.
  for (const Ofx::Element& child : e.Children())
    out.Add(Rewrite(child, path.empty() ? child.Name() : path + "/" + child.Name(), edits));
  return out;
}

Ofx::Element StatusElement(int code, const char* severity, const std::string& message) {
  Ofx::Element status("STATUS");
  status.Add("CODE", std::to_string(code));
  status.Add("SEVERITY", severity);
  if (!message.empty()) status.Add("MESSAGE", message);
  return status;
}

std::string ServerTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[40];
  // Gives UTC in the form 20260102030405.000[0:GMT], 25 characters; callers that need just a date
  // take the first eight, 20260102.
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S.000[0:GMT]", &tm);
  return text;
}

bool IsInstructionRequest(const std::string& name) {
  // The names here must match the branches of InstructionAnswerOf: one listed without a branch
  // would get a success status and no content.
  for (const char* kind :
       {"PMTTRNRQ", "PMTMODTRNRQ", "PMTCANCTRNRQ", "PMTINQTRNRQ", "INTRATRNRQ", "MAILTRNRQ",
        "PMTMAILTRNRQ", "PAYEETRNRQ", "PAYEEMODTRNRQ", "PAYEEDELTRNRQ"})
    if (name == kind) return true;
  return false;
}

// The answer aggregate of a payment, transfer or message request.
Ofx::Element InstructionAnswerOf(const Ofx::Element& request,
                                 const OfxServer::InstructionAnswer& how,
                                 const std::string& serverId) {
  Ofx::Element answer(ResponseName(request.Name()));
  answer.Add("TRNUID", request.TextAt("TRNUID"));
  // A refusal carries the transaction id and the status alone, without the inner response
  // aggregate.
  if (how.code != 0) {
    answer.Add(StatusElement(how.code, "ERROR", how.message));
    return answer;
  }
  answer.Add(StatusElement(0, "INFO", ""));
  const std::string& name = request.Name();
  // Adds the processing status; without a scripted date it repeats the due date handed in, as if
  // the payment were processed on the day asked for.
  auto processing = [&](Ofx::Element& rs, const std::string& due) {
    Ofx::Element& status = rs.Add("PMTPRCSTS");
    status.Add("PMTPRCCODE", how.processingCode);
    status.Add("DTPMTPRC", how.processingDate.empty() ? due : how.processingDate);
  };
  if (name == "PMTTRNRQ" || name == "PMTMODTRNRQ") {
    bool add = name == "PMTTRNRQ";
    const Ofx::Element* info = request.Find(add ? "PMTRQ/PMTINFO" : "PMTMODRQ/PMTINFO");
    Ofx::Element& rs = answer.Add(add ? "PMTRS" : "PMTMODRS");
    // A new payment gets the fresh server id, while a change repeats the id the client named, so
    // both answers speak of the same payment.
    rs.Add("SRVRTID", add ? serverId : request.TextAt("PMTMODRQ/SRVRTID"));
    if (add) {
      if (!how.payeeListId.empty()) rs.Add("PAYEELSTID", how.payeeListId);
      rs.Add("CURDEF", "USD");
    }
    if (info) rs.Add(*info);
    // The extended payee appears only when the test scripted an id or a name for it. A negative
    // daysToPay stands for "not set" and gives 4.
    if (add && (!how.payeeId.empty() || !how.payeeName.empty())) {
      Ofx::Element& payee = rs.Add("EXTDPAYEE");
      if (!how.payeeId.empty()) payee.Add("PAYEEID", how.payeeId);
      if (!how.payeeName.empty()) payee.Add("NAME", how.payeeName);
      payee.Add("DAYSTOPAY", std::to_string(how.daysToPay >= 0 ? how.daysToPay : 4));
    }
    // The default number is derived from the server id without its three letters: SRV00007 gives
    // check number 1000007, so payments get different numbers.
    if (add)
      rs.Add("CHECKNUM", how.checkNumber.empty() ? "10" + serverId.substr(3) : how.checkNumber);
    // Without payment details in the request the due date is empty, and the processing date is
    // then empty too unless one was scripted.
    processing(rs, info ? info->TextAt("DTDUE") : std::string());
  } else if (name == "PMTCANCTRNRQ") {
    answer.Add("PMTCANCRS").Add("SRVRTID", request.TextAt("PMTCANCRQ/SRVRTID"));
  } else if (name == "PMTINQTRNRQ") {
    Ofx::Element& rs = answer.Add("PMTINQRS");
    rs.Add("SRVRTID", request.TextAt("PMTINQRQ/SRVRTID"));
    Ofx::Element& status = rs.Add("PMTPRCSTS");
    status.Add("PMTPRCCODE", how.processingCode);
    // An inquiry request names no due date to fall back on, so today's date is used.
    status.Add("DTPMTPRC",
               how.processingDate.empty() ? ServerTime().substr(0, 8) : how.processingDate);
    if (!how.checkNumber.empty()) rs.Add("CHECKNUM", how.checkNumber);
  } else if (name == "INTRATRNRQ") {
    Ofx::Element& rs = answer.Add("INTRARS");
    rs.Add("CURDEF", "USD");
    rs.Add("SRVRTID", serverId);
    if (const Ofx::Element* info = request.Find("INTRARQ/XFERINFO")) rs.Add(*info);
    std::string due = request.TextAt("INTRARQ/XFERINFO/DTDUE");
    if (due.empty()) due = ServerTime().substr(0, 8);
    // The date's element name tells the client whether the transfer is done or only projected; the
    // value is the requested date, or today when the request has none.
    rs.Add(how.posted ? "DTPOSTED" : "DTXFERPRJ", due);
  } else if (name == "PAYEETRNRQ" || name == "PAYEEMODTRNRQ") {
    bool add = name == "PAYEETRNRQ";
    const Ofx::Element* rq = request.Child(add ? "PAYEERQ" : "PAYEEMODRQ");
    Ofx::Element& rs = answer.Add(add ? "PAYEERS" : "PAYEEMODRS");
    // A new payee gets a list id made from the server id, SRV00007 giving LST00007, unless one is
    // scripted; a change repeats the id it was sent for.
    rs.Add("PAYEELSTID",
           add ? (how.payeeListId.empty() ? "LST" + serverId.substr(3) : how.payeeListId)
               : request.TextAt("PAYEEMODRQ/PAYEELSTID"));
    // The conditional keeps a request without its inner aggregate from being followed through a
    // null pointer; such a request is answered without payee data.
    if (const Ofx::Element* payee = rq ? rq->Child("PAYEE") : nullptr) rs.Add(*payee);
    if (add) {
      Ofx::Element& extended = rs.Add("EXTDPAYEE");
      extended.Add("PAYEEID", how.payeeId.empty() ? "P" + serverId.substr(3) : how.payeeId);
      extended.Add("IDSCOPE", "USER");
      extended.Add("NAME",
                   how.payeeName.empty() ? request.TextAt("PAYEERQ/PAYEE/NAME") : how.payeeName);
      extended.Add("DAYSTOPAY", std::to_string(how.daysToPay >= 0 ? how.daysToPay : 4));
    }
    // A payee can have several account numbers, so each PAYACCT is copied, not just the first.
    if (rq)
      for (const Ofx::Element& field : rq->Children())
        if (field.Name() == "PAYACCT") rs.Add(field);
  } else if (name == "PAYEEDELTRNRQ") {
    answer.Add("PAYEEDELRS").Add("PAYEELSTID", request.TextAt("PAYEEDELRQ/PAYEELSTID"));
  } else if (name == "MAILTRNRQ" || name == "PMTMAILTRNRQ") {
    bool payment = name == "PMTMAILTRNRQ";
    Ofx::Element& rs = answer.Add(payment ? "PMTMAILRS" : "MAILRS");
    if (const Ofx::Element* mail = request.Find(payment ? "PMTMAILRQ/MAIL" : "MAILRQ/MAIL")) {
      // Built field by field to keep the request's order. The creation time always becomes the
      // server's; sender and text change only when a reply is scripted, otherwise the client gets
      // its own message back.
      Ofx::Element echoed("MAIL");
      for (const Ofx::Element& field : mail->Children()) {
        if (field.Name() == "DTCREATED") {
          echoed.Add(Ofx::Element("DTCREATED", ServerTime()));
        } else if (!how.mailReply.empty() && field.Name() == "FROM") {
          echoed.Add(Ofx::Element("FROM", "Payment Services"));
        } else if (!how.mailReply.empty() && field.Name() == "MSGBODY") {
          echoed.Add(Ofx::Element("MSGBODY", how.mailReply));
        } else {
          echoed.Add(field);
        }
      }
      rs.Add(std::move(echoed));
    }
    // The payment's server id is repeated only if the message was about a payment that had one; an
    // empty element is not sent.
    if (payment && !request.TextAt("PMTMAILRQ/SRVRTID").empty())
      rs.Add("SRVRTID", request.TextAt("PMTMAILRQ/SRVRTID"));
  }
  return answer;
}

}  // namespace

// What one TLS handshake presents. Three of them are made at start and live as long as the server,
// and Serve picks one by the fault in force.
struct OfxServer::Identity {
  KeyPtr key;
  CertPtr cert;
  ContextPtr context;
};

namespace {

std::unique_ptr<OfxServer::Identity> MakeIdentity(X509* ca, EVP_PKEY* caKey, const char* altNames) {
  auto id = std::make_unique<OfxServer::Identity>();
  id->key = NewKey();
  if (!id->key) return nullptr;
  // altNames must not be null here: MakeCertificate would then make a CA certificate instead of a
  // server's.
  id->cert = MakeCertificate("Lorvanix Test Server", id->key.get(), ca, caKey, altNames);
  id->context.reset(SSL_CTX_new(TLS_server_method()));
  if (!id->cert || !id->context) return nullptr;
  SSL_CTX* context = id->context.get();
  // The last check makes sure that key and certificate belong together, so a mismatch shows at
  // start and not as a failed handshake in some test.
  bool ok = SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
            SSL_CTX_use_certificate(context, id->cert.get()) == 1 &&
            SSL_CTX_use_PrivateKey(context, id->key.get()) == 1 &&
            SSL_CTX_check_private_key(context) == 1;
  ERR_clear_error();
  return ok ? std::move(id) : nullptr;
}

}  // namespace

// The aggregates of a document in their order, each with the name of its message set. Requests
// hold it through a shared pointer to const, so copies handed to tests share one parsed tree.
struct OfxServer::Aggregates {
  std::vector<std::pair<std::string, Ofx::Element>> items;
};

namespace {

const std::vector<std::pair<std::string, Ofx::Element>>& ItemsOf(
    const std::shared_ptr<const OfxServer::Aggregates>& aggregates) {
  // A request answered by a fixed answer is recorded before any parsing and has no aggregates; the
  // static empty list gives such requests a reference that stays valid.
  static const std::vector<std::pair<std::string, Ofx::Element>> kNone;
  return aggregates ? aggregates->items : kNone;
}

// The answer to one request aggregate: the canned one of its name with the request's ids,
// account and dates, or an error status when there is none.
Ofx::Element AnswerAggregate(const Ofx::Element& request, const OfxServer::Aggregates* cannedFile,
                             const std::string& url);

}  // namespace

std::string OfxServer::Request::Field(std::string_view aggregate, std::string_view at) const {
  for (const auto& [set, element] : ItemsOf(aggregates))
    if (element.Name() == aggregate) return at.empty() ? element.Text() : element.TextAt(at);
  return {};
}

std::string OfxServer::Request::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (Lower(key) == Lower(std::string(name))) return value;
  return {};
}

size_t OfxServer::Request::Count(std::string_view aggregate) const {
  const auto& items = ItemsOf(aggregates);
  return static_cast<size_t>(std::count_if(
      items.begin(), items.end(), [&](const auto& a) { return a.second.Name() == aggregate; }));
}

// Every early return comes before m_port, m_listenFd and m_thread are set, so a failed start
// leaves no thread to join.
OfxServer::OfxServer() {
  // A client that gives up mid-answer must not kill the test process with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  // Keyed by the request aggregate; SetResponseFile replaces or adds entries. An aggregate with no
  // file and no generated answer gets an error status.
  m_files = {{"STMTTRNRQ", "statement_sgml_102.ofx"},
             {"CCSTMTTRNRQ", "creditcard_xml_211.ofx"},
             {"ACCTINFOTRNRQ", "acctinfo_sgml_102.ofx"},
             {"PROFTRNRQ", "profile_xml_211.ofx"}};

  KeyPtr caKey = NewKey();
  CertPtr ca =
      caKey ? MakeCertificate("Lorvanix Test CA", caKey.get(), nullptr, nullptr, nullptr) : nullptr;
  // The second CA has the same name as the first but another key, and its certificate is not
  // written to the CA file. A client that compared names alone would accept it.
  KeyPtr rogueKey = NewKey();
  CertPtr rogue =
      rogueKey ? MakeCertificate("Lorvanix Test CA", rogueKey.get(), nullptr, nullptr, nullptr)
               : nullptr;
  if (!ca || !rogue) return;
  // Each bad identity has a single defect: the second is signed by the right CA for another host,
  // the third names the right host but comes from the other CA. A client's refusal can thus be
  // traced to one check.
  m_trusted = MakeIdentity(ca.get(), caKey.get(), "IP:127.0.0.1,DNS:localhost");
  m_wrongHost = MakeIdentity(ca.get(), caKey.get(), "DNS:other.invalid");
  m_untrusted = MakeIdentity(rogue.get(), rogueKey.get(), "IP:127.0.0.1,DNS:localhost");
  if (!m_trusted || !m_wrongHost || !m_untrusted) return;

  BioPtr pem(BIO_new(BIO_s_mem()));
  if (!pem || PEM_write_bio_X509(pem.get(), ca.get()) != 1) return;
  char* data = nullptr;
  // data points into the memory of the BIO, so it is not freed here and is valid only as long as
  // pem lives.
  long size = BIO_get_mem_data(pem.get(), &data);
  m_caFile = m_dir.File("test-ca.pem");
  std::ofstream(m_caFile, std::ios::binary).write(data, size);
  ::chmod(m_caFile.c_str(), 0600);
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself, which is why OPENSSL_free has to
  // release it.
  int derSize = i2d_X509(ca.get(), &der);
  if (derSize <= 0) return;
  m_caDer.assign(reinterpret_cast<char*>(der), static_cast<size_t>(derSize));
  OPENSSL_free(der);

  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so test processes can run side by side; getsockname
  // then reads the one chosen. As listen has already been called, a client connecting before the
  // thread runs waits in the queue.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return;
  }
  m_port = ntohs(address.sin_port);
  m_listenFd = fd;
  m_thread = std::thread(&OfxServer::Run, this);
}

OfxServer::~OfxServer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the mutex so that WaitDelay cannot check the flag and then miss the wake-up that
    // follows.
    m_stop = true;
  }
  m_wake.notify_all();
  // The descriptor is closed after the join, because the thread polls it until it ends. Any
  // connection being served is finished or given up first.
  if (m_thread.joinable()) m_thread.join();
  if (m_listenFd >= 0) ::close(m_listenFd);
}

std::string OfxServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

void OfxServer::ExpectSignOn(std::string userId, std::string password) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An empty user id makes the server accept any sign-on, whatever its password.
  m_userId = std::move(userId);
  m_password = std::move(password);
}

std::string OfxServer::Password() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // This can differ from what ExpectSignOn set, since an accepted password change stores the new
  // one.
  return m_password;
}

void OfxServer::SetFault(Fault fault) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fault = fault;
}

void OfxServer::SetDelay(std::chrono::milliseconds delay) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delay = delay;
  }
  m_wake.notify_all();  // an answer held back goes now when the delay is lifted
}

void OfxServer::SetContentType(std::string type) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_contentType = std::move(type);
}

void OfxServer::SetInstructionAnswer(const std::string& requestAggregate,
                                     InstructionAnswer answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Stays in force for every later request of that name until it is replaced, but a repeated
  // transaction id still gets its first answer.
  m_instructionAnswers[requestAggregate] = std::move(answer);
}

void OfxServer::SetResponseFile(const std::string& requestAggregate, const std::string& file) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_files[requestAggregate] = file;
}

void OfxServer::SetAnswer(const std::string& path, int status, std::string contentType,
                          std::string body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The path is compared without a query, so it must be given without one. A fixed answer skips
  // parsing and the sign-on check, but the delay and the faults of Serve still apply to it.
  m_answers.insert_or_assign(
      path, Answer(status, status < 300 ? "OK" : "Error", std::move(contentType), std::move(body)));
}

size_t OfxServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Counts connections accepted, including those whose handshake fails, so it can be higher than
  // the number of requests.
  return m_connections;
}

std::vector<OfxServer::Request> OfxServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

size_t OfxServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests.size();
}

std::vector<std::string> OfxServer::Repeats() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_repeats;
}

bool OfxServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    // A request counts once Respond has recorded it, which is before its answer is sent; reaching
    // the count does not mean that the client has its reply.
    if (RequestCount() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One more look catches a request that came during the last sleep, and makes a limit of zero a
  // plain check.
  return RequestCount() >= count;
}

void OfxServer::Run() {
  while (true) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
    }
    pollfd wait{m_listenFd, POLLIN, 0};
    // The wait ends after 50 ms at the latest, so that an idle server notices m_stop and the
    // destructor is not held up.
    if (::poll(&wait, 1, 50) <= 0) continue;
    int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_connections;
    }
    // Served on this same thread, so a further client waits in the listen queue until this
    // connection is closed.
    Serve(fd);
    ::close(fd);
  }
}

bool OfxServer::WaitDelay() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // With no delay the condition holds at once. Setting the delay to zero frees a waiting answer,
  // while any other new value affects only later waits. The result is false when the server is
  // stopping, and nothing should be sent then.
  m_wake.wait_for(lock, m_delay, [this] { return m_stop || m_delay.count() == 0; });
  return !m_stop;
}

void OfxServer::Serve(int fd) {
  // Five seconds for each read or write, so a client that falls silent cannot block the only
  // thread, and with it the destructor's join.
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  Fault fault;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read once, so the certificate and the way the answer is sent follow the same fault even if a
    // test changes it during the connection. Respond takes its own copy later.
    fault = m_fault;
  }
  Identity* id = fault == Fault::kUntrustedCertificate   ? m_untrusted.get()
                 : fault == Fault::kWrongHostCertificate ? m_wrongHost.get()
                                                         : m_trusted.get();
  SslPtr ssl(SSL_new(id->context.get()));
  if (!ssl || SSL_set_fd(ssl.get(), fd) != 1 || SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();  // a client that refuses the certificate ends here
    return;
  }

  std::string data;
  char buffer[16384];
  size_t headerEnd;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    // An oversized header is treated like a closed connection. The limit is tested before each
    // read, so data can pass it by one buffer at most.
    int n = data.size() > kMaxHeaderSize ? 0 : SSL_read(ssl.get(), buffer, sizeof buffer);
    if (n <= 0) {
      ERR_clear_error();
      return;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  Request request;
  size_t contentLength = 0;
  size_t lineEnd = data.find("\r\n");
  std::string requestLine = data.substr(0, lineEnd);
  size_t space = requestLine.find(' ');
  request.method = requestLine.substr(0, space);
  if (space != std::string::npos) {
    // "POST /ofx HTTP/1.1" gives the path "/ofx". Without a second space the length wraps to a
    // huge number and substr takes the rest of the line.
    size_t second = requestLine.find(' ', space + 1);
    request.path = requestLine.substr(space + 1, second - space - 1);
  }
  for (size_t at = lineEnd + 2; at < headerEnd;) {
    // The blank-line mark begins with the last header's own line end, so the search always
    // succeeds, for the last line exactly at headerEnd, and the loop stops after it.
    size_t end = data.find("\r\n", at);
    std::string line = data.substr(at, end - at);
    at = end + 2;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = Lower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    // For a value of blanks alone find_first_not_of gives npos, and erase then empties the string.
    value.erase(0, value.find_first_not_of(" \t"));
    request.headers.emplace_back(line.substr(0, colon), value);
    if (name == "content-length") contentLength = std::strtoul(value.c_str(), nullptr, 10);
    if (name == "content-type") request.contentType = value;
  }
  if (contentLength > kMaxBodySize) return;
  // The reads above may already have brought in part of the body, or all of it; the loop fetches
  // what is still lacking.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < contentLength) {
    int n = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (n <= 0) {
      ERR_clear_error();
      return;
    }
    request.body.append(buffer, static_cast<size_t>(n));
  }
  // Bytes beyond the stated length are dropped. A request without a Content-Length therefore has
  // an empty body.
  request.body.resize(contentLength);

  // Comes before the faults and the delay below, so the request is recorded and takes effect even
  // when its answer is lost, replaced or held back.
  Answer answer = Respond(request);
  if (fault == Fault::kDropAfterRequest) {
    // Acted on, never answered: the connection ends without a byte of the answer.
    ::shutdown(fd, SHUT_RDWR);
    return;
  }
  if (!WaitDelay()) return;
  if (fault == Fault::kHttp500)
    answer = {500, "Internal Server Error", "text/html",
              "<html><body><h1>Internal Server Error</h1></body></html>\n"};
  if (fault == Fault::kRedirect)
    answer = {302, "Found", "text/html", "<html><body>Moved</body></html>\n", Url("/moved")};
  // The length stated is that of the full body even when kCutResponse sends half of it: a client
  // told 100 bytes gets 50 and can tell that the answer is incomplete. Each connection carries one
  // request, hence the close.
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason +
                     "\r\nContent-Type: " + answer.contentType +
                     "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                     (answer.location.empty() ? "" : "\r\nLocation: " + answer.location) +
                     "\r\nConnection: close\r\n\r\n";
  if (fault == Fault::kCutResponse) {
    // Half the answer, then the connection drops without TLS's closing alert.
    WriteAll(ssl.get(), head + answer.body.substr(0, answer.body.size() / 2));
    ERR_clear_error();
    return;
  }
  // The closing alert is sent only after a complete answer; after a failed write the TLS session
  // is not fit for a shutdown.
  if (WriteAll(ssl.get(), head + answer.body)) SSL_shutdown(ssl.get());
  ERR_clear_error();
}

OfxServer::Answer OfxServer::Respond(Request& request) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // "/a?x=1" is looked up as "/a"; without a question mark find gives npos and the whole path is
    // used.
    auto fixed = m_answers.find(request.path.substr(0, request.path.find('?')));
    if (fixed != m_answers.end()) {
      m_requests.push_back(request);
      return fixed->second;
    }
  }
  Collector collector;
  // Parsed before any check of the method or the result, so that refused requests are recorded
  // too, with whatever aggregates could be read.
  Ofx::ReadResult read = Ofx::ReadBuffer(request.body, &collector, kWholeTrees);
  request.xml = read.header.xml;
  request.version = read.header.version;
  request.aggregates =
      std::make_shared<const Aggregates>(Aggregates{std::move(collector.aggregates)});

  Fault fault;
  std::string userId, password, contentType;
  std::map<std::string, std::string> files;
  {
    // The settings are copied in one step and the lock is let go, because the calls below take the
    // same mutex again and would otherwise deadlock. The whole request is answered by this one
    // copy.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
    fault = m_fault;
    userId = m_userId;
    password = m_password;
    contentType = m_contentType;
    files = m_files;
  }
  if (request.method != "POST") return {405, "Method Not Allowed", "text/plain", "POST only\n"};
  if (read.status == Ofx::ReadStatus::kNotOfx || read.status == Ofx::ReadStatus::kUnreadable)
    return {400, "Bad Request", "text/plain", "not an OFX request\n"};

  const Ofx::Element* signOn = nullptr;
  const Ofx::Element* pinChange = nullptr;
  bool profileOnly = false;
  bool other = false;
  // profileOnly ends up true only if every aggregate outside the sign-on set is a profile request.
  // A profile request followed by a statement request clears it, and in the other order it is not
  // set, as other is already true.
  for (const auto& [set, element] : request.aggregates->items) {
    if (element.Name() == "SONRQ") signOn = &element;
    if (element.Name() == "PINCHTRNRQ") pinChange = &element;
    if (set == "SIGNONMSGSRQV1") continue;
    if (element.Name() == "PROFTRNRQ") {
      profileOnly = !other;
    } else {
      other = true;
      profileOnly = false;
    }
  }
  std::string user = signOn ? signOn->TextAt("USERID") : "";
  // A client may ask for the profile before it has an account, so a user id starting with
  // ANONYMOUS, in any case, passes without a password, but not together with other requests.
  bool anonymous = profileOnly && Upper(user).rfind("ANONYMOUS", 0) == 0;
  bool valid = signOn && (userId.empty() || anonymous ||
                          (user == userId && signOn->TextAt("USERPASS") == password));
  // A request that brings a password change is let through, since it is the way out of this state;
  // any other gets the demand and nothing more.
  bool mustChange = valid && fault == Fault::kMustChangePassword && !pinChange;
  bool locked = valid && !anonymous && fault == Fault::kPinLocked;

  Ofx::Element root("OFX");
  Ofx::Element& signOnSet = root.Add("SIGNONMSGSRSV1");
  Ofx::Element& sonrs = signOnSet.Add("SONRS");
  if (!valid) {
    sonrs.Add(
        StatusElement(15500, "ERROR", "Signon invalid: the user ID or password is not correct"));
  } else if (mustChange) {
    sonrs.Add(StatusElement(15000, "INFO", "Must change USERPASS"));
  } else if (locked) {
    sonrs.Add(StatusElement(15502, "ERROR", "The PIN is locked"));
  } else {
    sonrs.Add(StatusElement(0, "INFO", ""));
  }
  sonrs.Add("DTSERVER", ServerTime());
  sonrs.Add("LANGUAGE", "ENG");
  Ofx::Element& fi = sonrs.Add("FI");
  fi.Add("ORG", "Lorvanix Test Bank");
  fi.Add("FID", "19501");

  // A refused change leaves the password as it was, and the other requests of the same document
  // are still answered below.
  if (valid && pinChange && fault == Fault::kRefusePinChange) {
    Ofx::Element& answer = signOnSet.Add("PINCHTRNRS");
    answer.Add("TRNUID", pinChange->TextAt("TRNUID"));
    answer.Add(StatusElement(15503, "ERROR", "The new password was used before"));
  } else if (valid && pinChange) {
    Ofx::Element& answer = signOnSet.Add("PINCHTRNRS");
    answer.Add("TRNUID", pinChange->TextAt("TRNUID"));
    answer.Add(StatusElement(0, "INFO", ""));
    answer.Add("PINCHRS").Add("USERID", pinChange->TextAt("PINCHRQ/USERID"));
    // The new password counts from the next request on, as this one was checked against the copy.
    // The live fault is tested, not the copy, so a different one set by a test in the meantime is
    // kept.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_password = pinChange->TextAt("PINCHRQ/NEWUSERPASS");
    if (m_fault == Fault::kMustChangePassword) m_fault = Fault::kNone;
  }
  // With a failed sign-on, a locked PIN or a due password change, the document ends after the
  // sign-on set.
  if (valid && !mustChange && !locked) {
    Ofx::Element* set = nullptr;
    std::string current;
    for (const auto& [setName, element] : request.aggregates->items) {
      if (setName == "SIGNONMSGSRQV1") continue;
      // Neighbouring aggregates of one message set share a response set; a change of name opens
      // the next, so the answer keeps the request's order.
      if (!set || setName != current) {
        set = &root.Add(ResponseName(setName));
        current = setName;
      }
      // A transaction id seen before gets the answer it got then.
      std::string uid = element.TextAt("TRNUID");
      std::string before;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Aggregates without a transaction id are never taken for repeats.
        auto it = uid.empty() ? m_answered.end() : m_answered.find(uid);
        if (it != m_answered.end()) {
          before = it->second;
          m_repeats.push_back(uid);
        }
      }
      if (!before.empty()) {
        Collector again;
        // The stored text is a small document of its own, so reading it gives the first answer's
        // aggregate again, ids included, and no new payment or server id is made.
        Ofx::ReadBuffer(before, &again, kWholeTrees);
        if (!again.aggregates.empty()) {
          set->Add(std::move(again.aggregates.front().second));
          continue;
        }
      }
      Ofx::Element answer;
      if (IsInstructionRequest(element.Name())) {
        answer = AnswerInstruction(element);
      } else if (element.Name() == "PAYEESYNCRQ") {
        answer = AnswerPayeeList(element);
      } else if (element.Name() == "MAILSYNCRQ") {
        answer = AnswerMailSync(element);
      } else {
        auto file = files.find(element.Name());
        const std::string& name = file == files.end() ? std::string() : file->second;
        answer = AnswerAggregate(element, name.empty() ? nullptr : &Canned(name), Url());
      }
      if (!uid.empty()) {
        Ofx::Element kept("OFX");
        // The answer is wrapped in its document and message set so that the reader can take it
        // apart again, and kept as XML whatever the request's format. It is stored before anything
        // is sent: a client whose answer was lost can repeat the id and learn the first outcome.
        kept.Add(ResponseName(setName)).Add(answer);
        Ofx::WriteOptions xml;
        xml.format = Ofx::WriteFormat::kXml;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answered[uid] = Ofx::WriteDocument(kept, xml);
      }
      set->Add(std::move(answer));
    }
  }
  Ofx::WriteOptions options;
  // The reply uses the format and version of the request, even where the canned file it came from
  // was written in the other format.
  options.format = read.header.xml ? Ofx::WriteFormat::kXml : Ofx::WriteFormat::kSgml;
  options.version = read.header.version;
  return {200, "OK", contentType, Ofx::WriteDocument(root, options)};
}

const OfxServer::Aggregates& OfxServer::Canned(const std::string& file) {
  auto it = m_canned.find(file);
  // Each file is read once per server, so a change to it after its first use has no effect. The
  // reference stays valid because entries are not removed. Only the server's thread comes here,
  // hence no lock.
  if (it != m_canned.end()) return *it->second;
  std::string path =
      file.starts_with("/") ? file : std::string(LX_TEST_DATA_DIR) + "/ofxserver/" + file;
  Collector collector;
  Ofx::ReadFile(path, &collector, kWholeTrees);
  auto read = std::make_shared<const Aggregates>(Aggregates{std::move(collector.aggregates)});
  return *(m_canned[file] = read);
}

namespace {

Ofx::Element AnswerAggregate(const Ofx::Element& request, const OfxServer::Aggregates* cannedFile,
                             const std::string& url) {
  std::string name = ResponseName(request.Name());
  const Ofx::Element* canned = nullptr;
  if (cannedFile) {
    for (const auto& [set, element] : cannedFile->items)
      if (element.Name() == name) {
        canned = &element;
        break;
      }
  }
  // Reached with no file for the request, or with a file that has no aggregate of the response's
  // name. The transaction id is still returned, so the client can match the error to its request.
  if (!canned) {
    Ofx::Element answer(name);
    answer.Add("TRNUID", request.TextAt("TRNUID"));
    answer.Add(StatusElement(2000, "ERROR", "The test server does not answer " + request.Name()));
    return answer;
  }
  Edits edits;
  edits.texts["TRNUID"] = request.TextAt("TRNUID");
  // The cookie is replaced only when both sides have one; otherwise the canned text stays.
  if (request.Child("CLTCOOKIE") && canned->Child("CLTCOOKIE"))
    edits.texts["CLTCOOKIE"] = request.TextAt("CLTCOOKIE");
  if (request.Name() == "PROFTRNRQ") edits.serverUrl = url;
  // The inner request (STMTRQ, CCSTMTRQ ...) names the account and the window the answer is for.
  for (const Ofx::Element& inner : request.Children()) {
    // Plain fields and aggregates that are not requests are passed over. STMTRQ becomes STMTRS,
    // and its account is then keyed as "STMTRS/BANKACCTFROM".
    if (!inner.HasChildren() || !EndsWith(inner.Name(), "RQ")) continue;
    std::string answerInner = ResponseName(inner.Name());
    for (const char* account : {"BANKACCTFROM", "CCACCTFROM", "INVACCTFROM"})
      if (const Ofx::Element* a = inner.Child(account))
        edits.elements[answerInner + "/" + account] = a;
    // Only the window stated in the answer follows the request; the canned transactions are not
    // filtered by it. A date the request leaves out keeps its canned value.
    for (const char* date : {"DTSTART", "DTEND"}) {
      std::string value = inner.TextAt(std::string("INCTRAN/") + date);
      if (!value.empty()) edits.texts[answerInner + "/BANKTRANLIST/" + date] = value;
    }
  }
  return Rewrite(*canned, "", edits);
}

}  // namespace

Ofx::Element OfxServer::AnswerInstruction(const Ofx::Element& request) {
  // A repeat gets its first answer before it comes here, as every other request does.
  std::lock_guard<std::mutex> lock(m_mutex);
  InstructionAnswer how;
  if (auto it = m_instructionAnswers.find(request.Name()); it != m_instructionAnswers.end())
    how = it->second;
  char id[16];
  // Count 7 gives SRV00007. InstructionAnswerOf cuts off the first three characters to derive
  // other numbers, so the prefix must keep that length. A refused request uses up a number as
  // well.
  std::snprintf(id, sizeof id, "SRV%05d", ++m_serverIds);
  return InstructionAnswerOf(request, how, id);
}

void OfxServer::AddPayeeChange(PayeeChange change) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Changes are only appended: a change's place in the list is what the client's sync token
  // counts.
  m_payeeChanges.push_back(std::move(change));
}

void OfxServer::AddBankMail(BankMail mail) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_mail.push_back(std::move(mail));
}

Ofx::Element OfxServer::AnswerMailSync(const Ofx::Element& request) {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t from = 0;
  std::string token = request.TextAt("TOKEN");
  // The token is the number of messages the client already has. With three stored and token 2,
  // only the third is sent, as MAIL3, with the new token 3. A missing, non-numeric or over-long
  // token starts from the first message, and one past the end is held to the list's size.
  if (!token.empty() && token.size() < 9 &&
      token.find_first_not_of("0123456789") == std::string::npos)
    from = std::min(static_cast<size_t>(std::stoul(token)), m_mail.size());
  Ofx::Element answer("MAILSYNCRS");
  answer.Add("TOKEN", std::to_string(m_mail.size()));
  answer.Add("LOSTSYNC", "N");
  for (size_t i = from; i < m_mail.size(); ++i) {
    Ofx::Element& trn = answer.Add("MAILTRNRS");
    trn.Add("TRNUID", "MAIL" + std::to_string(i + 1));
    trn.Add(StatusElement(0, "INFO", ""));
    Ofx::Element& mail = trn.Add("MAILRS").Add("MAIL");
    // Sent as stored for the expected sign-on, so both fields are empty when any user is accepted.
    mail.Add("USERID", m_userId);
    mail.Add("DTCREATED", ServerTime());
    mail.Add("FROM", m_mail[i].from);
    mail.Add("TO", m_userId);
    mail.Add("SUBJECT", m_mail[i].subject);
    mail.Add("MSGBODY", m_mail[i].text);
    mail.Add("INCIMAGES", "N");
    mail.Add("USEHTML", "N");
  }
  return answer;
}

Ofx::Element OfxServer::AnswerPayeeList(const Ofx::Element& request) {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t from = 0;
  std::string token = request.TextAt("TOKEN");
  // Works like the mail token: with two changes stored, token 1 sends the second alone, as SYNC2,
  // and an empty token sends the full history.
  if (!token.empty() && token.find_first_not_of("0123456789") == std::string::npos)
    from = std::min(static_cast<size_t>(std::stoul(token)), m_payeeChanges.size());
  Ofx::Element answer("PAYEESYNCRS");
  answer.Add("TOKEN", std::to_string(m_payeeChanges.size()));
  for (size_t i = from; i < m_payeeChanges.size(); ++i) {
    const PayeeChange& change = m_payeeChanges[i];
    Ofx::Element& trn = answer.Add("PAYEETRNRS");
    trn.Add("TRNUID", "SYNC" + std::to_string(i + 1));
    trn.Add(StatusElement(0, "INFO", ""));
    // Indexed by the numeric value of change.kind, so the enum's order and this table must be
    // changed together.
    const char* kinds[] = {"PAYEERS", "PAYEEMODRS", "PAYEEDELRS"};
    Ofx::Element& rs = trn.Add(kinds[static_cast<int>(change.kind)]);
    rs.Add("PAYEELSTID", change.listId);
    // A deletion is told by the list id alone; the payee's details follow only for the other
    // kinds.
    if (change.kind == PayeeChange::Kind::kDeleted) continue;
    Ofx::Element& payee = rs.Add("PAYEE");
    payee.Add("NAME", change.name);
    payee.Add("ADDR1", change.addr1);
    payee.Add("CITY", change.city);
    payee.Add("STATE", change.state);
    payee.Add("POSTALCODE", change.postalCode);
    payee.Add("PHONE", change.phone);
    // An empty account is left out, so the client does not receive a blank account number.
    if (!change.account.empty()) rs.Add("PAYACCT", change.account);
  }
  return answer;
}

}  // namespace LxTest

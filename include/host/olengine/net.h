// olengine: network access of the engine: one HTTPS exchange with a bank's OFX server, the
// exchange files and connection log, and the local receiver access of tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/preflib.h"

#pragma GCC visibility push(default)

// One HTTPS exchange of the engine with a bank's OFX server: the request is posted as
// "application/x-ofx" and the whole answer read. The server's certificate and name are
// always verified: only https is spoken, at TLS 1.2 or later, and redirects are not followed.
// Trusted are the roots added to the request and nothing else: a request without roots
// reaches no server.

// What ended an exchange; kOk when the server's answer came whole with a success status.
enum class OENetError : int32_t {
  kOk = 0,
  kBadAddress,  // not an https address
  kSetup,       // the request could not be prepared (no memory)
  kResolve,     // the server's name did not resolve
  kConnect,     // no connection to the server
  kNotTrusted,  // the server's certificate is not trusted, or not for that name
  kHandshake,   // the TLS handshake failed otherwise
  kTimeout,
  kCutShort,    // the connection closed before the response was complete
  kTooLarge,    // the answer outgrew kOENetMaxResponseSize
  kHttpStatus,  // the server answered with an error (or redirect) status
  kAborted,     // aborted by the user
};

struct OENetResult {
  OENetError error = OENetError::kOk;
  std::string errorText;   // a sentence for the user; empty on success
  int32_t httpStatus = 0;  // 0 when no answer came
  std::string contentType;
  // The answer's body, whatever its label. Kept on success and with an error status (the
  // answer came whole); empty when the connection failed, so a partial answer never counts.
  std::string body;
  // The answer's header lines as name and value, in the order they came (the last answer's
  // alone when there were several); empty when no answer came.
  std::vector<std::pair<std::string, std::string>> headers;
  uint64_t bytesSent = 0;
  uint64_t bytesReceived = 0;
  int64_t milliseconds = 0;
  bool Succeeded() const { return error == OENetError::kOk; }
};

// What ended the last exchange a session of this process had with a bank's server (kOk before
// any, and after one whose answer came whole): one session status, such as a connection that
// failed, stands for several causes the user is told apart.
OENetError LastSessionExchangeError();

// Called as the answer arrives: bytes so far and the size announced (0 while unknown).
using OENetProgressProc = void (*)(void* context, uint64_t received, uint64_t total);
// Asked while the exchange runs; non-zero stops it as "aborted by the user".
using OENetAbortProc = short (*)(void* context);

constexpr uint32_t kOENetMaxRootSize = 6144;
constexpr uint64_t kOENetMaxResponseSize = 64ull << 20;
constexpr int32_t kOENetDefaultConnectTimeout = 30;  // seconds; [Online] "ConnectTimeout"
constexpr int32_t kOENetDefaultTimeout = 120;        // seconds; [Online] "Timeout"

// One request of the engine. The virtual slots are in the engine's order: the destructor,
// SetURL, SetBody, AddRoot (the session adapter adds each root of a root group through it),
// then Send.
class OENetRequest {
 public:
  OENetRequest();
  virtual ~OENetRequest();
  // Non-zero when the address is an https address; another is kept but refused by Send.
  virtual short SetURL(const char* url);
  // The OFX request; non-zero when taken.
  virtual short SetBody(const void* data, uint32_t size);
  // Adds one trusted root, an X.509 certificate of at most kOENetMaxRootSize bytes in DER or
  // PEM (one certificate, nothing else but white space); non-zero when accepted.
  virtual short AddRoot(const void* certificate, uint32_t size, uint32_t id);
  // Posts the body to the address and reads the answer; returns when it is complete, has
  // failed or was aborted.
  virtual OENetResult Send() = 0;

  // The HTTP method (a token: "GET", "POST", "PUT" ...); POST when none is set. A body is
  // sent with every method but GET and HEAD.
  void SetMethod(const char* method) { m_method = method ? method : ""; }
  const std::string& GetMethod() const { return m_method; }
  // Header lines "Name: value" of the request in place of the OFX ones (Content-Type and
  // Accept of OFX). False, and nothing kept, when a line is not a header line or holds a line
  // break or another control character, so that no caller's text can add a header or a request.
  bool SetHeaderLines(const std::vector<std::string>& lines);
  const std::vector<std::string>& GetHeaderLines() const { return m_headerLines; }
  bool HasHeaderLines() const { return m_ownHeaders; }
  // Timeouts in milliseconds; 0 takes the INI's value or the default.
  void SetTimeouts(int32_t connectMs, int32_t totalMs);
  void SetProgress(OENetProgressProc proc, void* context);
  void SetAbortCheck(OENetAbortProc proc, void* context);

  const std::string& GetURL() const { return m_url; }
  const std::string& GetBody() const { return m_body.Text(); }
  size_t GetRootCount() const { return m_roots.size(); }

  OENetRequest(const OENetRequest&) = delete;
  OENetRequest& operator=(const OENetRequest&) = delete;

 protected:
  struct Root {
    uint32_t id;
    std::vector<unsigned char> der;
  };
  std::string m_url;
  SecretText m_body;  // it carries the sign-on's PIN
  std::string m_method;
  std::vector<std::string> m_headerLines;
  bool m_ownHeaders = false;
  std::vector<Root> m_roots;
  int32_t m_connectTimeoutMs = 0;
  int32_t m_timeoutMs = 0;
  OENetProgressProc m_progress = nullptr;
  void* m_progressContext = nullptr;
  OENetAbortProc m_abort = nullptr;
  void* m_abortContext = nullptr;
};

// Roots for requests outside an OFX session (the maker's web services), which have no root
// list of a session: every certificate of a PEM file added to the request, and the system's
// CA roots (the TLS library's default bundle). Each answers the number added; a file another
// user can change adds none.
size_t OENetAddRootsFromPemFile(OENetRequest& request, const char* path, uint32_t id);
size_t OENetAddSystemRoots(OENetRequest& request);

// The engine's real request: HTTPS through libcurl.
class VFNNetRequest : public OENetRequest {
 public:
  OENetResult Send() override;
};

// The network access of a session: it makes the session's requests.
class OENetAccess {
 public:
  virtual ~OENetAccess() = default;
  // A new request that the caller owns (delete it, or hand it to DeleteNetRequest).
  virtual OENetRequest* NewNetRequest() = 0;
  virtual void DeleteNetRequest(OENetRequest* request) { delete request; }
};

class VFNNetAccess : public OENetAccess {
 public:
  OENetRequest* NewNetRequest() override;
};

// The OFX text with the values of secret elements (USERPASS, NEWUSERPASS, keys, tokens and
// session cookies) replaced by "****"; SGML and XML alike.
std::string OENetMaskSecrets(const std::string& ofx);
// The exchange files "OFXSEND.DAT" and "OFXRECV.DAT" in the log folder, masked and readable
// by their owner only; false when not written. The session decides whether logging is on.
bool OENetWriteSendFile(const std::string& request);
bool OENetWriteRecvFile(const std::string& response);
// The address as logs show it: scheme, host, port and path, without user, password, query or
// fragment.
std::string OENetLogAddress(const char* url);
// Appends one line about an exchange to the connection log "CONNLOG.TXT" in the log folder
// (address, status, sizes, time, outcome; never a body). Beyond 1 MB the log becomes
// "CONNOLD.TXT" and a new one starts. Owner-only; false when not written.
bool OENetAppendConnLog(const char* url, const OENetResult& result);

// Local access: requests answered on this machine instead of over the network.
class LocalAccess : public OENetAccess {};

class ReceiverAccess;

// A request of the receiver, the local access for tests: the request's body (its secrets
// masked) is written to the receiver file kReceiverRequestFile, and the answer is read from
// the receiver file kReceiverAnswerFile that the tester put in place; while that file is
// missing the user is asked whether to look again. Which folder the files are in, and the
// question itself, are the host's.
class ReceiverRequest : public OENetRequest {
 public:
  static constexpr const char* kReceiverRequestFile = "RCVSEND.DAT";
  static constexpr const char* kReceiverAnswerFile = "RCVRECV.DAT";

  virtual void SetAccess(ReceiverAccess* access) { m_access = access; }
  // The path of the receiver file of that name into path (kLXMaxPath bytes); answers path, or
  // null when there is no such file place. The library's own has none.
  virtual char* GetReceiverFilePath(const char* /*name*/, char* path) {
    if (path) *path = 0;
    return nullptr;
  }
  // A Yes/No question to the user; 1 for Yes. The library's own asks nobody (No).
  virtual unsigned short RRYesNoMsg(const char* /*text*/) { return 0; }
  OENetResult Send() override;
  ReceiverAccess* GetAccess() const { return m_access; }

 private:
  ReceiverAccess* m_access = nullptr;
};

class ReceiverAccess : public LocalAccess {
 public:
  // A receiver request that knows this access (the caller owns it).
  OENetRequest* NewNetRequest() override;
};

#pragma GCC visibility pop

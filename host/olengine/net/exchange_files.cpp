// The engine's exchange files and connection log. A sign-on request carries the user's PIN
// and a PIN change the new one, so nothing reaches these files unmasked, and every file is
// readable by its owner only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "host/olengine/net.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/folders.h"
#include "hostenv/clock.h"

#include "hostenv/internal.h"
#include "olengine/net/net_address.h"
#include "olengine/ofx/ofx_names.h"

namespace {

// Writes the latest request and response as masked copies, and one line per exchange into a
// connection log. Both copies go through WriteMasked, where OENetMaskSecrets walks the tags and
// replaces the text of the elements that Ofx::IsSecretElement names. Each copy replaces the one
// before it, while the log grows to its limit and is then renamed over the single old log. A file
// that cannot be written is reported to the diagnostics log and by a false return.
constexpr const char* kSendFile = "OFXSEND.DAT";
constexpr const char* kRecvFile = "OFXRECV.DAT";
constexpr const char* kConnLog = "CONNLOG.TXT";
constexpr const char* kOldConnLog = "CONNOLD.TXT";
constexpr off_t kConnLogLimit = 1 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The element name of a start tag's inside ("USERPASS" of "<userpass>"), upper-cased; empty
// for end tags, declarations, processing instructions and empty-element tags.
std::string StartTagName(std::string_view inside) {
  if (inside.empty() || inside[0] == '/' || inside[0] == '?' || inside[0] == '!') return {};
  // "<USERPASS/>" has no text, so what follows it belongs to something else and must not be
  // masked.
  if (inside.back() == '/') return {};
  std::string name;
  for (char c : inside) {
    // A blank ends the name, so attributes do not keep a secret element from being recognised.
    if (IsBlank(c)) break;
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// Where an element's text ends: at the next tag, reading comments and CDATA sections (which
// XML allows inside a value) as part of the text.
size_t ValueEnd(const std::string& text, size_t from) {
  size_t at = from;
  while (true) {
    at = text.find('<', at);
    if (at == std::string::npos) return text.size();
    // For "<![CDATA[a<b]]></X>" the value ends at "</X>" and not at "<b", which would leave the
    // rest of the secret readable.
    const char* close = nullptr;
    if (text.compare(at, 9, "<![CDATA[") == 0) {
      close = "]]>";
    } else if (text.compare(at, 4, "<!--") == 0) {
      close = "-->";
    } else {
      return at;
    }
    size_t end = text.find(close, at);
    // An unclosed section counts as value up to the end of the text, so all of it is masked.
    if (end == std::string::npos) return text.size();
    at = end + 3;
  }
}

std::string LogFolderPath(const char* name) {
  return Util::ReDirectFile::GetDirectoryFromId(11) + "/" + name;
}

bool WriteMasked(const char* name, const std::string& ofx) {
  std::string path = LogFolderPath(name);
  if (Host::WriteFileAtomically(path, OENetMaskSecrets(ofx), 0600)) return true;
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                     std::string("OFXNet: could not write ") + name);
  return false;
}

std::string Timestamp() {
  std::time_t t = static_cast<std::time_t>(Host::Now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%SZ", &tm);
  return stamp;
}

}  // namespace

// Turns "<USERPASS> 1234\n<X>" into "<USERPASS> ****\n<X>". The value ends at the next tag, so
// elements without an end tag are handled too. The mask has a fixed length and does not show how
// long the secret was.
std::string OENetMaskSecrets(const std::string& ofx) {
  std::string out;
  out.reserve(ofx.size());
  size_t at = 0;
  while (at < ofx.size()) {
    size_t open = ofx.find('<', at);
    if (open == std::string::npos) break;
    size_t close = ofx.find('>', open);
    if (close == std::string::npos) break;
    out.append(ofx, at, close + 1 - at);
    at = close + 1;
    if (!Ofx::IsSecretElement(
            StartTagName(std::string_view(ofx).substr(open + 1, close - open - 1))))
      continue;
    size_t end = ValueEnd(ofx, at);
    // Blanks around the value are copied, which keeps the file's line layout.
    size_t first = at;
    while (first < end && IsBlank(ofx[first])) ++first;
    size_t last = end;
    while (last > first && IsBlank(ofx[last - 1])) --last;
    out.append(ofx, at, first - at);
    // An empty value stays empty, so the file still shows that nothing was sent.
    if (last > first) out += "****";
    out.append(ofx, last, end - last);
    at = end;
  }
  out.append(ofx, at, std::string::npos);
  return out;
}

bool OENetWriteSendFile(const std::string& request) { return WriteMasked(kSendFile, request); }

bool OENetWriteRecvFile(const std::string& response) { return WriteMasked(kRecvFile, response); }

std::string OENetLogAddress(const char* url) { return OlNet::LogAddress(url ? url : ""); }

bool OENetAppendConnLog(const char* url, const OENetResult& result) {
  std::string line =
      Timestamp() + " POST " + OENetLogAddress(url) + " HTTP " + std::to_string(result.httpStatus) +
      ", sent " + std::to_string(result.bytesSent) + ", received " +
      std::to_string(result.bytesReceived) + " bytes in " + std::to_string(result.milliseconds) +
      " ms: " + (result.Succeeded() ? std::string("ok") : result.errorText) + "\n";
  std::string path = LogFolderPath(kConnLog);
  struct stat st {};
  // The log is rolled before a line would take it past the limit: 1,048,500 bytes and a line of
  // 100 exceed 1,048,576. If the rename fails, the line is still appended to the current log.
  if (::stat(path.c_str(), &st) == 0 &&
      st.st_size + static_cast<off_t>(line.size()) > kConnLogLimit) {
    std::string old = LogFolderPath(kOldConnLog);
    if (::rename(path.c_str(), old.c_str()) == 0) ::chmod(old.c_str(), 0600);
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  // The mode given to open applies only when the file is created; this sets it on an existing log
  // as well.
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
  size_t done = 0;
  while (ok && done < line.size()) {
    // write may take only part of the line, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // close comes first in the condition, so the descriptor is released even after a failed write.
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok)
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       std::string("OFXNet: could not append to ") + kConnLog);
  return ok;
}

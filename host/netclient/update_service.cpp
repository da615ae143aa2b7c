// The update service of the directory of financial institutions. The request is a text of
// the files' digests; the reply, a text header per file followed by its bytes, ends with a
// signature over everything before it, checked with the public key the settings name. A
// reply that is bounded, well formed and signed is unpacked into the work folder under
// names the unpacker makes; nothing of the reply chooses a path.
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/netclient.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"

#include "hostenv/internal.h"
#include "olengine/net/curl_calls.h"

namespace {

// The DWORD results have their high bit set, so 0 stays free to mean success. The callback and
// reply structures hold errors as int32_t, hence the casts where these codes are put there.
constexpr DWORD kICSErrorArgument = 0x80070057;
constexpr DWORD kICSErrorTransfer = 0x80040001;
constexpr DWORD kICSErrorBadReply = 0x80040002;
constexpr DWORD kICSErrorUnsigned = 0x80040003;
// 32u << 20 is 33,554,432 bytes. The same bound holds for the download in memory, the reply file
// read back and a local file being digested, so a reply that could be collected can also be
// unpacked.
constexpr size_t kMaxReply = 32u << 20;
constexpr size_t kMaxEntries = 16;
constexpr size_t kMaxName = 63;
constexpr int32_t kTimeoutSeconds = 120;
constexpr const char* kSection = "FIDirUpdate";

void Log(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "netclient: " + text);
}

// The default passed is the empty string, and callers take an empty answer as "not set": the key
// file then falls back to one in the settings folder, and the root certificates to libcurl's own.
std::string Setting(const char* key) {
  char value[1024] = {};
  _UtilGetPrivateProfileString(kSection, key, "", value, sizeof value, GetLXDataIniFileName());
  return value;
}

// Two lowercase digits per byte, high half first: 0xA3 becomes "a3", and a 32-byte SHA-256 becomes
// 64 characters.
std::string Hex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// A bare file name of letters, digits, '.', '-' and '_' that is not "." or "..".
bool IsBareName(const std::string& name) {
  // The two dot names consist of allowed characters, so the loop below would let them through;
  // they have to be refused here.
  if (name.empty() || name.size() > kMaxName || name == "." || name == "..") return false;
  // The cast matters: std::isalnum is undefined for a negative char, which bytes above 127 are
  // where char is signed. A '/' is not in the allowed set, so a name that passes has no folder
  // part.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
      return false;
  return true;
}

// UTC as YYYY-MM-DDTHH:MM:SSZ, digits where digits belong.
bool IsIssueTime(const std::string& text) {
  // A '0' in the form stands for any digit and every other character for itself. The size with the
  // closing zero is 21, so the text must be 20 characters long. Only the shape is tested: a month
  // of 13 would pass.
  static const char kForm[] = "0000-00-00T00:00:00Z";
  if (text.size() != sizeof kForm - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kForm[i] == '0' ? !digit : text[i] != kForm[i]) return false;
  }
  return true;
}

// Appends to data and fails once it holds more than limit bytes; exactly limit is accepted. After
// a failure data may hold part of the file, so callers must not use it.
bool ReadWhole(const std::string& path, std::string& data, size_t limit) {
  FILE* in = Util::_LXfopen(path.c_str(), "rb", LX_HERE);
  if (!in) return false;
  char chunk[65536];
  size_t got = 0;
  bool ok = true;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    data.append(chunk, got);
    if (data.size() > limit) {
      ok = false;
      break;
    }
  }
  std::fclose(in);
  return ok;
}

// Adds the slash only where one is needed: "/tmp" and "/tmp/" both give "/tmp/x" for the name "x".
// A null or empty folder gives the bare name, which is relative to the current directory.
std::string JoinFolder(const char* folder, const std::string& name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// True when the signature (base64) is the service key's over the data.
bool SignatureVerifies(const std::string& data, const std::string& base64) {
  std::string keyFile = Setting("PublicKeyFile");
  if (keyFile.empty()) keyFile = Host::SettingsDir() + "/fidir_update.pem";
  std::string pem;
  if (!ReadWhole(Host::NormalizePath(keyFile), pem, 64 * 1024)) {
    Log("the directory update's public key " + keyFile + " cannot be read");
    return false;
  }
  // BIO_new_mem_buf reads pem in place without copying it, so pem has to outlive the BIO.
  // Declaring it earlier ensures that.
  std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                          BIO_free);
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
  if (!key) return false;
  // Base64 decodes to three bytes for four characters, so a buffer as long as the text is more
  // than EVP_DecodeBlock can fill.
  std::vector<unsigned char> signature(base64.size());
  int decoded =
      EVP_DecodeBlock(signature.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                      static_cast<int>(base64.size()));
  if (decoded <= 0) return false;
  // EVP_DecodeBlock counts padding as decoded zero bytes, and these must come off or the signature
  // has the wrong length. For example, 344 characters ending in "==" decode to 258, less 2 gives
  // the 256 bytes of a 2048-bit RSA signature.
  size_t pad = 0;
  if (!base64.empty() && base64.back() == '=') ++pad;
  if (base64.size() > 1 && base64[base64.size() - 2] == '=') ++pad;
  size_t length = static_cast<size_t>(decoded) - pad;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // SHA-256 is named explicitly, so the key must be of a kind that signs a separate digest, such
  // as RSA or EC; OpenSSL refuses an Ed25519 key here. Only a result of 1 counts, since a negative
  // one reports an error rather than a match.
  return md && EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
         EVP_DigestVerify(md.get(), signature.data(), length,
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

// A request waiting to be started. ICSSendUpdateRequest fills it by position, so the order of the
// fields matters. The strings are copies, but context stays the caller's pointer and must live
// until the finished callback has returned.
struct Transfer {
  std::string url;
  std::string body;
  std::string folder;
  ICSDownloadCallback callback = nullptr;
  void* context = nullptr;
};

std::mutex& TransfersMutex() {
  static std::mutex mutex;
  return mutex;
}
// Touched only with TransfersMutex held. An entry lives from ICSSendUpdateRequest until
// ICSInitiateUpdate takes it out.
std::map<uint32_t, Transfer>& Transfers() {
  static std::map<uint32_t, Transfer> transfers;
  return transfers;
}

// What libcurl's two callbacks get as their user pointer. It lives on the stack of
// ICSInitiateUpdate, as does the transfer it points to, which is enough because easy_perform
// returns only when the transfer is over.
struct Download {
  const Transfer* transfer;
  std::string data;
};

// The bound is tested before the append, so data never grows past kMaxReply. The error value makes
// easy_perform fail, and the whole reply then counts as not received.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  size_t n = size * count;
  if (download->data.size() + n > kMaxReply) return CURL_WRITEFUNC_ERROR;
  download->data.append(data, n);
  return n;
}

int Progress(void* user, curl_off_t /*dltotal*/, curl_off_t dlnow, curl_off_t /*ultotal*/,
             curl_off_t /*ulnow*/) {
  auto* download = static_cast<Download*>(user);
  static thread_local curl_off_t last = -1;
  // libcurl calls this repeatedly even when nothing new has come, so a count equal to the last one
  // is not passed on. Each return is 0 because any other value would tell libcurl to abort the
  // transfer.
  if (dlnow == last) return 0;
  last = dlnow;
  ICSDownloadInfo info{0, download->transfer->context, 3, dlnow, dlnow, nullptr};
  download->transfer->callback(kICSProgress, &info);
  return 0;
}

// Reports a phase outside the transfer itself. The phases the callback sees are 0 and 1 before the
// connection, 3 from Progress, 4 when a good reply has come and 5 with kICSFinished.
void Tell(const Transfer& transfer, int32_t phase, int32_t error, int64_t read) {
  ICSDownloadInfo info{error, transfer.context, phase, read, read, nullptr};
  transfer.callback(kICSProgress, &info);
}

}  // namespace

class ICSUDRequest {
 public:
  std::string text;
};

// A file that cannot be read, or is over kMaxReply, is not an error: the result is 0 with the name
// filled in and present left false, and the request then lists the file as absent. Only null
// arguments or a name too long for its field fail.
DWORD ICSCalcFileDigest(ICSFileDigest* digest, const char* path) {
  if (!digest || !path) return kICSErrorArgument;
  // Clearing first also supplies the closing zeros, since the copies of the name and the digest
  // below bring none.
  std::memset(digest, 0, sizeof *digest);
  std::string normal = Host::NormalizePath(path);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
  // as the name.
  std::string name = normal.substr(normal.find_last_of('/') + 1);
  if (name.size() >= sizeof digest->name) return kICSErrorArgument;
  std::memcpy(digest->name, name.c_str(), name.size());
  std::string data;
  if (!ReadWhole(normal, data, kMaxReply)) return 0;
  unsigned char hash[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), hash);
  std::string hex = Hex(hash, sizeof hash);
  std::memcpy(digest->sha256, hex.c_str(), hex.size());
  digest->size = data.size();
  digest->present = true;
  return 0;
}

// Builds the request as lines of text; nothing is sent. The caller owns the result and gives it
// back through ICSFreeRequest. On failure it is null and requestId is left untouched.
ICSUDRequest* ICSBuildUDRequest(DWORD* error, uint16_t* requestId, const ICSFileDigest* digests,
                                uint16_t count, const char* channel, const ICSUDParams& params) {
  if (error) *error = 0;
  if (!channel || (!digests && count)) {
    if (error) *error = kICSErrorArgument;
    return nullptr;
  }
  auto request = std::make_unique<ICSUDRequest>();
  std::string& t = request->text;
  t = "LXUD-REQUEST 1\nchannel " + std::string(channel) + "\n";
  t += "params " + std::to_string(params.first) + " " + std::to_string(params.second) + " " +
       std::to_string(params.third) + " " + (params.text ? params.text : "") + "\n";
  t += "version " + std::to_string(params.appVersion) + "\n";
  // A present file gives "file NAME DIGEST SIZE" and an absent one "file NAME - 0", so each line
  // has the same number of fields.
  for (uint16_t i = 0; i < count; ++i) {
    const ICSFileDigest& d = digests[i];
    t += std::string("file ") + d.name + " " + (d.present ? d.sha256 : "-") + " " +
         std::to_string(d.present ? d.size : 0) + "\n";
  }
  static uint16_t next = 0;
  // The number advances only when the caller asks for it, and the first is 1. It is not part of
  // the request's text.
  if (requestId) *requestId = ++next;
  return request.release();
}

void ICSFreeRequest(ICSUDRequest* request) { delete request; }

uint32_t ICSSendUpdateRequest(DWORD* error, const char* url, const ICSUDRequest* request,
                              uint16_t /*requestId*/, const char* workFolder,
                              ICSDownloadCallback callback, void* context) {
  if (error) *error = 0;
  std::string address = url ? url : "";
  if (!request || !callback || !workFolder || address.rfind("https://", 0) != 0) {
    if (error) *error = kICSErrorArgument;
    Log("the directory update needs an https address; nothing was sent");
    return 0;
  }
  std::lock_guard<std::mutex> lock(TransfersMutex());
  static uint32_t next = 0;
  uint32_t id = ++next;
  Transfers()[id] = Transfer{address, request->text, workFolder, callback, context};
  return id;
}

// Runs the transfer on the calling thread and returns after the finished callback. The result is 0
// even when the transfer fails; that outcome is told through kICSFinished. An error is returned
// only for an id that is unknown or was already started.
DWORD ICSInitiateUpdate(uint32_t id) {
  Transfer transfer;
  {
    // The entry is copied and erased under the lock, so an id starts once. The block ends before
    // the first callback because the mutex is not recursive: a callback that calls
    // ICSSendUpdateRequest would otherwise deadlock.
    std::lock_guard<std::mutex> lock(TransfersMutex());
    auto found = Transfers().find(id);
    if (found == Transfers().end()) return kICSErrorArgument;
    transfer = found->second;
    Transfers().erase(found);
  }
  Tell(transfer, 0, 0, 0);
  Tell(transfer, 1, 0, 0);
  std::string missing;
  const OlNet::CurlCalls* calls = OlNet::Curl(&missing);
  // With calls null the deleter is null too, which is allowed because unique_ptr never runs its
  // deleter on a null pointer.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(calls ? calls->easy_init() : nullptr,
                                              calls ? calls->easy_cleanup : nullptr);
  Download download{&transfer, {}};
  long status = 0;
  bool ok = false;
  if (curl) {
    CURL* c = curl.get();
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
        calls->slist_append(nullptr, "Content-Type: text/plain"), calls->slist_free_all);
    std::string roots = Setting("TrustedRootsFile");
    calls->easy_setopt(c, CURLOPT_URL, transfer.url.c_str());
    calls->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    calls->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    calls->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    calls->easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!roots.empty()) calls->easy_setopt(c, CURLOPT_CAINFO, Host::NormalizePath(roots).c_str());
    calls->easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps this pointer instead of copying the body, so transfer.body must stay unchanged
    // until easy_perform returns. Strings such as the URL are copied by libcurl, which is why the
    // temporary path given for CURLOPT_CAINFO is enough.
    calls->easy_setopt(c, CURLOPT_POSTFIELDS, transfer.body.c_str());
    calls->easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer.body.size()));
    calls->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    calls->easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(kTimeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which would disturb other threads of the
    // process.
    calls->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    calls->easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    calls->easy_setopt(c, CURLOPT_WRITEDATA, &download);
    calls->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    calls->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    calls->easy_setopt(c, CURLOPT_XFERINFODATA, &download);
    CURLcode code = calls->easy_perform(c);
    calls->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // libcurl reports CURLE_OK for an HTTP error page as well, so the status is needed too.
    // Redirects are not followed unless asked for, so a 302 counts as a failure.
    ok = code == CURLE_OK && status == 200;
    if (!ok)
      Log(std::string("the directory update service did not answer: ") +
          (code != CURLE_OK ? calls->easy_strerror(code)
                            : ("HTTP " + std::to_string(status)).c_str()));
  } else if (!calls) {
    Log("the directory update service cannot be reached: " + missing);
  }
  std::string replyFile;
  if (ok) {
    Tell(transfer, 4, 0, static_cast<int64_t>(download.data.size()));
    char name[] = "udreply-XXXXXX";
    std::string pattern = JoinFolder(transfer.folder.c_str(), name);
    // mkstemp replaces the X's in pattern with the name it chose, so pattern is the real path only
    // after this call. It creates the file itself, readable and writable by its owner only.
    int fd = ::mkstemp(pattern.data());
    ok = fd >= 0 && ::write(fd, download.data.data(), download.data.size()) ==
                        static_cast<ssize_t>(download.data.size());
    // close stands first so that it runs even when the write failed; a failed close also makes the
    // reply a failure.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (ok) replyFile = pattern;
  }
  ICSDownloadInfo final{ok ? 0 : static_cast<int32_t>(kICSErrorTransfer),
                        transfer.context,
                        5,
                        static_cast<int64_t>(download.data.size()),
                        static_cast<int64_t>(download.data.size()),
                        replyFile.c_str()};
  // The reply's path belongs to this function and is gone when it returns, so the callback must
  // copy it. After a failure it is an empty string, not null.
  transfer.callback(kICSFinished, &final);
  return 0;
}

// Reads the whole reply and checks its form before creating a file, so a malformed one leaves
// nothing behind. A reply that is well formed but does not verify is still unpacked and returned:
// the caller must look at signatureError before using it, and at each entry's unpackError. The
// result is freed with ICSFreeUDReply.
ICSUDReply* ICSUnpackUDReply(DWORD* error, const char* replyFile, const char* workFolder) {
  if (error) *error = 0;
  std::string data;
  if (!replyFile || !workFolder || !ReadWhole(replyFile, data, kMaxReply)) {
    if (error) *error = kICSErrorBadReply;
    return nullptr;
  }
  auto fail = [error](const char* why) -> ICSUDReply* {
    Log(std::string("the directory update's reply was refused: ") + why);
    if (error) *error = kICSErrorBadReply;
    return nullptr;
  };
  size_t at = 0;
  // Takes the text up to the next newline and moves at past it. A line over 1024 characters, or
  // one without a newline, fails and leaves at where it was. On success at is at most data.size(),
  // which the subtractions on sizes below rely on.
  auto line = [&](std::string& out) {
    size_t end = data.find('\n', at);
    if (end == std::string::npos || end - at > 1024) return false;
    out = data.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string text;
  if (!line(text) || text != "LXUD 1") return fail("it is no reply of the service");
  // The time the service made the reply: an older reply replayed can be told from a newer.
  std::string issued;
  if (!line(text) || text.rfind("issued ", 0) != 0 || !IsIssueTime(issued = text.substr(7)))
    return fail("it names no time it was issued");
  struct Part {
    std::string name;
    char status;
    int32_t type;
    size_t offset;
    size_t size;
  };
  std::vector<Part> parts;
  std::string signature;
  size_t signedEnd = 0;
  for (;;) {
    // Kept because line() moves at on: the signature covers the bytes before its own line,
    // including the newline that ends the last entry.
    size_t start = at;
    if (!line(text)) return fail("it ends before its signature");
    if (text.rfind("signature ", 0) == 0) {
      signedEnd = start;
      signature = text.substr(10);
      // The signature must be the last line, since bytes after it would not be covered by it.
      if (at != data.size()) return fail("something follows its signature");
      break;
    }
    if (text == "unsigned") {
      signedEnd = start;
      if (at != data.size()) return fail("something follows its end");
      break;
    }
    char name[128] = {};
    char status = 0;
    int type = 0;
    unsigned long long size = 0;
    // The width of 127 leaves room for the closing zero in name[128]. All four fields have to be
    // read.
    if (std::sscanf(text.c_str(), "entry %127s %c %d %llu", name, &status, &type, &size) != 4)
      return fail("an entry's line is not understood");
    if (parts.size() >= kMaxEntries) return fail("it holds too many files");
    if (!IsBareName(name)) return fail("an entry names no plain file");
    // The order of the tests prevents wrapping: size is first known to be no more than what is
    // left, then one more byte must remain for the newline. For a size of 5 followed by "hello"
    // and a newline, data[at + 5] is that newline and at moves on by 6.
    if (size > data.size() - at || data.size() - at - size < 1 || data[at + size] != '\n')
      return fail("an entry's bytes do not fit the reply");
    parts.push_back({name, status, type, at, static_cast<size_t>(size)});
    at += static_cast<size_t>(size) + 1;
  }
  // An empty signature, as after the "unsigned" line, is settled here without reading the key.
  bool verified = !signature.empty() && SignatureVerifies(data.substr(0, signedEnd), signature);
  if (!verified) Log("the directory update's reply is not signed by the service's key");
  auto reply = std::make_unique<ICSUDReply>();
  reply->count = static_cast<uint16_t>(parts.size());
  reply->signatureError = verified ? 0 : static_cast<int32_t>(kICSErrorUnsigned);
  std::snprintf(reply->issued, sizeof reply->issued, "%s", issued.c_str());
  // The parentheses zero the entries, so fields not set below are 0. At least one is allocated, so
  // entries is never null even when count is 0.
  reply->entries = new ICSUDReplyEntry[parts.size() ? parts.size() : 1]();
  for (size_t i = 0; i < parts.size(); ++i) {
    ICSUDReplyEntry& e = reply->entries[i];
    const Part& p = parts[i];
    std::snprintf(e.fileName, sizeof e.fileName, "%s", p.name.c_str());
    e.status = p.status;
    e.type = p.type;
    e.signatureError = verified ? 0 : static_cast<int32_t>(kICSErrorUnsigned);
    char temp[] = "udfile-XXXXXX";
    std::string path = JoinFolder(workFolder, temp);
    int fd = ::mkstemp(path.data());
    bool written = fd >= 0;
    if (written) {
      size_t done = 0;
      // write may take fewer bytes than asked, so it is repeated from where it stopped. An entry
      // of size 0 skips the loop and still gets its empty file.
      while (done < p.size) {
        ssize_t n = ::write(fd, data.data() + p.offset + done, p.size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      written = ::close(fd) == 0 && done == p.size;
    }
    std::string bare = path.substr(path.find_last_of('/') + 1);
    // Only the name without the folder is returned; the caller joins it to the work folder it
    // passed in. When unpackError is not 0 the name does not stand for a complete file.
    std::snprintf(e.tempName, sizeof e.tempName, "%s", bare.c_str());
    e.unpackError = written ? 0 : static_cast<int32_t>(kICSErrorBadReply);
  }
  return reply.release();
}

// The entries are a separate array, so deleting the reply alone would leak them. Null is accepted.
void ICSFreeUDReply(ICSUDReply* reply) {
  if (!reply) return;
  delete[] reply->entries;
  delete reply;
}

// The code is shown in hexadecimal: the title "Update" with kICSErrorBadReply reads "Update (error
// 0x80040002)". A title too long for the 256 bytes is cut, and the code at the end is then lost
// first.
void ICShowError(HWND window, const char* title, DWORD error) {
  char text[256];
  std::snprintf(text, sizeof text, "%s (error 0x%08X)", title ? title : "", error);
  LXErrorMsgO(window, LX_HERE, text, false);
}

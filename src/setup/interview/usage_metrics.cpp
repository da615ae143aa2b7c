// Usage metrics. Posts go through the host's internet client to the endpoint the settings
// name (none by default: nothing leaves the machine). An account is kept as a keyed digest,
// not a plain one: BID and routing numbers are known and account numbers short, so a plain
// digest could be turned back into the number; the key is the installation's own, kept
// beside the metrics file and readable by its owner only.
#include "setup/interview/usage_metrics.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/netclient.h"
#include "host/preflib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/usage_event.h"
#include "crypto/toolkit/sha1_hash.h"

namespace {

constexpr const char* kSectionMain = "Main";
constexpr const char* kSurveyPath = "/j/survey/OLB";
constexpr const char* kContentType = "application/x-www-form-urlencoded";
constexpr int kDataFolderId = 9;
constexpr size_t kIdRoom = 99;
constexpr size_t kListRoom = 1023;
constexpr size_t kKeySize = 32;
constexpr size_t kBlockSize = 64;  // SHA-1's block, the HMAC key's room
constexpr size_t kDigestSize = 20;

std::string MetricsFile() {
  char path[kLXMaxPath] = {};
  return LXGetMetricIniFileName(path) ? std::string(path) : std::string();
}

std::string ReadValue(const char* section, const char* key, size_t room, const std::string& file) {
  std::vector<char> buffer(room + 1, '\0');
  _UtilGetPrivateProfileString(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                               file.c_str());
  return buffer.data();
}

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

bool Sha1(const std::vector<uint8_t>& data, uint8_t* digest) {
  TkAlgObject* holder = nullptr;
  Sha1HashCreate(&holder);
  if (!holder) return false;
  Sha1HashUpdateFinal(&holder, data.data(), static_cast<uint32_t>(data.size()), digest);
  Sha1HashDestroy(&holder);
  return true;
}

// The installation's fingerprint key: made at random once, kept in "olbmtrc.key" beside the
// metrics file (created for its owner alone).
bool InstallationKey(uint8_t* key) {
  std::string ini = MetricsFile();
  if (ini.empty()) return false;
  std::string path = ini.substr(0, ini.find_last_of("/\\") + 1) + "olbmtrc.key";
  if (FILE* in = Util::_LXfopen(path.c_str(), "rb", LX_HERE)) {
    size_t n = std::fread(key, 1, kKeySize, in);
    std::fclose(in);
    if (n == kKeySize) return true;
  }
  if (!LXRandomBytes(key, kKeySize)) return false;
  FILE* out = Util::_LXfopen(path.c_str(), "wb", LX_HERE);
  if (!out) return false;
  bool written = std::fwrite(key, 1, kKeySize, out) == kKeySize;
  return std::fclose(out) == 0 && written;
}

// Percent-encoding of a form value: unreserved characters stay.
std::string FormValue(const std::string& text) {
  std::string out;
  char escape[4];
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

}  // namespace

std::string AccountFingerprint(uint32_t bid, const char* number, const char* routing) {
  uint8_t key[kBlockSize] = {};
  if (!InstallationKey(key)) return "";
  char text[160];
  std::snprintf(text, sizeof text, "%u-%s-%s", static_cast<unsigned>(bid), number ? number : "",
                routing ? routing : "");
  std::vector<uint8_t> inner(kBlockSize);
  std::vector<uint8_t> outer(kBlockSize);
  for (size_t i = 0; i < kBlockSize; ++i) {
    inner[i] = static_cast<uint8_t>(key[i] ^ 0x36);
    outer[i] = static_cast<uint8_t>(key[i] ^ 0x5C);
  }
  inner.insert(inner.end(), text, text + std::strlen(text));
  uint8_t digest[kDigestSize] = {};
  bool ok = Sha1(inner, digest);
  outer.insert(outer.end(), digest, digest + kDigestSize);
  ok = ok && Sha1(outer, digest);
  WipeSensitiveBuffer(key, sizeof key);
  WipeSensitiveBuffer(text, sizeof text);
  WipeSensitiveBuffer(inner.data(), inner.size());
  return ok ? Hex(digest, kDigestSize) : std::string();
}

int PostOLBMetric::Completed(int event, const ICRequestFiles* files, void* post) {
  auto* self = static_cast<PostOLBMetric*>(post);
  if (event != kICEventDone || !self) return 0;
  if (files && self->m_deleteFiles) {
    LXunlink(files->request);
    LXunlink(files->response);
  }
  self->m_done = 1;
  return 0;
}

void PostOLBMetric::Run(const std::string& text) {
  std::string file = MetricsFile();
  if (file.empty()) return;
  int32_t enabled = _UtilGetPrivateProfileInt(kSectionMain, "EnablePost", 1, file.c_str());
  int32_t timeout = _UtilGetPrivateProfileInt(kSectionMain, "Timeout", 20, file.c_str());
  m_deleteFiles = 1;
  if (enabled == 0) return;
  std::string id = ReadValue(kSectionMain, "OLBANONGUID", kIdRoom, file);
  if (id.empty()) {
    // The registry form of a new GUID with its braces made "X": "X" + 36 characters + "X".
    std::string guid = NewRandomUuid();
    for (char& c : guid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    id = "X" + guid + "X";
    _UtilWritePrivateProfileString(kSectionMain, "OLBANONGUID", id.c_str(), file.c_str());
  }
  std::string body = "OLBANONGUID=" + id + "&" + text;
  if (ICOpenInet() != 0) return;
  if (ICConnect(0) == 0) {
    std::string folder = Util::ReDirectFile::GetDirectoryFromId(kDataFolderId);
    ICDataRequest* request =
        ICSendDataRequest(kSurveyPath, body.c_str(), body.size(), folder.c_str(), Completed, this);
    if (request) {
      ICSetProtocolInfo(request, "POST", kContentType, timeout);
      m_done = 0;
      ICInitiate(request);  // answers once the completion has run
    }
  }
  ICCloseInet();
}

extern "C" LX_EXPORT void OLDirectPostMetricData(const char* text) {
  GuardedVoid(LX_HERE, "OLB::OLDirectPostMetricData", [&] {
    PostOLBMetric post;
    post.Run(text ? text : "");
  });
}

void PostFIListMetric(const char* address) {
  std::string a = address ? address : "";
  unsigned value = 0;
  if (a.find("FrameFIList.aspx?C=B") != std::string::npos)
    value = 1;
  else if (a.find("FrameFIList.aspx?C=P") != std::string::npos)
    value = 2;
  else if (a.find("FrameFIList.aspx?C=C") != std::string::npos)
    value = 3;
  if (!value) return;
  char text[32];
  std::snprintf(text, sizeof text, "SIDAPPLY=%u", value);
  OLDirectPostMetricData(text);
}

void PostFIDetailMetric(const char* address) {
  std::string a = address ? address : "";
  const std::string marker = "FrameDetail.aspx?B=";
  size_t at = a.find(marker);
  if (at == std::string::npos) return;
  std::string bid = a.substr(at + marker.size(), 10);
  OLDirectPostMetricData(("CHECK_FI_BID=" + FormValue(bid)).c_str());
}

void RecordOnlineAccountMetric(uint32_t bid, const char* number, const char* routing, uint32_t type,
                               uint32_t services) {
  GuardedVoid(LX_HERE, "OLB::RecordOnlineAccountMetric", [&] {
    std::string file = MetricsFile();
    if (file.empty()) return;
    std::string bidText = std::to_string(bid);
    std::string key = ("EAID_" + bidText).substr(0, 15);
    // The banks with recorded accounts, each once, in the one section the list is read from.
    std::string bids = ReadValue(kSectionMain, "BIDS", kListRoom, file);
    // Whole entries are compared: BID 1100 is not already listed by 11001.
    if (bids.empty())
      bids = bidText;
    else if (("-" + bids + "-").find("-" + bidText + "-") == std::string::npos)
      bids += "-" + bidText;
    _UtilWritePrivateProfileString(kSectionMain, "BIDS", bids.c_str(), file.c_str());
    std::string fingerprint = AccountFingerprint(bid, number, routing);
    if (fingerprint.empty()) return;
    std::string value = ReadValue(kSectionMain, key.c_str(), kListRoom, file);
    if (value.find(fingerprint) == std::string::npos) {
      if (!value.empty()) value += "-";
      value += fingerprint + "-" + std::to_string(type) + "-" + std::to_string(services);
    }
    _UtilWritePrivateProfileString(kSectionMain, key.c_str(), value.c_str(), file.c_str());
  });
}

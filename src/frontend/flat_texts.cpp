// The out-texts, packed lists and readers of the flat front-end interface.
#include "frontend/flat_texts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/tstring.h"
#include "host/xmltools.h"

#include "base/service_url.h"

namespace {

constexpr const char* kStatementHeader =
    "OFXHEADER:100DATA:OFXSGMLVERSION:102SECURITY:NONEENCODING:USASCIICHARSET:1252COMPRESSION:"
    "NONEOLDFILEUID:NONENEWFILEUID:NONE";
constexpr const char* kEntrySeparator = "<SEP>";
constexpr const char* kFeedsSection = "BankFeeds_Config";
constexpr const char* kDefaultWebserviceUrl =
    "https://contributedreports.brenvo.example/fspserver/api/v1.0/bankfeeds";
constexpr size_t kFeedsValueRoom = 1000;

std::string XmlEscaped(const std::string& text) {
  Util::TString escaped(text.c_str());
  CLXXMLBuilder::ConvertReservedChars(escaped);
  return escaped.c_str();
}

// Pieces of the text between runs of the separator character, empty pieces dropped.
std::vector<std::string> Pieces(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (c != separator) {
      piece += c;
    } else if (!piece.empty()) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void StoreBstr(BSTR* out, const std::string& text, uint32_t codePage) {
  if (out) *out = SysAllocStringFromCodePage(text.c_str(), codePage);
}

char* LocalCopy(const std::string& text) {
  auto* block = static_cast<char*>(LocalAlloc(LPTR, text.size() + 1));
  if (block) std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}

std::string PackedField(const std::string& field) {
  std::string safe = field;
  for (char& c : safe)
    if (c == ':' || c == ';') c = ',';
  return safe;
}

std::string PackPairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string packed;
  for (const auto& [first, second] : pairs)
    packed += PackedField(first) + ":" + PackedField(second) + ";";
  return packed;
}

std::string StatementBody(const std::string& ofx) {
  size_t close = ofx.find('>');
  return close == std::string::npos ? std::string() : ofx.substr(close + 1);
}

std::string StatementFileText(const std::string& ofx) {
  return std::string(kStatementHeader) + StatementBody(ofx);
}

bool FindStatementDate(const std::string& stored, int32_t recordNumber, std::string& date) {
  size_t start = 0;
  const size_t separator = std::strlen(kEntrySeparator);
  while (start <= stored.size()) {
    size_t end = stored.find(kEntrySeparator, start);
    std::string entry =
        stored.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::vector<std::string> pieces = Pieces(entry, '=');
    if (pieces.size() == 2) {
      errno = 0;
      char* rest = nullptr;
      long number = std::strtol(pieces[0].c_str(), &rest, 10);
      if (errno == 0 && number == recordNumber) {
        date = pieces[1];
        return true;
      }
    }
    if (end == std::string::npos) break;
    start = end + separator;
  }
  return false;
}

FeedsConfig DefaultFeedsConfig() {
  return {{"LoggingEnabled", "1"}, {"WebserviceUrl", kDefaultWebserviceUrl}};
}

std::string FeedsConfigPath() {
  const char* startup = GetStartupDir();
  std::string folder = startup ? startup : "";
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + "Components\\online\\BankFeeds.dat";
}

FeedsConfig ReadFeedsConfig(const std::string& path) {
  FeedsConfig config = DefaultFeedsConfig();
  if (Util::_LX_stat(path.c_str()) != 0) return config;
  for (auto& [key, value] : config) {
    char text[kFeedsValueRoom] = {};
    DWORD length = _UtilGetPrivateProfileString(kFeedsSection, key.c_str(), "", text, sizeof text,
                                                path.c_str());
    if (length > 0) value.assign(text, strnlen(text, sizeof text));
  }
  return config;
}

std::string FeedsConfigDocument(const FeedsConfig& config) {
  std::string document = "<VellumarkConfig>";
  for (const auto& [key, value] : config)
    document += "<" + key + ">" + XmlEscaped(value) + "</" + key + ">";
  return document + "</VellumarkConfig>";
}

bool IsConfiguredLogAddress(const std::string& address, const std::string& configured) {
  UrlParts wanted;
  UrlParts given;
  if (!CrackUrl(configured, wanted) || !CrackUrl(address, given)) return false;
  if (Lower(wanted.scheme) != "https" || Lower(given.scheme) != "https") return false;
  if (given.hasUserInfo || wanted.host.empty()) return false;
  return Lower(given.host) == Lower(wanted.host) && given.port == wanted.port;
}

// Reading the update server's listing and packages: JSON, bounded, refused whole when any
// part is out of bounds. Only the parsers live here (and in the fuzz targets).
#include "delivery/listing.h"

#include <openssl/evp.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "host/utilcore/json_reader.h"

namespace Delivery {

namespace {

using Json = nlohmann::json;

// Turns text from the update server into checked structures. ParseJson has the reader bound size,
// depth and number of values before a member is looked at; TextOf and IntegerOf then check one
// member each, and ParseListing and ParsePackage add the rules that span members, such as no
// duplicates. The first failure ends the parse with false and a reason in error. Callers must go
// by the return value, since the output can already hold what was read before the failure.
constexpr int kMaxDepth = 8;
constexpr size_t kMaxValues = 200000;

bool ParseJson(std::string_view text, size_t limit, Json& out, std::string& error) {
  Util::JsonReader::Refusal refused =
      Util::JsonReader::Read(text, {limit, kMaxDepth, kMaxValues}, out);
  // A text beyond the bounds keeps the reader's own reason. Broken JSON and a valid document that
  // is no object, such as [1], share the general reason below.
  if (refused.outOfBounds) {
    error = refused.why;
    return false;
  }
  if (refused || !out.is_object()) {
    error = "it is not a JSON object";
    return false;
  }
  return true;
}

// The member's text, when it is a string of at most limit bytes without control characters.
bool TextOf(const Json& object, const char* key, size_t limit, bool required, std::string& out,
            std::string& error) {
  auto it = object.find(key);
  // An explicit null counts as absent. An absent optional member succeeds and leaves out as it
  // was, so the callers pass fields that are still empty.
  if (it == object.end() || it->is_null()) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not a text";
    return false;
  }
  const std::string& text = it->get_ref<const std::string&>();
  // The limit counts bytes, not letters: a UTF-8 letter of two bytes uses up two of them.
  if (text.size() > limit) {
    error = std::string("\"") + key + "\" is longer than " + std::to_string(limit) + " bytes";
    return false;
  }
  if (!IsPlainText(text)) {
    error = std::string("\"") + key + "\" holds a control character";
    return false;
  }
  out = text;
  return true;
}

// An integer member from low to high; absent: fallback, or an error when required.
bool IntegerOf(const Json& object, const char* key, int64_t low, int64_t high, bool required,
               int64_t fallback, int64_t& out, std::string& error) {
  out = fallback;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  // A value such as 12.0 or 1e3 is refused too, because JSON for Modern C++ keeps it as a
  // floating-point number. An unsigned value beyond int64_t turns negative in get and so falls
  // below low, which is 0 or 1 for the callers here.
  if (!it->is_number_integer() || it->get<int64_t>() < low || it->get<int64_t>() > high) {
    error = std::string("\"") + key + "\" is not a number from " + std::to_string(low) + " to " +
            std::to_string(high);
    return false;
  }
  out = it->get<int64_t>();
  return true;
}

}  // namespace

// Drops the blanks, decodes each four characters into three bytes and cuts off the padding. An
// empty text is valid and gives no bytes, so a package can carry an empty file. Line breaks are
// skipped for the sake of signature texts; in a package's data TextOf has already refused them as
// control characters.
bool Base64Decode(const std::string& text, std::string& out) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
  if (clean.size() % 4 != 0) return false;
  out.assign(clean.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) return false;
  // EVP_DecodeBlock counts padding as decoded bytes, so n is a multiple of three. For "QQ==" n is
  // 3, pad becomes 2, and the one byte 'A' remains.
  size_t pad = 0;
  if (!clean.empty() && clean.back() == '=') ++pad;
  if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return true;
}

bool ParseListing(std::string_view text, std::vector<ListedChannel>& channels, std::string& error) {
  channels.clear();
  Json doc;
  if (!ParseJson(text, kMaxListingSize, doc, error)) return false;
  auto list = doc.find("channels");
  if (list == doc.end() || !list->is_array()) {
    error = "\"channels\" is not a list";
    return false;
  }
  if (list->size() > 64) {
    error = "it lists more than 64 channels";
    return false;
  }
  for (const Json& item : *list) {
    if (!item.is_object()) {
      error = "a channel is not an object";
      return false;
    }
    ListedChannel c;
    if (!TextOf(item, "name", kMaxNameLength, true, c.name, error) ||
        !TextOf(item, "display", kMaxTextLength, false, c.display, error) ||
        !TextOf(item, "version", kMaxVersionLength, true, c.version, error) ||
        !TextOf(item, "package", kMaxPathLength, true, c.package, error) ||
        !TextOf(item, "description", kMaxTextLength, false, c.description, error))
      return false;
    if (!ChannelNameIsSafe(c.name)) {
      error = "a channel's name is not letters, digits and '_'";
      return false;
    }
    // TextOf lets an empty text pass even for a required member. The name and the package path are
    // covered by their own checks, which refuse an empty text; the version needs this one.
    if (c.version.empty()) {
      error = "channel " + c.name + " has no version";
      return false;
    }
    if (!RelativePathIsSafe(c.package)) {
      error = "channel " + c.name + "'s package is not a path below the server's address";
      return false;
    }
    // An https address needs its own test: RelativePathIsSafe refuses the ':' and the empty part
    // between the two slashes.
    if (!c.description.empty() && c.description.rfind("https://", 0) != 0 &&
        !RelativePathIsSafe(c.description)) {
      error = "channel " + c.name + "'s description is neither an https address nor a path";
      return false;
    }
    // Names compare byte for byte, so Patch and patch pass as two channels. The limit of 64
    // entries keeps this pairwise search short.
    for (const ListedChannel& other : channels) {
      if (other.name == c.name) {
        error = "channel " + c.name + " is listed twice";
        return false;
      }
    }
    channels.push_back(std::move(c));
  }
  return true;
}

bool ParsePackage(std::string_view text, Package& package, std::string& error) {
  package = Package();
  Json doc;
  if (!ParseJson(text, kMaxPackageSize, doc, error)) return false;
  if (!TextOf(doc, "channel", kMaxNameLength, true, package.channel, error) ||
      !TextOf(doc, "version", kMaxVersionLength, true, package.version, error))
    return false;
  int64_t sequence = 0;
  int64_t release = 0;
  // The sequence starts at 1 because 0 means "nothing recorded" in Installed. The upper bounds
  // keep the casts below exact: 2000000000 fits uint32_t and 99999 fits int32_t.
  if (!IntegerOf(doc, "sequence", 1, kMaxSequence, true, 0, sequence, error) ||
      !IntegerOf(doc, "release", 0, kMaxRelease, false, 0, release, error))
    return false;
  package.sequence = static_cast<uint32_t>(sequence);
  package.release = static_cast<int32_t>(release);
  // Absent or null leaves restart at false; a number such as 1 is refused rather than converted.
  if (auto r = doc.find("restart"); r != doc.end() && !r->is_null()) {
    if (!r->is_boolean()) {
      error = "\"restart\" is not true or false";
      return false;
    }
    package.restart = r->get<bool>();
  }
  auto files = doc.find("files");
  if (files == doc.end() || !files->is_array()) {
    error = "\"files\" is not a list";
    return false;
  }
  if (files->size() > kMaxFiles) {
    error = "it holds more than " + std::to_string(kMaxFiles) + " files";
    return false;
  }
  size_t total = 0;
  for (const Json& item : *files) {
    if (!item.is_object()) {
      error = "a file is not an object";
      return false;
    }
    PackageFile file;
    std::string data;
    if (!TextOf(item, "path", kMaxPathLength, true, file.path, error) ||
        !TextOf(item, "data", kMaxPackageSize, true, data, error))
      return false;
    if (!RelativePathIsSafe(file.path)) {
      error = "the file " + file.path + " would leave the channel's folder";
      return false;
    }
    if (!Base64Decode(data, file.data)) {
      error = "the data of " + file.path + " is not base64";
      return false;
    }
    // The sum is of decoded bytes, not of base64 text, and is checked before the file joins the
    // package.
    total += file.data.size();
    if (total > kMaxInstalledBytes) {
      error = "its files are larger than " + std::to_string(kMaxInstalledBytes) + " bytes";
      return false;
    }
    for (const PackageFile& other : package.files) {
      if (other.path == file.path) {
        error = "the file " + file.path + " is there twice";
        return false;
      }
    }
    package.files.push_back(std::move(file));
  }
  return true;
}

}  // namespace Delivery

// Marketing items: validity, content type and the local file of the content. The file's name
// comes from the bank's data, so it is taken only when it cannot name anything but a file in
// the bank's own folder.
#include "payments/mkt_msg_item.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/utilcore/files.h"
#include "host/utilcore/strings.h"

#include "base/boundary.h"
#include "payments/mkt_msg_index.h"

namespace {

constexpr size_t kMaxContentName = 64;

// The local extension of each content type, from 1; "" for none.
const char* ExtensionOf(MarketingContentType type) {
  switch (type) {
    case kMktContentHtml:
      return "HTM";
    case kMktContentBmp:
      return "BMP";
    case kMktContentPng:
      return "PNG";
    case kMktContentJpeg:
      return "JPG";
    default:
      return "";
  }
}

// The content type of an address's extension (the text after its last dot), ignoring case.
MarketingContentType TypeOfExtension(const std::string& address) {
  // For an address ending in "/logo.png" the extension is "png". With no dot in the last part, as
  // in "bank.example/page", the text after the last dot is "example/page", which matches no known
  // type.
  size_t dot = address.find_last_of('.');
  if (dot == std::string::npos) return kMktContentNone;
  std::string ext = address.substr(dot + 1);
  const struct {
    const char* ext;
    MarketingContentType type;
  } kTypes[] = {{"HTM", kMktContentHtml}, {"HTML", kMktContentHtml}, {"BMP", kMktContentBmp},
                {"PNG", kMktContentPng},  {"JPG", kMktContentJpeg},  {"JPEG", kMktContentJpeg}};
  for (const auto& known : kTypes)
    if (Util::CompareStrings(ext.c_str(), known.ext, 0) == Util::kEqual) return known.type;
  return kMktContentNone;
}

}  // namespace

// The name becomes part of a path in GetLocalFileName. The allowed characters leave out slashes,
// backslashes and colons, so it can carry neither a folder nor a drive.
bool IsSafeContentName(const std::string& name) {
  if (name.empty() || name.size() > kMaxContentName) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  if (name.find("..") != std::string::npos) return false;
  for (char c : name) {
    // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '_' && c != '.' && c != ' ') return false;
  }
  return true;
}

// The stored feature is read into a separate object, so the item's own address stays as the index
// gave it and the two can be compared. An item the engine refuses counts as valid only when a
// stored address exists and differs.
short LXOnlineQItemMktMsgs::IsValidItem() {
  return Guarded(LX_HERE, "OLB::LXOnlineQItemMktMsgs::IsValidItem", short{0}, [this] {
    MarketingFeature stored(GetBID(), GetFeature());
    stored.ReadFeatureData();
    if (OnlineQItemMktMsgs::IsValidItem()) return short{1};
    const OEString& address = GetMarketingFeature().GetSourceAddress();
    return static_cast<short>(
        !stored.GetSourceAddress().IsEmpty() && !(stored.GetSourceAddress() == address) ? 1 : 0);
  });
}

EBStatus LXOnlineQItemMktMsgs::ProcessResponse(EBStatus status, OEBuffer& content, OnlineQ* queue) {
  return Guarded(LX_HERE, "OLB::LXOnlineQItemMktMsgs::ProcessResponse", kEBStatusInternal,
                 [&] { return OnlineQItemMktMsgs::ProcessResponse(status, content, queue); });
}

// The base class goes first and its type stands. The extension is tried only when the type is
// still none; if that gives nothing either, GetLocalFileName finds no extension and returns no
// file.
void LXOnlineQItemMktMsgs::SetContentType(const OEString& type) {
  GuardedVoid(LX_HERE, "OLB::LXOnlineQItemMktMsgs::SetContentType", [&] {
    OnlineQItemMktMsgs::SetContentType(type);
    MarketingFeature& feature = GetMarketingFeature();
    if (feature.GetContentType() != kMktContentNone) return;
    MarketingContentType guessed = TypeOfExtension(feature.GetSourceAddress().c_str());
    if (guessed != kMktContentNone) feature.SetContentType(guessed);
  });
}

// Also makes the bank's folder, before the type and the name are tested, so a refused name can
// still leave the folder behind.
OEString LXOnlineQItemMktMsgs::GetLocalFileName() {
  return Guarded(LX_HERE, "OLB::LXOnlineQItemMktMsgs::GetLocalFileName", OEString(), [this] {
    std::string company = CompanyFolder();
    if (company.empty()) return OEString();
    std::string folder = company + FormatWithBid("%05d", GetBID());
    int made = Util::_LX_mkdir(folder.c_str());
    // EEXIST is the normal case after the first item. EACCES also goes on; the other errors give
    // no file name.
    if (made != 0 && made != EEXIST && made != EACCES) return OEString();
    const MarketingFeature& feature = GetMarketingFeature();
    const char* ext = ExtensionOf(feature.GetContentType());
    std::string name = feature.GetContentName().c_str();
    if (!*ext || !IsSafeContentName(name)) return OEString();
    if (feature.IsImbeddedContent()) {
      int32_t index = feature.GetImbeddedContentIndex();
      if (index < 0) return OEString();
      char number[16];
      // Index 3 turns "logo" into "logo03", and 120 into "logo120". The number is added after the
      // name check, and adds digits alone because negative indexes were refused.
      std::snprintf(number, sizeof number, "%02d", index);
      name += number;
    }
    // For BID 42 this is "<company folder>00042/logo03.PNG". The folder ends in digits, not in a
    // separator, so the parent path below can equal it. That comparison works on the text of the
    // paths and does not touch the disk.
    std::filesystem::path file = std::filesystem::path(folder) / (name + "." + ext);
    // Belt and braces: the file lies directly in the bank's folder.
    if (file.lexically_normal().parent_path() != std::filesystem::path(folder).lexically_normal())
      return OEString();
    return OEString(file.string().c_str());
  });
}

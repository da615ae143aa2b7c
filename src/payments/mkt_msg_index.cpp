// The marketing-message index: key names and features, the file beside the company file, its
// sections and its expiration. Times are 64-bit seconds, so expirations stay right past 2038.
#include "payments/mkt_msg_index.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/toollib/dates.h"
#include "host/toollib/strings.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/tstring.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/mkt_msg_item.h"

namespace {

// The numbers are entries of the string list kMarketingMessages. The file name, the section
// pattern and the key names come from there through Text, so a value changed here must match the
// list.
enum Entry : short {
  kIndexFileName = 25,
  kSectionPattern = 26,
  kLastModified = 27,
  kUrl = 28,
  kExpiresOn = 29,
  kLinkUrl = 30,
  kRefreshInterval = 31,
  kIndexSetting = 32,
};

// An index lists at most a few dozen sections; a bank's file beyond this is not read further.
constexpr size_t kSectionListSize = 4096;
// Addresses are read whole up to the length of an address the host's browser takes.
constexpr size_t kValueSize = 2084;
constexpr size_t kSettingSize = 256;
constexpr int64_t kSecondsPerDay = 86400;
// In seconds this is 90 * 86400 = 7,776,000. The factor is 64-bit, so the product and the sums
// made with it are too.
constexpr int64_t kLongestExpiration = 90 * kSecondsPerDay;

std::string Text(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kMarketingMessages, entry).c_str();
}

// Reads one value into a zero-filled buffer of the given size; the result ends at the first nul.
// The callers take an empty text as a value that was not given.
std::string Read(const std::string& file, const std::string& section, const std::string& key,
                 size_t size) {
  std::vector<char> buffer(size, '\0');
  _UtilGetPrivateProfileString(section.c_str(), key.c_str(), "", buffer.data(),
                               static_cast<DWORD>(size), file.c_str());
  return buffer.data();
}

// The leading whole number of a text, as atoi reads it, held to 32 bits.
int64_t WholeNumber(const std::string& text) {
  // A text without a leading number gives 0, "7 days" gives 7 and "4294967297" gives 2147483647.
  // The 32-bit limit keeps the later product with 86400 well inside 64 bits.
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return value;
}

}  // namespace

std::string FormatWithBid(const std::string& text, uint32_t bid) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05u", bid);
  std::string out = text;
  // The marker is found and replaced as plain text; the text itself is not used as a printf
  // format. BID 42 becomes "00042" and 123456 stays "123456". Only the first marker is replaced,
  // and a text without one comes back unchanged.
  size_t at = out.find("%05d");
  if (at != std::string::npos) out.replace(at, 4, digits);
  return out;
}

std::string CompanyFolder() {
  const char* company = GetLXCurDataFSSpec();
  if (!company || !*company) return {};
  GluePathParts parts = GlueSplit(company);
  return parts.drive + parts.folder;
}

LXParseMktMsgIndex::LXParseMktMsgIndex(uint32_t bid) : ParseMktMsgIndex(bid) {}

LXParseMktMsgIndex::~LXParseMktMsgIndex() = default;

MarketingFeatureID LXParseMktMsgIndex::GetFeatureIDForKey(const char* key) const {
  return m_keyNames.FeatureOf(key);
}

OEString LXParseMktMsgIndex::GetIndexFileName() {
  return Guarded(LX_HERE, "OLB::LXParseMktMsgIndex::GetIndexFileName", OEString(), [this] {
    std::string folder = CompanyFolder();
    if (folder.empty()) return OEString();
    return OEString((folder + FormatWithBid(Text(kIndexFileName), GetBank())).c_str());
  });
}

short LXParseMktMsgIndex::DeleteIndexFile() {
  return Guarded(LX_HERE, "OLB::LXParseMktMsgIndex::DeleteIndexFile", short{1}, [this] {
    FSSpec file;
    if (GlueMakeDataFileFSSpec(FormatWithBid(Text(kIndexFileName), GetBank()).c_str(), &file))
      GlueDelete(&file);
    return short{1};
  });
}

// The feature is unsigned, so the upper bound is the one test needed. The item still belongs to
// m_items: the pointer dies at the next ParseIndex or with this reader.
OnlineQItemMktMsgs* LXParseMktMsgIndex::GetItemForFeature(uint16_t feature) {
  if (feature >= m_items.size()) return nullptr;
  return m_items[feature].get();
}

// Makes one item per recognised section. The names of keys and sections are looked up once, before
// the loop.
short LXParseMktMsgIndex::ParseIndex() {
  return Guarded(LX_HERE, "OLB::LXParseMktMsgIndex::ParseIndex", short{1}, [this] {
    std::string pattern = Text(kSectionPattern);
    std::string urlKey = Text(kUrl);
    std::string linkKey = Text(kLinkUrl);
    std::string expiresKey = Text(kExpiresOn);
    std::string modifiedKey = Text(kLastModified);
    std::string file = GetIndexFileName().c_str();
    // The old items go before the file name is tested, so with no company open the reader ends up
    // empty instead of keeping another parse's items.
    for (auto& item : m_items) item.reset();
    if (file.empty()) return short{1};

    std::vector<char> sections(kSectionListSize, '\0');
    // With no section and no key named, the call lists the section names, each ended by a nul and
    // the whole list by one more.
    _UtilGetPrivateProfileString(nullptr, nullptr, "", sections.data(),
                                 static_cast<DWORD>(sections.size()), file.c_str());
    // Only the first three characters of the pattern count as the prefix; what follows them in a
    // section's name is the feature's key.
    std::string prefix = pattern.substr(0, 3);
    // Steps over one name and its nul at a time. For "ABC", "DE" the offsets are 0, 4 and 7, where
    // the closing nul ends the loop.
    for (size_t at = 0; at < sections.size() && sections[at];) {
      std::string section(sections.data() + at);
      at += section.size() + 1;
      // The length test also keeps the pointer to the key, section.c_str() plus the prefix size,
      // inside the name.
      if (section.size() < prefix.size() ||
          Util::CompareStrings(section.substr(0, prefix.size()).c_str(), prefix.c_str(), 0) !=
              Util::kEqual)
        continue;
      MarketingFeatureID feature = GetFeatureIDForKey(section.c_str() + prefix.size());
      // 0 means no feature, and the upper bound protects the index into m_items below.
      if (feature <= 0 || feature >= kMaxMarketingFeatures) continue;
      auto item = std::make_unique<LXOnlineQItemMktMsgs>(GetBank(), feature);
      std::string url = Read(file, section, urlKey, kValueSize);
      if (!url.empty()) item->SetFeatureURL(OEString(url.c_str()));
      std::string link = Read(file, section, linkKey, kValueSize);
      if (!link.empty()) item->SetLinkURL(OEString(link.c_str()));
      OEDateTime expires;
      std::string expiresText = Read(file, section, expiresKey, kSettingSize);
      if (!expiresText.empty()) expires.Parse(expiresText.c_str());
      // The expiration is set even when the section gave none or it did not parse, while the time
      // stamp below is set only from a text that parsed.
      item->SetExpirationDate(expires);
      std::string modified = Read(file, section, modifiedKey, kSettingSize);
      OEDateTime stamp;
      if (!modified.empty() && stamp.Parse(modified.c_str())) item->SetTimeStamp(stamp);
      m_items[static_cast<size_t>(feature)] = std::move(item);  // a later section replaces it
    }
    return short{1};
  });
}

// A given expiration date goes before the refresh interval, both are held to the cap, and a date
// that is still invalid at the end becomes the present time. An expiration text that cannot be
// read therefore does not fall back to the interval.
void LXParseMktMsgIndex::GetIndexExpirationDate(OEDateTime& date) {
  date.SetInvalid();
  GuardedVoid(LX_HERE, "OLB::LXParseMktMsgIndex::GetIndexExpirationDate", [&] {
    // The time is read once, so that the cap and the interval count from the same moment.
    int64_t now = GetLXSystemTime64();
    int64_t cap = now + kLongestExpiration;
    std::string file = GetIndexFileName().c_str();
    std::string section = Text(kIndexSetting);
    std::string expires =
        file.empty() ? std::string() : Read(file, section, Text(kExpiresOn), kSettingSize);
    std::string refresh =
        file.empty() ? std::string() : Read(file, section, Text(kRefreshInterval), kSettingSize);
    if (!expires.empty()) {
      date.Parse(expires.c_str());
    } else if (!refresh.empty()) {
      // An interval of 7 gives now + 604,800 seconds; 120 would give 10,368,000 and is held to
      // 7,776,000. A negative interval gives a time already past.
      int64_t at = now + WholeNumber(refresh) * kSecondsPerDay;
      date = OEDateTime::FromSecondsSince1970(at > cap ? cap : at);
    }
    if (date.IsValid() && date.ToSecondsSince1970() > cap)
      date = OEDateTime::FromSecondsSince1970(cap);
    if (!date.IsValid()) date = OEDateTime::FromSecondsSince1970(now);  // expired at once
  });
}

// Reading the product metadata. The unprotected text is a run of sections, each a marker
// "[[Word Part]]" followed by entries "key=value|"; the fifteen markers stand in a fixed
// order, and every id runs in sequence. Any breach fails the whole load: nothing of a file
// that does not parse is kept.
//   Text:     markers, entries, numbers.
//   Blocks:   groups, products, attributes/channels/countries, meta data, links, names.
//   Load:     the file, its key, the content engine; the common-files folder; the group check.
#include "crypto/product/product_metadata.h"

#include <cstring>
#include <string_view>

#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "crypto/content/content_status.h"
#include "crypto/content/product_key.h"
#include "crypto/content/secure_content_engine.h"
#include "crypto/toolkit/memory.h"

namespace {

constexpr char kFileName[] = "lxm3t2.dat";
constexpr size_t kMaxGroupName = 29;
constexpr size_t kMaxName = 19;
constexpr size_t kMaxCaption = 255;
constexpr size_t kMaxVersionText = 5;
constexpr int32_t kFirstGroupId = 100;

// The markers in the order they must stand.
enum Marker {
  kFormatInfo,
  kProductCaption,
  kProductName,
  kProductVersion,
  kProductLicenses,
  kProductAddOn,
  kProductGroup,
  kAttributeCaption,
  kAttributeName,
  kChannelCaption,
  kChannelName,
  kCountryCaption,
  kCountryName,
  kGroupList,
  kMetaData,
  kMarkerCount
};

const char* const kMarkerWords[kMarkerCount][2] = {
    {"Format", "Info"},      {"Product", "Caption"}, {"Product", "Name"},  {"Product", "Version"},
    {"Product", "Licenses"}, {"Product", "Add-On"},  {"Product", "Group"}, {"Attribute", "Caption"},
    {"Attribute", "Name"},   {"Channel", "Caption"}, {"Channel", "Name"},  {"Country", "Caption"},
    {"Country", "Name"},     {"Group", "List"},      {"Meta", "Data"},
};

// The edition classes of the edition codes; codes it does not list are of the default class.
struct Edition {
  const char* code;
  const char* editionClass;
};
const Edition kEditions[] = {
    {"PRO", "Professional"}, {"PREM", "Premier"}, {"ACCT", "Accountant"},
    {"ENT", "Enterprise"},   {"MAC", "Desktop"},  {"ONL", "Online"},
};
constexpr char kDefaultEditionClass[] = "Standard";

// A section's body, read entry by entry. Line breaks between entries are passed over.
class Body {
 public:
  explicit Body(std::string_view text) : m_text(text) {}
  // Shorter than two characters: nothing in it.
  bool Empty() const { return m_text.size() < 2; }
  bool Exhausted() {
    Skip();
    return m_at >= m_text.size();
  }
  // False for an entry without "|" or "=".
  bool NextEntry(std::string_view* key, std::string_view* value) {
    Skip();
    size_t bar = m_text.find('|', m_at);
    if (bar == std::string_view::npos) return false;
    std::string_view entry = m_text.substr(m_at, bar - m_at);
    size_t equals = entry.find('=');
    if (equals == std::string_view::npos) return false;
    *key = entry.substr(0, equals);
    *value = entry.substr(equals + 1);
    m_at = bar + 1;
    return true;
  }

 private:
  void Skip() {
    while (m_at < m_text.size() && (m_text[m_at] == '\r' || m_text[m_at] == '\n')) ++m_at;
  }
  std::string_view m_text;
  size_t m_at = 0;
};

// The decimal number of the leading digits; 0 without any.
int32_t Number(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

bool FitsItem(std::string_view name, std::string_view caption) {
  return name.size() <= kMaxName && caption.size() <= kMaxCaption;
}

}  // namespace

bool LXProductMetadata::ParseFormatInfo(std::string_view text) {
  Body body(text);
  if (body.Empty()) return false;
  std::string_view key, value;
  do {
    if (!body.NextEntry(&key, &value)) return false;
    if (key == "FormatVersion") m_formatVersion = Number(value);
  } while (!body.Exhausted());
  return m_formatVersion == 1;
}

bool LXProductMetadata::ParseGroupList(std::string_view text) {
  Body body(text);
  if (body.Empty()) return true;
  std::string_view key, value;
  do {
    if (!body.NextEntry(&key, &value)) return false;
    int32_t expected = kFirstGroupId + static_cast<int32_t>(m_groups.records.size());
    if (Number(key) != expected || value.size() > kMaxGroupName ||
        m_groups.records.size() >= LXMetaBlock<LXMetaGroup>::kMaxRecords) {
      return false;
    }
    auto group = std::make_unique<LXMetaGroup>();
    group->id = expected;
    group->name = value;
    m_groups.records.push_back(std::move(group));
  } while (!body.Exhausted());
  return true;
}

bool LXProductMetadata::ParseNamedItems(std::string_view captionText, std::string_view nameText,
                                        LXMetaBlock<LXMetaItem>* items) {
  Body captions(captionText), names(nameText);
  if (captions.Empty() || names.Empty()) return true;
  std::string_view caption_key, caption, name_key, name;
  do {
    if (!captions.NextEntry(&caption_key, &caption) || !names.NextEntry(&name_key, &name))
      return false;
    int32_t expected = static_cast<int32_t>(items->records.size());
    if (caption_key != name_key || Number(name_key) != expected || !FitsItem(name, caption) ||
        items->records.size() >= LXMetaBlock<LXMetaItem>::kMaxRecords) {
      return false;
    }
    auto item = std::make_unique<LXMetaItem>();
    item->id = expected;
    item->name = name;
    item->caption = caption;
    items->records.push_back(std::move(item));
  } while (!captions.Exhausted() && !names.Exhausted());
  return true;
}

bool LXProductMetadata::ParseMetaData(std::string_view text) {
  Body body(text);
  LXMetaBlock<LXMetaItem>* const blocks[4] = {&m_products, &m_attributes, &m_channels,
                                              &m_countries};
  if (body.Empty()) return false;
  const char* const kCountKeys[4] = {"Product", "Attribute", "Channel", "Country"};
  std::string_view key, value;
  do {
    if (!body.NextEntry(&key, &value)) return false;
    for (int i = 0; i < 4; ++i) {
      if (key == kCountKeys[i]) blocks[i]->declaredCount = Number(value);
    }
    if (key == "Group") m_groups.declaredCount = Number(value);
    if (key == "Version") {
      if (value.size() > kMaxVersionText) return false;
      m_version = value;
    }
  } while (!body.Exhausted());
  return true;
}

namespace {

LXProductMetadata g_metadata;

}  // namespace

LXMetaGroup::~LXMetaGroup() {
  while (products != nullptr) {
    LXMetaProductLink* next = products->next;
    delete products;
    products = next;
  }
}

// ---- the object ---------------------------------------------------------------------------

bool LXProductMetadata::IsLoaded() const { return m_loaded; }

void LXProductMetadata::Release() {
  m_groups = {};
  m_products = {};
  m_attributes = {};
  m_channels = {};
  m_countries = {};
  m_groupNames.clear();
}

void LXProductMetadata::Clear() {
  Release();
  m_loaded = false;
  m_version.clear();
  m_formatVersion = 0;
}

const LXMetaGroup* LXProductMetadata::FindGroup(int32_t id) const {
  if (id < kFirstGroupId || id >= kFirstGroupId + 100) return nullptr;
  size_t at = static_cast<size_t>(id - kFirstGroupId);
  if (at >= m_groups.records.size()) return nullptr;
  const LXMetaGroup* group = m_groups.records[at].get();
  return group != nullptr && group->id == id ? group : nullptr;
}

const std::vector<const char*>& LXProductMetadata::GetGroupNames(uint32_t* count) const {
  if (count != nullptr) *count = static_cast<uint32_t>(m_groupNames.size());
  return m_groupNames;
}

const char* LXProductMetadata::GetGroupEditionClass(int32_t groupId) const {
  const LXMetaGroup* group = FindGroup(groupId);
  if (group == nullptr || group->name.empty()) return nullptr;
  for (const Edition& edition : kEditions) {
    if (Util::CompareStrings(group->name.c_str(), edition.code, 0) == Util::kEqual) {
      return edition.editionClass;
    }
  }
  return kDefaultEditionClass;
}

std::string LXProductMetadata::BuildMarker(const char* word, const char* part) {
  return std::string("[[") + word + " " + part + "]]";
}

size_t LXProductMetadata::FindMarker(const std::string& text, const std::string& marker,
                                     size_t* cursor) {
  size_t at = text.find(marker, *cursor);
  if (at != std::string::npos) *cursor = at + marker.size();
  return at;
}

bool LXProductMetadata::ParseProducts(const std::string_view bodies[6]) {
  // Caption, Name, Licenses, Add-On, Version, Group: one entry of each per product, all
  // under the same key.
  std::vector<Body> reading(bodies, bodies + 6);
  for (const Body& b : reading) {
    if (b.Empty()) return true;
  }
  bool last = false;
  while (!last) {
    std::string_view keys[6], values[6];
    for (int i = 0; i < 6; ++i) {
      if (!reading[i].NextEntry(&keys[i], &values[i])) return false;
      if (keys[i] != keys[0]) return false;
    }
    if (m_products.records.size() >= LXMetaBlock<LXMetaItem>::kMaxRecords) return false;
    if (!FitsItem(values[1], values[0])) return false;
    auto product = std::make_unique<LXMetaItem>();
    product->caption = values[0];
    product->name = values[1];
    product->id = Number(keys[0]);
    product->licenses = Number(values[2]);
    product->addOn = values[3] == "1";
    product->version = Number(values[4]);
    product->groupId = Number(values[5]);
    if (const char* edition = GetGroupEditionClass(product->groupId)) {
      product->editionClass = edition;
    }
    m_products.records.push_back(std::move(product));
    if (static_cast<int32_t>(m_products.records.size()) != m_products.records.back()->id) {
      return false;
    }
    for (Body& b : reading) last = last || b.Exhausted();
  }
  return true;
}

bool LXProductMetadata::LinkProductsToGroups() {
  // Each product joins its group's chain, newest first.
  for (const auto& product : m_products.records) {
    auto* group = const_cast<LXMetaGroup*>(FindGroup(product->groupId));
    if (group == nullptr) return false;
    group->products =
        new LXMetaProductLink{static_cast<uint32_t>(product->id), group->products, group};
  }
  return true;
}

void LXProductMetadata::BuildGroupNameList() {
  // One entry per declared group, at most 100.
  m_groupNames.clear();
  int32_t declared = m_groups.declaredCount > 100 ? 100 : m_groups.declaredCount;
  for (int32_t i = 0; i < declared; ++i) {
    const LXMetaGroup* group = FindGroup(kFirstGroupId + i);
    m_groupNames.push_back(group != nullptr ? group->name.c_str() : "");
  }
}

bool LXProductMetadata::Parse(std::string& text) {
  // Each marker is looked for behind the one before it; a body runs to the next marker.
  size_t starts[kMarkerCount], ends[kMarkerCount];
  size_t cursor = 0;
  for (int i = 0; i < kMarkerCount; ++i) {
    size_t at = FindMarker(text, BuildMarker(kMarkerWords[i][0], kMarkerWords[i][1]), &cursor);
    if (at == std::string::npos) return false;
    if (i > 0) ends[i - 1] = at;
    starts[i] = cursor;
  }
  ends[kMetaData] = text.size();
  auto body = [&](int i) { return std::string_view(text).substr(starts[i], ends[i] - starts[i]); };

  const std::string_view products[6] = {body(kProductCaption),  body(kProductName),
                                        body(kProductLicenses), body(kProductAddOn),
                                        body(kProductVersion),  body(kProductGroup)};
  if (!ParseFormatInfo(body(kFormatInfo)) || !ParseGroupList(body(kGroupList)) ||
      !ParseProducts(products) ||
      !ParseNamedItems(body(kAttributeCaption), body(kAttributeName), &m_attributes) ||
      !ParseNamedItems(body(kChannelCaption), body(kChannelName), &m_channels) ||
      !ParseNamedItems(body(kCountryCaption), body(kCountryName), &m_countries) ||
      !ParseMetaData(body(kMetaData)) || !LinkProductsToGroups()) {
    return false;
  }
  BuildGroupNameList();
  return true;
}

bool LXProductMetadata::Load(const char* folder, bool fullPath) {
  if (folder == nullptr) {
    m_path = kFileName;
  } else if (fullPath) {
    m_path = folder;
  } else {
    m_path = std::string(folder) + "\\" + kFileName;
  }
  if (m_path.size() >= kLXMaxPath) return false;
  SCE::SecureContentEngine* engine = SCE::SecureContentEngine::GetInstance();
  if (engine == nullptr) return false;
  uint32_t length = 0;
  uint8_t* data = engine->ReadContentFile(m_path.c_str(), &length);
  if (data == nullptr) return false;
  ProductPublicKey key;
  bool ok = LoadProductKey(ProductKeyFilePath(), &key);
  char* text = nullptr;
  if (ok) {
    SCE::SecureProperty settings(SCE::kTagProductMetadata, 1);
    for (uint32_t i = 0; i < 3; ++i) {
      settings.SetProperty(SCE::kSetPublicShare1 + i, key.shares[i].data(),
                           static_cast<uint32_t>(key.shares[i].size()));
    }
    settings.SetModulusBits(key.modulusBits);
    ok = SCE::SecureContentEngine::GetInstance()->UnprotectToText(settings, data, length, &text,
                                                                  nullptr) == SCE::kSuccess;
  }
  SCE::SecureContentEngine::ReleaseInstance();
  TkFree(data);
  if (!ok) return false;
  std::string plain(text);
  TkFree(text);
  if (!Parse(plain)) {
    Clear();  // nothing of a text that does not parse is kept
    return false;
  }
  m_loaded = true;
  return true;
}

// ---- loading ------------------------------------------------------------------------------

LXProductMetadata& GetProductMetadata(const char* folder, bool fullPath, bool reload) {
  if (g_metadata.IsLoaded() && !reload) return g_metadata;
  g_metadata.Clear();
  g_metadata.Load(folder, fullPath);
  return g_metadata;
}

bool GetMetadataGroupNames(const std::vector<const char*>** list, uint32_t* count) {
  LXProductMetadata& metadata = GetProductMetadata(nullptr, false, false);
  if (!metadata.IsLoaded()) return false;
  *list = &metadata.GetGroupNames(count);
  return true;
}

bool TryLoadMetadataFromCommonFiles(LXRegAccess access, bool* retry, bool reload) {
  CLXAppParameterNode* node = OpenRegistryBranch(kLXRegBranch_Common, access, nullptr);
  if (node == nullptr) {
    *retry = true;
    return false;
  }
  const char* text = nullptr;
  bool loaded = false;
  if (node->GetStringValue("CommonFilesPath", &text) != kLXRegOk) {
    *retry = true;
  } else {
    std::string folder = text;
    loaded = GetProductMetadata(folder.c_str(), false, reload).IsLoaded();
  }
  delete node;
  return loaded;
}

bool LoadMetadataFromCommonFiles(bool reload) {
  bool retry = false;
  if (TryLoadMetadataFromCommonFiles(kLXRegAccess_Read, &retry, reload)) return true;
  if (!retry) return false;
  return TryLoadMetadataFromCommonFiles(kLXRegAccess_Read32, &retry, reload);
}

ProductGroupCheck::ProductGroupCheck() {
  if (!GetProductMetadata(nullptr, false, false).IsLoaded()) LoadMetadataFromCommonFiles(false);
}

bool ProductGroupCheck::IsKnownGroup(const char* name) const {
  const std::vector<const char*>* list = nullptr;
  uint32_t count = 0;
  if (name == nullptr || !GetMetadataGroupNames(&list, &count) || list == nullptr || count == 0) {
    return false;
  }
  for (const char* entry : *list) {
    if (entry[0] != '\0' && Util::CompareStrings(name, entry, 0) == Util::kEqual) return true;
  }
  return false;
}

std::string ProductKeyFilePath() {
  char value[kLXMaxPath];
  _UtilGetPrivateProfileString("ProductMetadata", "KeyFile", "", value, sizeof value,
                               GetLXDataIniFileName());
  std::string settings = Util::ReDirectFile::GetDirectoryFromId(9);
  std::string path = value;
  if (path.empty()) return settings + "/product_metadata.key";
  bool absolute = path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':');
  return absolute ? path : settings + "/" + path;
}

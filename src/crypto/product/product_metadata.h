// The product metadata reader: the protected file "lxm3t2.dat" (in the current folder, or the
// host's common-files folder from the registry) unprotected by the content engine with the
// product's public key, and its text parsed into one process-wide object of edition groups,
// products, attributes, channels and countries. Flavour names are checked against its groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/product/registry_tree.h"

struct LXMetaGroup;

// A product, attribute, channel or country; the product fields only for products.
struct LXMetaItem {
  std::string name;     // at most 19 characters
  std::string caption;  // at most 255 characters
  int32_t id = -1;
  int32_t licenses = 0;
  int32_t version = 0;
  int32_t groupId = 0;
  bool addOn = false;
  std::string editionClass;  // of the product's group
};

struct LXMetaProductLink {
  uint32_t productId;
  LXMetaProductLink* next;  // owned by the group's chain
  LXMetaGroup* group;
};

// An edition group: its name is an edition code and a flavour name of the registry.
struct LXMetaGroup {
  int32_t id = 0;                         // 100 to 199
  std::string name;                       // at most 29 characters
  LXMetaProductLink* products = nullptr;  // newest first; owned
  LXMetaGroup() = default;
  LXMetaGroup(const LXMetaGroup&) = delete;
  LXMetaGroup& operator=(const LXMetaGroup&) = delete;
  ~LXMetaGroup();
};

template <typename Record>
struct LXMetaBlock {
  static constexpr size_t kMaxRecords = 100;
  std::vector<std::unique_ptr<Record>> records;
  int32_t declaredCount = 0;
};

class LXProductMetadata {
 public:
  // Reads and parses the file: "lxm3t2.dat" in the current folder without a folder, the file
  // of that name in the folder, or with fullPath the folder argument itself as the file.
  bool Load(const char* folder, bool fullPath);
  void Release();
  void Clear();
  bool IsLoaded() const;

  const LXMetaGroup* FindGroup(int32_t id) const;
  int32_t GetDeclaredGroupCount() const { return m_groups.declaredCount; }
  // One entry per declared group (at most 100): the group's name, or empty.
  const std::vector<const char*>& GetGroupNames(uint32_t* count) const;
  // The edition class of the group's name; null when the group is missing or has no name.
  const char* GetGroupEditionClass(int32_t groupId) const;

  const LXMetaBlock<LXMetaGroup>& Groups() const { return m_groups; }
  const LXMetaBlock<LXMetaItem>& Products() const { return m_products; }
  const LXMetaBlock<LXMetaItem>& Attributes() const { return m_attributes; }
  const LXMetaBlock<LXMetaItem>& Channels() const { return m_channels; }
  const LXMetaBlock<LXMetaItem>& Countries() const { return m_countries; }
  const std::string& Version() const { return m_version; }
  int32_t FormatVersion() const { return m_formatVersion; }
  // The file the last load read, or tried to.
  const std::string& Path() const { return m_path; }

  // The text as the file holds it once unprotected (the fuzz target reads its input here).
  bool Parse(std::string& text);

 private:
  static std::string BuildMarker(const char* word, const char* part);
  // The marker's place at or behind the cursor, which moves behind it; npos when missing.
  static size_t FindMarker(const std::string& text, const std::string& marker, size_t* cursor);
  bool ParseFormatInfo(std::string_view body);
  bool ParseGroupList(std::string_view body);
  bool ParseProducts(const std::string_view bodies[6]);
  bool ParseNamedItems(std::string_view captions, std::string_view names,
                       LXMetaBlock<LXMetaItem>* items);
  bool ParseMetaData(std::string_view body);
  bool LinkProductsToGroups();
  void BuildGroupNameList();

  LXMetaBlock<LXMetaGroup> m_groups;
  LXMetaBlock<LXMetaItem> m_products;
  LXMetaBlock<LXMetaItem> m_attributes;
  LXMetaBlock<LXMetaItem> m_channels;
  LXMetaBlock<LXMetaItem> m_countries;
  std::string m_version;  // at most 5 characters
  int32_t m_formatVersion = 0;
  std::vector<const char*> m_groupNames;
  std::string m_path;
  bool m_loaded = false;
};

// The module's metadata, loaded from the folder when it is not loaded yet or a reload is
// asked for; IsLoaded tells whether that worked.
LXProductMetadata& GetProductMetadata(const char* folder, bool fullPath, bool reload);
bool GetMetadataGroupNames(const std::vector<const char*>** list, uint32_t* count);
bool LoadMetadataFromCommonFiles(bool reload);
bool TryLoadMetadataFromCommonFiles(LXRegAccess access, bool* retry, bool reload);

// Loads the metadata when needed (the current folder, then the common-files folder) and
// answers whether a name is one of its edition groups, ignoring case.
class ProductGroupCheck {
 public:
  ProductGroupCheck();
  bool IsKnownGroup(const char* name) const;
};

// Where the product's public key is: the file named by lxw.ini [ProductMetadata] KeyFile
// (relative to the settings folder), else product_metadata.key in the settings folder.
std::string ProductKeyFilePath();

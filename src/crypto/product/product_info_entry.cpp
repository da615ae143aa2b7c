// The product information's entry for the console: the metadata file read as the module
// reads it, described in a listing, and flavour names checked against its groups.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/win.h"

#include "base/boundary.h"
#include "crypto/product/product_metadata.h"
#include "crypto/product/registry_tree.h"
#include "crypto/toolkit/memory.h"

namespace {

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return std::string(text) + "\n";
}

std::string Listing(const LXProductMetadata& metadata) {
  std::string out =
      Line("Product metadata %s: format %d, version %s", metadata.Path().c_str(),
           metadata.FormatVersion(), metadata.Version().empty() ? "-" : metadata.Version().c_str());
  out += Line("Groups (%zu, %d declared):", metadata.Groups().records.size(),
              metadata.GetDeclaredGroupCount());
  for (const auto& group : metadata.Groups().records) {
    const char* edition = metadata.GetGroupEditionClass(group->id);
    std::string products;
    for (const LXMetaProductLink* link = group->products; link != nullptr; link = link->next) {
      products += (products.empty() ? "" : ", ") + std::to_string(link->productId);
    }
    out += Line("  %d  %-12s edition class %-14s products: %s", group->id, group->name.c_str(),
                edition != nullptr ? edition : "-", products.empty() ? "none" : products.c_str());
  }
  uint32_t count = 0;
  const std::vector<const char*>& names = metadata.GetGroupNames(&count);
  std::string flavours;
  for (const char* name : names) {
    flavours += std::string(flavours.empty() ? "" : ", ") + (name[0] != '\0' ? name : "(none)");
  }
  out += Line("Flavours (the registry's flavour keys): %s",
              flavours.empty() ? "none" : flavours.c_str());
  out += Line("Products (%zu, %d declared):", metadata.Products().records.size(),
              metadata.Products().declaredCount);
  for (const auto& p : metadata.Products().records) {
    out += Line("  %d  %-19s \"%s\"  group %d (%s)  version %d  licenses %d%s", p->id,
                p->name.c_str(), p->caption.c_str(), p->groupId,
                p->editionClass.empty() ? "-" : p->editionClass.c_str(), p->version, p->licenses,
                p->addOn ? "  add-on" : "");
  }
  const std::pair<const char*, const LXMetaBlock<LXMetaItem>*> kItems[] = {
      {"Attributes", &metadata.Attributes()},
      {"Channels", &metadata.Channels()},
      {"Countries", &metadata.Countries()}};
  for (const auto& [title, block] : kItems) {
    out += Line("%s (%zu, %d declared):", title, block->records.size(), block->declaredCount);
    for (const auto& item : block->records) {
      out += Line("  %d  %-19s \"%s\"", item->id, item->name.c_str(), item->caption.c_str());
    }
  }
  return out;
}

char* Handed(const std::string& text) {
  auto* block = static_cast<char*>(TkMalloc(static_cast<uint32_t>(text.size() + 1)));
  if (block != nullptr) std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}

}  // namespace

extern "C" {

// Reads the metadata file anew: the given file, or else lxm3t2.dat in the current folder and
// then in the common-files folder. *listing describes what was read, or where the file was
// looked for; it is a block for LXProductInfoFree. True when the file was read.
LX_EXPORT BOOL LXProductInfoDescribe(const char* file, char** listing) {
  return Guarded(LX_HERE, "LXProductInfoDescribe", FALSE, [&]() -> BOOL {
    if (listing != nullptr) *listing = nullptr;
    LXProductMetadata* metadata = nullptr;
    std::string looked;
    if (file != nullptr && file[0] != '\0') {
      metadata = &GetProductMetadata(file, true, true);
      looked = Line("looked at %s", file);
    } else {
      metadata = &GetProductMetadata(nullptr, false, true);
      looked = Line("looked for lxm3t2.dat in the current folder");
      if (!metadata->IsLoaded()) {
        char folder[320];
        if (GetCommonFilesPath(folder)) {
          looked += Line(
              "and in the common-files folder %s (registry value CommonFilesPath of "
              "HKEY_LOCAL_MACHINE\\Software\\Brenvo\\LorvanixCommon)",
              folder);
        } else {
          looked += Line(
              "and found no common-files folder (registry value CommonFilesPath of "
              "HKEY_LOCAL_MACHINE\\Software\\Brenvo\\LorvanixCommon)");
        }
        LoadMetadataFromCommonFiles(true);
        metadata = &GetProductMetadata(nullptr, false, false);
      }
    }
    std::string key = Line("public key file %s", ProductKeyFilePath().c_str());
    bool loaded = metadata->IsLoaded();
    std::string text = loaded ? Listing(*metadata) + key
                              : "No product metadata could be read: " + looked + key +
                                    Line(
                                        "(a missing or unreadable file, a key that does not "
                                        "match it, or a text that does not parse)");
    if (listing != nullptr) *listing = Handed(text);
    return loaded ? TRUE : FALSE;
  });
}

// Whether the name is an edition group of the loaded metadata (loading it as the registry
// tree does when none is loaded).
LX_EXPORT BOOL LXProductInfoIsKnownGroup(const char* name) {
  return Guarded(LX_HERE, "LXProductInfoIsKnownGroup", FALSE, [&]() -> BOOL {
    ProductGroupCheck check;
    return check.IsKnownGroup(name) ? TRUE : FALSE;
  });
}

LX_EXPORT void LXProductInfoFree(char* block) { TkFree(block); }

}  // extern "C"

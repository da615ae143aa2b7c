// The update server's listing and its packages, as the agent reads them. Both come from
// outside: every size, count and name is bounded, and anything out of bounds refuses the
// whole document.
//
// The listing (GET <address>listing.json) is a JSON object; it only says what to fetch:
//   {"channels": [{"name": "Patch", "display": "Maintenance Releases", "version": "R12",
//                  "package": "packages/patch-r12.lxu", "description": "help/patch.html"}, ...]}
// A package is a JSON object signed as it stands (its signature, base64 of the Ed25519
// signature of its bytes, at <package>.sig). What decides how it is installed is in it:
//   {"channel": "Patch", "version": "R12", "sequence": 12, "release": 12, "restart": true,
//    "files": [{"path": "bin/x.dat", "data": BASE64}]}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/package_names.h"

namespace Delivery {

constexpr size_t kMaxListingSize = 1 << 20;
constexpr size_t kMaxPackageSize = 32 << 20;
constexpr size_t kMaxSignatureSize = 1024;
constexpr size_t kMaxFiles = 1000;
constexpr size_t kMaxInstalledBytes = 64 << 20;
constexpr size_t kMaxTextLength = 254;

struct ListedChannel {
  std::string name;
  std::string display;
  std::string version;
  std::string package;      // a path below the server's address
  std::string description;  // a path below it, or an https address; may be empty
};

// False, with the reason, when the text is not a listing within the bounds. A channel's name
// is letters, digits and '_' (at most kMaxNameLength); a package path is RelativePathIsSafe.
bool ParseListing(std::string_view text, std::vector<ListedChannel>& channels, std::string& error);

struct PackageFile {
  std::string path;
  std::string data;
};
struct Package {
  std::string channel;
  std::string version;
  // The channel's order of versions: a package installs only over one of a lower sequence.
  uint32_t sequence = 0;
  int32_t release = 0;   // the release number a patch brings
  bool restart = false;  // installed at the host's next start
  std::vector<PackageFile> files;
};
// False, with the reason, when the text is not a package within the bounds.
bool ParsePackage(std::string_view text, Package& package, std::string& error);

// Base64 (blanks allowed) into bytes; false when the text is not base64.
bool Base64Decode(const std::string& text, std::string& out);

// The Ed25519 public key of a PEM file; false when the file cannot be read, another user can
// change it, or it holds no such key. The key goes into key (its 32 raw bytes).
bool ReadPublicKey(const std::string& path, std::string& key, std::string& error);
// Whether signatureText (base64, blanks allowed) is the key's signature of the bytes.
bool SignatureIsValid(std::string_view bytes, std::string_view signatureText,
                      const std::string& key);

}  // namespace Delivery

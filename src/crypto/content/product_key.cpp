// Reading the product key file through the host's INI files.
#include "crypto/content/product_key.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "host/utilcore/ini.h"

#include "crypto/content/base64_codec.h"

namespace {

// Characters read per INI value, terminator included. The longest share text accepted is 8190
// characters.
constexpr DWORD kShareText = 8192;

}  // namespace

bool LoadProductKey(const std::string& path, ProductPublicKey* key) {
  std::vector<char> text(kShareText);
  _UtilGetPrivateProfileString("ProductMetadataKey", "ModulusBits", "0", text.data(), kShareText,
                               path.c_str());
  char* end = nullptr;
  // Text with no number, or with something after it such as "2048x", is refused; an absent entry
  // reads as the default "0" and becomes 1024 below.
  unsigned long bits = std::strtoul(text.data(), &end, 10);
  if (end == text.data() || *end != '\0') return false;
  if (bits == 0) bits = 1024;
  // A multiple of 8 keeps the modulus a whole number of bytes: 2048 bits are 256 bytes, while 2047
  // is refused.
  if (bits < 1024 || bits > 16384 || bits % 8 != 0) return false;
  key->modulusBits = static_cast<uint32_t>(bits);
  // The entries are named from 1 and stored from 0, so Share1 goes to shares[0]. The key is filled
  // along the way, so a false return can leave it partly changed.
  for (int i = 0; i < 3; ++i) {
    std::string name = "Share" + std::to_string(i + 1);
    DWORD length = _UtilGetPrivateProfileString("ProductMetadataKey", name.c_str(), "", text.data(),
                                                kShareText, path.c_str());
    // A text that filled the buffer may have been cut.
    if (length == 0 || length + 1 >= kShareText) return false;
    Buffer encoded(reinterpret_cast<const uint8_t*>(text.data()), length);
    Decode decode;
    std::unique_ptr<Buffer> share(decode.DecodeBuffer(&encoded));
    if (share == nullptr) return false;
    key->shares[i].assign(share->GetData(), share->GetData() + share->GetLength());
  }
  // secretSplitter::Join takes one length for all shares, so unequal ones could not be joined.
  return key->shares[0].size() == key->shares[1].size() &&
         key->shares[1].size() == key->shares[2].size();
}

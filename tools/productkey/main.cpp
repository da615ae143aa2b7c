// lxproductkey: makes the key pair that protects the product metadata file, and protects a
// metadata text with it.
//   lxproductkey keygen DIR [--bits N]
//   lxproductkey protect PLAIN OUT --private-key FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "product_key.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lxproductkey keygen DIR [--bits N]\n"
               "       lxproductkey protect PLAIN OUT --private-key FILE\n");
  return 2;
}

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "lxproductkey: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string error;
  if (command == "keygen") {
    uint32_t bits = 2048;
    if (argc == 5 && std::string(argv[3]) == "--bits") {
      bits = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10));
    } else if (argc != 3) {
      return Usage();
    }
    if (bits < 1024 || bits > 4096 || bits % 8 != 0) return Fail("--bits is 1024 to 4096");
    ProductKey::KeyPair pair;
    if (!ProductKey::Generate(bits, &pair, &error) ||
        !ProductKey::WriteKeyFiles(argv[2], pair, &error)) {
      return Fail(error);
    }
    std::printf(
        "wrote %s/product_metadata.key (the public key, as the module reads it) and\n"
        "%s/product_metadata_private.key (the private key: keep it out of the "
        "installation)\n",
        argv[2], argv[2]);
    return 0;
  }
  if (command == "protect") {
    if (argc != 6 || std::string(argv[4]) != "--private-key") return Usage();
    std::string plain, key, content;
    if (!ReadFile(argv[2], &plain)) return Fail(std::string("cannot read ") + argv[2]);
    if (!ReadFile(argv[5], &key)) return Fail(std::string("cannot read ") + argv[5]);
    if (!ProductKey::Protect(plain, key, &content, &error)) return Fail(error);
    std::string temp = std::string(argv[3]) + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << content;
      if (!out) return Fail(std::string("cannot write ") + argv[3]);
    }
    if (std::rename(temp.c_str(), argv[3]) != 0) {
      std::remove(temp.c_str());
      return Fail(std::string("cannot write ") + argv[3]);
    }
    std::printf("wrote %s\n", argv[3]);
    return 0;
  }
  return Usage();
}

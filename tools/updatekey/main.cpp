// lxupdatekey: makes the key pair that signs update packages, makes a package of a channel's
// files and signs it.
//   lxupdatekey keygen DIR
//   lxupdatekey pack --channel NAME --version V OUT [PATH=]FILE...
//   lxupdatekey sign PACKAGE --private-key FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "update_key.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lxupdatekey keygen DIR\n"
               "       lxupdatekey pack --channel NAME --version V OUT [PATH=]FILE...\n"
               "       lxupdatekey sign PACKAGE --private-key FILE\n");
  return 2;
}

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "lxupdatekey: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string error;
  if (command == "keygen" && argc == 3) {
    UpdateKey::KeyPair pair;
    if (!UpdateKey::Generate(&pair, &error) || !UpdateKey::WriteKeyFiles(argv[2], pair, &error))
      return Fail(error);
    std::printf(
        "wrote %s/update_public.key (the public key, as the delivery service reads it) and\n"
        "%s/update_private.key (the private key: keep it out of the installation)\n",
        argv[2], argv[2]);
    return 0;
  }
  if (command == "pack") {
    std::string channel, version, out;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 2; i < argc; ++i) {
      std::string word = argv[i];
      if ((word == "--channel" || word == "--version") && i + 1 < argc) {
        (word == "--channel" ? channel : version) = argv[++i];
      } else if (out.empty()) {
        out = word;
      } else {
        size_t eq = word.find('=');
        std::string path =
            eq == std::string::npos ? word.substr(word.find_last_of('/') + 1) : word.substr(0, eq);
        std::string file = eq == std::string::npos ? word : word.substr(eq + 1);
        std::string bytes;
        if (!ReadFile(file, &bytes)) return Fail("cannot read " + file);
        files.emplace_back(path, bytes);
      }
    }
    if (channel.empty() || version.empty() || out.empty() || files.empty()) return Usage();
    if (!WriteFile(out, UpdateKey::MakePackage(channel, version, files)))
      return Fail("cannot write " + out);
    std::printf("wrote %s: %s %s, %zu file(s)\n", out.c_str(), channel.c_str(), version.c_str(),
                files.size());
    return 0;
  }
  if (command == "sign" && argc == 5 && std::string(argv[3]) == "--private-key") {
    std::string package, key;
    if (!ReadFile(argv[2], &package)) return Fail(std::string("cannot read ") + argv[2]);
    if (!ReadFile(argv[4], &key)) return Fail(std::string("cannot read ") + argv[4]);
    std::string signature = UpdateKey::Sign(package, key, &error);
    if (signature.empty()) return Fail(error);
    std::string sig = std::string(argv[2]) + ".sig";
    if (!WriteFile(sig, signature + "\n")) return Fail("cannot write " + sig);
    std::printf("wrote %s\n", sig.c_str());
    return 0;
  }
  return Usage();
}

// lxupdatekey: makes the key pair that signs update packages, makes a package of a channel's
// files and signs it.
//   lxupdatekey keygen DIR
//   lxupdatekey pack --channel NAME --version V --sequence N [--release N] [--restart]
//                    OUT [PATH=]FILE...
//   lxupdatekey sign PACKAGE --private-key FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "delivery/package_names.h"
#include "update_key.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lxupdatekey keygen DIR\n"
               "       lxupdatekey pack --channel NAME --version V --sequence N [--release N]\n"
               "                        [--restart] OUT [PATH=]FILE...\n"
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

// A whole number from low to high; false for anything else.
bool Number(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty() || text.size() > 12) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::stoll(text);
  return out >= low && out <= high;
}

int Pack(int argc, char** argv) {
  UpdateKey::PackageInfo info;
  info.sequence = 0;
  std::string out;
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    bool valued =
        word == "--channel" || word == "--version" || word == "--sequence" || word == "--release";
    if (valued && i + 1 >= argc) return Usage();
    long long number = 0;
    if (word == "--channel") {
      info.channel = argv[++i];
    } else if (word == "--version") {
      info.version = argv[++i];
    } else if (word == "--sequence") {
      if (!Number(argv[++i], 1, Delivery::kMaxSequence, number))
        return Fail("--sequence is a whole number from 1 to " +
                    std::to_string(Delivery::kMaxSequence));
      info.sequence = static_cast<uint32_t>(number);
    } else if (word == "--release") {
      if (!Number(argv[++i], 0, Delivery::kMaxRelease, number))
        return Fail("--release is a whole number from 0 to " +
                    std::to_string(Delivery::kMaxRelease));
      info.release = static_cast<int32_t>(number);
    } else if (word == "--restart") {
      info.restart = true;
    } else if (out.empty()) {
      out = word;
    } else {
      size_t eq = word.find('=');
      std::string path =
          eq == std::string::npos ? word.substr(word.find_last_of('/') + 1) : word.substr(0, eq);
      std::string file = eq == std::string::npos ? word : word.substr(eq + 1);
      // The agent refuses the whole package for one such path: say so here instead.
      if (!Delivery::RelativePathIsSafe(path))
        return Fail("\"" + path +
                    "\" is no path in a channel's folder: parts of letters, digits, '.', '_' and "
                    "'-' separated by '/', none of them . or .., the first not .update, at most " +
                    std::to_string(Delivery::kMaxPathDepth) + " deep and " +
                    std::to_string(Delivery::kMaxPathLength) + " characters");
      for (const auto& [other, bytes] : files)
        if (other == path) return Fail("the package names " + path + " twice");
      std::string bytes;
      if (!ReadFile(file, &bytes)) return Fail("cannot read " + file);
      files.emplace_back(path, bytes);
    }
  }
  if (info.channel.empty() || info.version.empty() || info.sequence == 0 || out.empty() ||
      files.empty())
    return Usage();
  if (!Delivery::ChannelNameIsSafe(info.channel))
    return Fail("a channel's name is letters, digits and '_' (at most " +
                std::to_string(Delivery::kMaxNameLength) + ")");
  if (!Delivery::VersionIsSafe(info.version))
    return Fail("a version is at most " + std::to_string(Delivery::kMaxVersionLength) +
                " bytes without a control character");
  if (!WriteFile(out, UpdateKey::MakePackage(info, files))) return Fail("cannot write " + out);
  std::printf("wrote %s: %s %s (sequence %u%s), %zu file(s)\n", out.c_str(), info.channel.c_str(),
              info.version.c_str(), info.sequence,
              info.restart ? ", installed at the next start" : "", files.size());
  return 0;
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
  if (command == "pack") return Pack(argc, argv);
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

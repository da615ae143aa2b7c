// "protect|unprotect --tag T [options] IN OUT": runs the module's content engine on a whole
// file, for tests and support. OUT is written only when the engine succeeds, and then whole
// (a temporary file renamed into place); damaged or unreadable content leaves no OUT and is
// reported with the engine's status.
//   --tag T            the content tag (0xCABEEF21, ...; 1 reads it from the content)
//   --version N        the content version of the header (default 1)
//   --provider P       toolkit (AES-128), toolkit256, cbc or gcm (CNG AES-256)
//   --iv HEX           setting 1, the IV
//   --key-file FILE    setting 2, the symmetric key material (the file's bytes)
//   --rsa-key FILE     an RSA key, base64 of its BER (PEM is read too)
//   --product-key FILE a product key file: its public key's shares
//   --modulus-bits N   the RSA modulus size when it is not 1024
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console.h"

namespace {

using RunFn = int32_t (*)(int32_t protect, uint32_t tag, uint32_t version, int32_t provider,
                          uint32_t modulusBits, const uint8_t* iv, uint32_t ivLength,
                          const uint8_t* key, uint32_t keyLength, const char* rsaKeyFile,
                          const char* productKeyFile, const uint8_t* data, uint32_t length,
                          uint8_t** out, uint32_t* outLength);
using FreeFn = void (*)(uint8_t* block);

constexpr int32_t kSuccess = 7000;
constexpr size_t kMaxInput = 64u << 20;

const char* Meaning(int32_t status) {
  static const std::map<int32_t, const char*> kMeanings = {
      {-7001, "memory ran out"},
      {-7004, "computing a digest failed"},
      {-7005, "key material is missing (IV, key, or the RSA key)"},
      {-7006, "base64 encoding failed"},
      {-7007, "the content is not valid base64 text"},
      {-7008, "encryption failed"},
      {-7009, "decryption failed (damaged content or the wrong key)"},
      {-7010, "joining the parts failed"},
      {-7011, "splitting the content failed"},
      {-7013, "the header does not carry the expected version and tag"},
      {-7014, "the content's digest does not match: it was changed"},
      {-7015, "no content, or no cipher for this tag"},
      {-7016, "the content is too short"},
      {-7017, "the data is too long for one RSA block"},
      {-7034, "no such provider"},
      {-7035, "the GCM content lacks its tag, nonce or cipher text"},
  };
  auto found = kMeanings.find(status);
  if (found != kMeanings.end()) return found->second;
  if (status <= -7022 && status >= -7033) return "the system's cipher library refused";
  return "failed";
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

bool Hex(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    std::string two = text.substr(i, 2);
    long value = std::strtol(two.c_str(), &end, 16);
    if (end != two.c_str() + 2) return false;
    bytes->push_back(static_cast<uint8_t>(value));
  }
  return true;
}

bool Number(const std::string& text, uint32_t* value) {
  char* end = nullptr;
  unsigned long long n = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || n > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

// The whole output, or nothing: a temporary file of the owner's only, renamed into place.
bool WriteWhole(const std::string& path, const uint8_t* data, uint32_t length) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    ::chmod(temp.c_str(), 0600);
    out.write(reinterpret_cast<const char*>(data), length);
    if (!out.flush()) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int Run(Console& console, const std::vector<std::string>& args, bool protect) {
  const char* usage =
      protect ? "protect --tag T [options] IN OUT" : "unprotect --tag T [options] IN OUT";
  std::map<std::string, std::string> options;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      if (i + 1 >= args.size()) return Fail(args[i] + " needs a value");
      options[args[i]] = args[i + 1];
      ++i;
    } else {
      files.push_back(args[i]);
    }
  }
  uint32_t tag = 0, version = 1, bits = 0;
  if (files.size() != 2 || !options.count("--tag")) return Fail(usage);
  if (!Number(options["--tag"], &tag)) return Fail("--tag is a number: 0xCABEEF21, 1, ...");
  if (options.count("--version") && !Number(options["--version"], &version))
    return Fail("--version is a number");
  if (options.count("--modulus-bits") && !Number(options["--modulus-bits"], &bits))
    return Fail("--modulus-bits is a number");
  int32_t provider = -1;
  if (options.count("--provider")) {
    const std::map<std::string, int32_t> kProviders = {
        {"toolkit", -1}, {"toolkit256", 1}, {"cbc", 2}, {"gcm", 3}};
    auto found = kProviders.find(options["--provider"]);
    if (found == kProviders.end()) return Fail("--provider is toolkit, toolkit256, cbc or gcm");
    provider = found->second;
  }
  std::vector<uint8_t> iv, key, data;
  if (options.count("--iv") && !Hex(options["--iv"], &iv)) return Fail("--iv is hexadecimal");
  if (options.count("--key-file") && !ReadFile(options["--key-file"], &key))
    return Fail("cannot read " + options["--key-file"]);
  for (const char* file : {"--rsa-key", "--product-key"}) {
    struct stat st {};
    if (options.count(file) && ::stat(options[file].c_str(), &st) != 0)
      return Fail("no file " + options[file]);
  }
  struct stat st {};
  if (::stat(files[0].c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return Fail("no file " + files[0]);
  if (static_cast<size_t>(st.st_size) > kMaxInput) return Fail(files[0] + " is larger than 64 MiB");
  if (!ReadFile(files[0], &data)) return Fail("cannot read " + files[0]);

  std::string error;
  if (!console.module().Load(DefaultModulePath(), error)) return Fail(error);
  auto run = console.module().FindAs<RunFn>("LXSecureContentRun");
  auto release = console.module().FindAs<FreeFn>("LXSecureContentFree");
  if (!run || !release) return Fail("the online module has no content engine");
  uint8_t* out = nullptr;
  uint32_t length = 0;
  const std::string rsa = options["--rsa-key"], product = options["--product-key"];
  int32_t status =
      run(protect ? 1 : 0, tag, version, provider, bits, iv.data(),
          static_cast<uint32_t>(iv.size()), key.data(), static_cast<uint32_t>(key.size()),
          rsa.empty() ? nullptr : rsa.c_str(), product.empty() ? nullptr : product.c_str(),
          data.data(), static_cast<uint32_t>(data.size()), &out, &length);
  if (status != kSuccess) {
    std::fprintf(stderr, "lorvanix: %s refused %s: status %d, %s; %s was not written\n",
                 protect ? "protect" : "unprotect", files[0].c_str(), status, Meaning(status),
                 files[1].c_str());
    return kExitRefused;
  }
  bool written = WriteWhole(files[1], out, length);
  release(out);
  if (!written) return Fail("cannot write " + files[1]);
  std::printf("%s %s into %s (%u bytes)\n", protect ? "protected" : "unprotected", files[0].c_str(),
              files[1].c_str(), length);
  return kExitDone;
}

int CmdProtect(Console& console, const std::vector<std::string>& args) {
  return Run(console, args, true);
}

int CmdUnprotect(Console& console, const std::vector<std::string>& args) {
  return Run(console, args, false);
}

constexpr const char* kContentOptions =
    "options:\n"
    "  --tag T             the content tag (0xCABEEF21, ...; 1 reads it from the content)\n"
    "  --version N         the content version of the header (default 1)\n"
    "  --provider P        toolkit (AES-128), toolkit256, cbc or gcm (the system's AES-256)\n"
    "  --iv HEX            the IV\n"
    "  --key-file FILE     the symmetric key material (the file's bytes)\n"
    "  --rsa-key FILE      an RSA key, base64 of its BER (PEM is read too)\n"
    "  --product-key FILE  a product key file: its public key's shares\n"
    "  --modulus-bits N    the RSA modulus size when it is not 1024\n";

std::string ContentDetails(const char* what) {
  return std::string(what) +
         " IN with the content engine, for tests and support. OUT is written only when the\n"
         "engine succeeds, and then whole; content it refuses (damaged, the wrong key, key\n"
         "material missing) leaves no OUT and is reported with the engine's status.\n\n" +
         kContentOptions;
}

const std::string kProtectDetails = ContentDetails("Protects");
const std::string kUnprotectDetails = ContentDetails("Unprotects");

CommandRegistrar kProtectCommands({
    {190, "protect",
     "--tag T [--version N] [--provider P] [--iv HEX] [--key-file FILE] [--rsa-key FILE] "
     "[--product-key FILE] [--modulus-bits N] IN OUT",
     "runs the content engine on a file: protects it", kProtectDetails.c_str(), CompanyUse::kNone,
     false, CmdProtect},
    {200, "unprotect",
     "--tag T [--version N] [--provider P] [--iv HEX] [--key-file FILE] [--rsa-key FILE] "
     "[--product-key FILE] [--modulus-bits N] IN OUT",
     "runs the content engine on a file: unprotects it", kUnprotectDetails.c_str(),
     CompanyUse::kNone, false, CmdUnprotect},
});

}  // namespace

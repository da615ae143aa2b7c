// "protect|unprotect --tag T [options] IN OUT": runs the module's content engine on a whole
// file, for tests and support. OUT is written only when the engine succeeds, and then whole
// (a temporary file renamed into place); damaged or unreadable content leaves no OUT and is
// reported with the engine's status. The IV is the engine's setting 1, the key file's bytes
// its setting 2.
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

// The engine's one success status. Run treats every other value as a refusal, 0 included, so a
// status must be compared with this constant and not tested for zero.
constexpr int32_t kSuccess = 7000;
// 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB. The limit also keeps the input's size well
// inside the 32-bit length that the engine's entry takes.
constexpr size_t kMaxInput = 64u << 20;

// Puts an engine status into words for Run's refusal message. The table is searched first, then
// the range -7033 to -7022 shares one text, so -7025 reads as the cipher library refusing. A
// status in neither, such as -7020, gives "failed", so the result is never null.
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

// Reads the file's bytes unchanged, in binary mode, replacing what the vector held. An empty file
// is no failure: it gives true and an empty vector.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

// Turns pairs of hexadecimal digits into bytes: "0a1F" gives 0x0A and 0x1F. Text of odd length,
// such as "abc", is refused before anything is cleared; empty text gives true and no bytes.
bool Hex(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    std::string two = text.substr(i, 2);
    long value = std::strtol(two.c_str(), &end, 16);
    // strtol stops at the first character that is no digit of the base. For "0g" it stops after
    // one character, so the pair is refused instead of being taken as 0. Bytes already converted
    // stay in the vector, so callers must not use it after false.
    if (end != two.c_str() + 2) return false;
    bytes->push_back(static_cast<uint8_t>(value));
  }
  return true;
}

// Base 0 lets the prefix choose the notation: "0x10" is 16, "10" is 10 and "010" is octal, so 8.
// The value is written only on success, which leaves a caller's default as it was after a refusal.
bool Number(const std::string& text, uint32_t* value) {
  char* end = nullptr;
  unsigned long long n = std::strtoull(text.c_str(), &end, 0);
  // Empty text needs its own test, since strtoull would stop at once on the terminator and give 0.
  // The second test refuses trailing characters as in "12x", the third a number over 32 bits, such
  // as 4294967296.
  if (text.empty() || *end != '\0' || n > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

// The whole output, or nothing: a temporary file of the owner's only, renamed into place.
bool WriteWhole(const std::string& path, const uint8_t* data, uint32_t length) {
  // The temporary name is the target's with a suffix, so both lie in the same folder and the
  // rename does not have to cross file systems.
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    ::chmod(temp.c_str(), 0600);
    out.write(reinterpret_cast<const char*>(data), length);
    // Flushing brings a write error, such as a full disk, to light before the rename. A stream
    // that did not open fails here too, as its error state persists through the write.
    if (!out.flush()) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  // The inner block has closed the stream by now, so the temporary file is complete. The rename
  // replaces an existing file of that name in one step; if it fails, the old file stays and the
  // temporary one is removed.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// The common body of both commands; the flag picks the engine's direction and the wording of the
// messages. Options and input files are checked before the module is loaded, so a mistyped
// argument is reported without it.
int Run(Console& console, const ParsedArgs& options, bool protect) {
  uint32_t tag = 0, version = 1, bits = 0;
  if (!Number(options.Value("--tag"), &tag)) return Fail("--tag is a number: 0xCABEEF21, 1, ...");
  if (options.Given("--version") && !Number(options.Value("--version"), &version))
    return Fail("--version is a number");
  if (options.Given("--modulus-bits") && !Number(options.Value("--modulus-bits"), &bits))
    return Fail("--modulus-bits is a number");
  // Without --provider the value is -1, the same as naming "toolkit".
  int32_t provider = -1;
  if (options.Given("--provider")) {
    const std::map<std::string, int32_t> kProviders = {
        {"toolkit", -1}, {"toolkit256", 1}, {"cbc", 2}, {"gcm", 3}};
    auto found = kProviders.find(options.Value("--provider"));
    if (found == kProviders.end()) return Fail("--provider is toolkit, toolkit256, cbc or gcm");
    provider = found->second;
  }
  const std::string in = options.Value("IN");
  const std::string out = options.Value("OUT");
  std::vector<uint8_t> iv, key, data;
  if (options.Given("--iv") && !Hex(options.Value("--iv"), &iv)) return Fail("--iv is hexadecimal");
  if (options.Given("--key-file") && !ReadFile(options.Value("--key-file"), &key))
    return Fail("cannot read " + options.Value("--key-file"));
  // Only the presence of these two files is checked here. The engine is handed their paths, unlike
  // the --key-file, whose bytes are read above.
  for (const char* file : {"--rsa-key", "--product-key"}) {
    struct stat st {};
    if (options.Given(file) && ::stat(options.Value(file).c_str(), &st) != 0)
      return Fail("no file " + options.Value(file));
  }
  struct stat st {};
  if (::stat(in.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail("no file " + in);
  // The size is tested before the file is read into memory. A file of exactly 67,108,864 bytes
  // still passes.
  if (static_cast<size_t>(st.st_size) > kMaxInput) return Fail(in + " is larger than 64 MiB");
  if (!ReadFile(in, &data)) return Fail("cannot read " + in);

  std::string error;
  if (!console.module().Load(DefaultModulePath(), error)) return Fail(error);
  // Both entries are needed before the engine runs: the output block comes from the module and has
  // to go back through the module's own free function.
  auto run = console.module().FindAs<RunFn>("LXSecureContentRun");
  auto release = console.module().FindAs<FreeFn>("LXSecureContentFree");
  if (!run || !release) return Fail("the online module has no content engine");
  uint8_t* written = nullptr;
  uint32_t length = 0;
  // These locals keep the path texts alive while the engine uses their c_str pointers. An option
  // left out becomes a null pointer in the call, not an empty path.
  const std::string rsa = options.Value("--rsa-key"), product = options.Value("--product-key");
  int32_t status =
      run(protect ? 1 : 0, tag, version, provider, bits, iv.data(),
          static_cast<uint32_t>(iv.size()), key.data(), static_cast<uint32_t>(key.size()),
          rsa.empty() ? nullptr : rsa.c_str(), product.empty() ? nullptr : product.c_str(),
          data.data(), static_cast<uint32_t>(data.size()), &written, &length);
  // Returning here, before WriteWhole, is what leaves an already existing OUT untouched when the
  // engine refuses.
  if (status != kSuccess) {
    std::fprintf(stderr, "lorvanix: %s refused %s: status %d, %s; %s was not written\n",
                 protect ? "protect" : "unprotect", in.c_str(), status, Meaning(status),
                 out.c_str());
    return kExitRefused;
  }
  // The result is kept in a variable so that the block is released whether or not the write
  // succeeded.
  bool whole = WriteWhole(out, written, length);
  release(written);
  if (!whole) return Fail("cannot write " + out);
  std::printf("%s %s into %s (%u bytes)\n", protect ? "protected" : "unprotected", in.c_str(),
              out.c_str(), length);
  return kExitDone;
}

int CmdProtect(Console& console, const ParsedArgs& args) { return Run(console, args, true); }

int CmdUnprotect(Console& console, const ParsedArgs& args) { return Run(console, args, false); }

// The two commands take the same arguments.
const std::vector<Arg> kContentArgs = {
    Option("--tag", "T", "the content tag (0xCABEEF21, ...; 1 reads it from the content)")
        .Required(),
    Option("--version", "N", "the content version of the header (default 1)"),
    Option("--provider", "P", "toolkit (AES-128), toolkit256, cbc or gcm (the system's AES-256)"),
    Option("--iv", "HEX", "the IV"),
    Option("--key-file", "FILE", "the symmetric key material (the file's bytes)"),
    Option("--rsa-key", "FILE", "an RSA key, base64 of its BER (PEM is read too)"),
    Option("--product-key", "FILE", "a product key file: its public key's shares"),
    Option("--modulus-bits", "N", "the RSA modulus size when it is not 1024"),
    Word("IN").Required(),
    Word("OUT").Required(),
};

std::string ContentDetails(const char* what) {
  return std::string(what) +
         " IN with the content engine, for tests and support. OUT is written only when the\n"
         "engine succeeds, and then whole; content it refuses (damaged, the wrong key, key\n"
         "material missing) leaves no OUT and is reported with the engine's status.\n";
}

// The registrar below receives c_str pointers into these two strings, so they live at namespace
// scope and stand before it: objects of one source file are initialised in the order of their
// definition.
const std::string kProtectDetails = ContentDetails("Protects");
const std::string kUnprotectDetails = ContentDetails("Unprotects");

CommandRegistrar kProtectCommands({
    {190, "protect", kContentArgs, "runs the content engine on a file: protects it",
     kProtectDetails.c_str(), CompanyUse::kNone, false, CmdProtect},
    {200, "unprotect", kContentArgs, "runs the content engine on a file: unprotects it",
     kUnprotectDetails.c_str(), CompanyUse::kNone, false, CmdUnprotect},
});

}  // namespace

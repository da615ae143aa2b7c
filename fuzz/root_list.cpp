// The root certificates' text list ("ofxroots.ini") as an installation may hold it: the input is
// the list, in a private folder beside two certificate files; the certificate database is built
// from it, read back by root group and identifier, and removed. Nothing may crash. Names with a
// slash are passed over, so that no input makes the database anywhere but in the folder.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "connect/cert_file.h"
#include "fuzz_files.h"

namespace {

constexpr const char* kPrefix = "lx-fuzz-roots";
// A list names one certificate a line: past a few thousand lines an input only builds a larger
// database of the same certificates.
constexpr size_t kMaxList = 8192;

bool Kept(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  return name == "a.der" || name == "b.der";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  for (const char* name : {"a.der", "b.der"}) {
    std::string bytes = std::string("\x30\x82\x01\x0a", 4) + name + std::string(200, name[0]);
    uint8_t* begin = reinterpret_cast<uint8_t*>(bytes.data());
    LxFuzz::WriteInput(kPrefix, name, begin, bytes.size());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > kMaxList || text.find_first_of("/\\") != std::string::npos) return 0;
  std::string list = LxFuzz::WriteInput(kPrefix, "ofxroots.ini", data, size);
  std::string built;
  {
    std::unique_ptr<CertFile> file(CertFile::TheCertFile(nullptr));
    if (!file) return 0;
    file->Create(list.c_str());
    built = file->GetPath();
  }
  if (!built.empty()) {
    std::unique_ptr<CertFile> file(CertFile::TheCertFile(built.c_str()));
    for (uint32_t group : {0u, 1000u, 2000u}) {
      short id = 0;
      const void* bytes = nullptr;
      uint16_t length = 0;
      for (CfStatus status =
               file->GetFirstCert(static_cast<OECallbackRootID>(group), &id, &bytes, &length);
           status == kCfSuccess; status = file->GetNextCert(id, &id, &bytes, &length)) {
      }
      file->GetCert(static_cast<short>(group + 1), &bytes, &length);
    }
  }
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(LxFuzz::Folder(kPrefix), ignored))
    if (!Kept(entry.path())) std::filesystem::remove(entry.path(), ignored);
  return 0;
}

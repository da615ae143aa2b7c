// Reading whole files through the host, bounded, into blocks that are wiped when freed.
#include "crypto/content/key_file.h"

#include <cstdio>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"

#include "crypto/toolkit/memory.h"

namespace {

constexpr uint32_t kKeyFileLimit = 1u << 20;

}  // namespace

uint8_t* ReadBoundedFile(const char* fileName, uint32_t limit, uint32_t* length) {
  *length = 0;
  Util::LXStatInfo info;
  if (fileName == nullptr || fileName[0] == '\0' || Util::_LX_stat(fileName, &info) != 0 ||
      info.isFolder || info.size > limit) {
    return nullptr;
  }
  auto size = static_cast<uint32_t>(info.size);
  FILE* file = Util::_LXfopen(fileName, "rb", LX_HERE);
  if (file == nullptr) return nullptr;
  auto* block = static_cast<uint8_t*>(TkMalloc(size));
  // One byte more than the size is asked for, so a file that grew is not taken cut.
  size_t read = 0;
  if (block != nullptr) {
    read = size == 0 ? 0 : std::fread(block, 1, size, file);
    int more = std::fgetc(file);
    if (read != size || more != EOF) {
      TkFree(block);
      block = nullptr;
    }
  }
  std::fclose(file);
  if (block != nullptr) *length = size;
  return block;
}

uint8_t* ReadKeyFile(const char* fileName, uint32_t* length) {
  uint32_t size = 0;
  uint8_t* bytes = ReadBoundedFile(fileName, kKeyFileLimit, &size);
  *length = 0;
  if (bytes == nullptr || size == 0) {
    TkFree(bytes);
    return nullptr;
  }
  auto* text = static_cast<uint8_t*>(TkMalloc(size + 1));
  if (text != nullptr) {
    TkMemCopy(text, bytes, size);
    text[size] = 0;
    *length = size;
  }
  TkFree(bytes);  // wiped on release
  return text;
}

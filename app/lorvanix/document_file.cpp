// Front-end documents from files, as the console hands them to the module.
#include "document_file.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "host/xmltools.h"

#include "console.h"

namespace {

// A document file is read whole, so a bound keeps a wrong file from filling the memory; the
// module's reader bounds what it loads far below this.
constexpr std::streamsize kMaxFileBytes = 64 << 20;

}  // namespace

bool ReadDocumentFile(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return Fail("cannot read " + file), false;
  std::streamsize size = in.tellg();
  if (size < 0) return Fail("cannot read " + file), false;
  if (size > kMaxFileBytes) return Fail(file + " is larger than 64 MiB"), false;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return Fail("cannot read " + file), false;
  std::string error;
  size_t replaced = 0;
  if (!Util::XMLDocumentToHostText(bytes, text, &replaced, error))
    return Fail(file + ": " + error), false;
  if (replaced)
    std::printf("note: %zu character%s of the file cannot be held by host text and became '?'\n",
                replaced, replaced == 1 ? "" : "s");
  return true;
}

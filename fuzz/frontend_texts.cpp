// What the front-end interface reads from outside: the first byte picks the reader (the
// bank-feeds configuration file, the stored last-transaction dates, the front end's statement
// text, a log address against the configured one), the rest is its text. Any text is read
// without a crash; the configuration document stays well formed, its values escaped.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/flat_texts.h"
#include "fuzz_files.h"

namespace {

// A private file the configuration text is written to, made once.
const std::string& ConfigFile() {
  static const std::string path = LxFuzz::Folder("lx-fuzz-feeds") + "config.dat";
  return path;
}

// Every "<" of the document opens one of its own elements: no value carries markup.
bool OnlyOwnMarkup(const std::string& document, const FeedsConfig& config) {
  size_t tags = 0;
  for (char c : document) tags += c == '<';
  return tags == 2 + 2 * config.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      if (ConfigFile().empty()) return 0;
      FILE* file = std::fopen(ConfigFile().c_str(), "wb");
      if (!file) return 0;
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
      FeedsConfig config = ReadFeedsConfig(ConfigFile());
      std::string document = FeedsConfigDocument(config);
      if (config.size() != 2 || !OnlyOwnMarkup(document, config)) abort();
      break;
    }
    case 1: {
      std::string date;
      int32_t record = size > 1 ? data[1] : 0;
      if (FindStatementDate(text, record, date) && date.empty()) abort();
      break;
    }
    case 2: {
      if (StatementFileText(text).size() < StatementBody(text).size()) abort();
      break;
    }
    case 3: {
      size_t line = text.find('\n');
      std::string configured = text.substr(0, line);
      std::string given = line == std::string::npos ? "" : text.substr(line + 1);
      IsConfiguredLogAddress(given, configured);
      break;
    }
  }
  return 0;
}

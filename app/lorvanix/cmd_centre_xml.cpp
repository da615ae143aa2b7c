// "centre [BANK] --xml [--collection NAME]" writes the centre's document for its front end to
// standard output (UTF-8, declared so); "centre --read-table FILE" reads a table document as
// the centre reads what its front end sends and prints its rows, or the reader's refusal.
#include <cstdio>
#include <string>

#include "host/utilcore/codepage.h"
#include "host/xmltools.h"
#include "hostenv/log_capture.h"

#include "console.h"
#include "document_file.h"
#include "output.h"

namespace {

constexpr int kReaderLevel = 5;
constexpr int kErrorLevel = 4;
constexpr int32_t kUnknownDocument = -1;

void Keep(void* context, const char* text) { *static_cast<std::string*>(context) = text; }

// A row's cells come separated by tabs; each is shown escaped, two blanks between them.
void PrintRow(void* /*context*/, const char* text) {
  std::string line = Util::Cp1252ToUtf8(text ? text : "");
  std::string shown;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    shown += EscapeText(line.substr(start, tab - start)) + "  ";
  shown += EscapeText(line.substr(start));
  std::printf("%s\n", shown.c_str());
}

void PrintReaderLog() {
  for (const Host::LogLine& line : Host::TakeLogLines()) {
    if (line.level != kReaderLevel && line.level != kErrorLevel) continue;
    std::string shown = Util::Cp1252ToUtf8(line.text);
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    std::printf("log: %s\n", EscapeText(shown).c_str());
  }
}

}  // namespace

int RunCentreXml(Console& console, const ParsedArgs& args) {
  auto write = LX_MODULE_ENTRY(console.module(), LXBCenterWriteDocument);
  if (!write) return Fail("the online module cannot write the centre's documents");
  std::string bank = Util::Utf8ToCp1252(args.Value("BANK"));
  std::string which = Util::Utf8ToCp1252(args.Value("--collection"));
  std::string document;
  int32_t status = write(bank.c_str(), which.c_str(), Keep, &document);
  if (status == kUnknownDocument)
    return Fail("the centre has no document named " + EscapeText(args.Value("--collection"), 40) +
                " (centre, accounts, payments, billpayments, transfers, messages, inquiries, "
                "cancellations, inboxmessages, responses, alerts, history or notdelivered)");
  if (status != 0)
    return Fail("the centre's document was not written (result " + std::to_string(status) + ")");
  std::string utf8 = Util::XMLDocumentToUtf8(document);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::printf("\n");
  return kExitDone;
}

int RunCentreReadTable(Console& console, const ParsedArgs& args) {
  std::string file = args.Value("--read-table");
  std::string text;
  if (!ReadDocumentFile(file, text)) return kExitRefused;
  auto read = LX_MODULE_ENTRY(console.module(), LXBCenterReadTable);
  if (!read) return Fail("the online module cannot read the centre's table documents");
  Host::TakeLogLines();
  int32_t status = read(text.c_str(), PrintRow, nullptr);
  PrintReaderLog();
  std::fflush(stdout);
  if (status == 0) return kExitDone;
  return Fail("the centre refused " + file + " (result " + std::to_string(status) +
              "); the lines above say why");
}

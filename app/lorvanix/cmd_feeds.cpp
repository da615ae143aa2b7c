// "feeds ACCOUNT --xml [DOCUMENT]" writes one of the account's bank-feeds documents to standard
// output (UTF-8, declared so); "feeds ACCOUNT --parse FILE [--command NAME]" runs a front-end
// document through the module's parse commands and prints the outcome and the reader's messages.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "host/xmltools.h"
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

using TextFn = void (*)(void* context, const char* text);
using WriteFn = int32_t (*)(int32_t recordNumber, const char* which, TextFn each, void* context);
using ParseFn = int32_t (*)(int32_t recordNumber, const char* command, const char* document,
                            TextFn each, void* context);

// A document file is read whole, so a bound keeps a wrong file from filling the memory; the
// module's reader bounds what it loads far below this.
constexpr std::streamsize kMaxFileBytes = 64 << 20;
constexpr int kReaderLevel = 5;
constexpr int kErrorLevel = 4;

const char* kUsage =
    "feeds ACCOUNT --xml [workflow|accounts|classes|register|candidates|aliases]\n"
    "       feeds ACCOUNT --parse FILE [--command NAME]";

void Keep(void* context, const char* text) { *static_cast<std::string*>(context) = text; }

void PrintLine(void* /*context*/, const char* text) {
  std::printf("%s\n", Util::Cp1252ToUtf8(text).c_str());
}

int WriteXml(Console& console, int32_t recNum, const std::string& which) {
  auto write = console.module().FindAs<WriteFn>("LXBFeedsWriteDocument");
  if (!write) return Fail("the online module cannot write bank-feeds documents");
  std::string document;
  int32_t status = write(recNum, which.c_str(), Keep, &document);
  if (status == -1) return Fail("no bank-feeds document is named " + which);
  if (status != 0)
    return Fail("the document was not written (result " + std::to_string(status) + ")");
  std::string utf8 = Util::XMLDocumentToUtf8(document);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::printf("\n");
  return 0;
}

int Parse(Console& console, int32_t recNum, const std::string& file, const std::string& command) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return Fail("cannot read " + file);
  std::streamsize size = in.tellg();
  if (size < 0) return Fail("cannot read " + file);
  if (size > kMaxFileBytes) return Fail(file + " is larger than 64 MiB");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return Fail("cannot read " + file);
  std::string text;
  std::string error;
  size_t replaced = 0;
  if (!Util::XMLDocumentToHostText(bytes, text, &replaced, error)) return Fail(file + ": " + error);
  if (replaced)
    std::printf("note: %zu character%s of the file cannot be held by host text and became '?'\n",
                replaced, replaced == 1 ? "" : "s");
  auto parse = console.module().FindAs<ParseFn>("LXBFeedsParseDocument");
  if (!parse) return Fail("the online module cannot read bank-feeds documents");
  Host::TakeLogLines();
  int32_t status = parse(recNum, command.c_str(), text.c_str(), PrintLine, nullptr);
  for (const Host::LogLine& line : Host::TakeLogLines()) {
    if (line.level != kReaderLevel && line.level != kErrorLevel) continue;
    std::string shown = Util::Cp1252ToUtf8(line.text);
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    std::printf("log: %s\n", shown.c_str());
  }
  return status == 0 ? 0 : 1;
}

int CmdFeeds(Console& console, const std::vector<std::string>& args) {
  if (args.size() < 2) return Fail(kUsage);
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(args[0]));
  if (!recNum) return Fail("no account named " + args[0]);
  if (args[1] == "--xml") {
    if (args.size() > 3) return Fail(kUsage);
    return WriteXml(console, recNum, args.size() == 3 ? args[2] : "workflow");
  }
  if (args[1] == "--parse" && args.size() >= 3) {
    std::string command;
    if (args.size() == 5 && args[3] == "--command")
      command = args[4];
    else if (args.size() != 3)
      return Fail(kUsage);
    return Parse(console, recNum, args[2], command);
  }
  return Fail(kUsage);
}

CommandRegistrar kFeedsCommands({
    {"feeds", "feeds ACCOUNT --xml [DOCUMENT] | --parse FILE [--command NAME]", true, true,
     CmdFeeds},
});

}  // namespace

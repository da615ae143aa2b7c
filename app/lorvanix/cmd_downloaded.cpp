// "downloaded NAME" lists the downloaded transactions of an account as the module stores
// them: post date, amount, payee, memo and match state, in the order they were stored.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

using RowFn = void (*)(void* context, int32_t postDate, int64_t cents, const char* payee,
                       const char* memo, int32_t state);
using ListFn = int32_t (*)(int32_t recordNumber, RowFn each, void* context);

const char* StateName(int32_t state) {
  switch (state) {
    case 0:
      return "Unmatched";
    case 1:
      return "Added";
    case 2:
      return "Matched";
    case 3:
      return "Not Recorded";
    case 5:
      return "Deleted";
    default:
      return "?????";
  }
}

// Cut or padded to width characters of UTF-8 text, never inside a character.
std::string Column(const char* utf8, size_t width) {
  std::string text = utf8 ? utf8 : "";
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < text.size() && shown < width;) {
    size_t length = 1;
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0)
      length = 4;
    else if (b >= 0xE0)
      length = 3;
    else if (b >= 0xC0)
      length = 2;
    out.append(text, i, length);
    i += length;
    ++shown;
  }
  return out + std::string(width - shown, ' ');
}

void PrintRow(void* /*context*/, int32_t postDate, int64_t cents, const char* payee,
              const char* memo, int32_t state) {
  char date[16] = "";
  if (postDate > 0)
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", postDate / 100 % 100, postDate % 100,
                  postDate / 10000);
  uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char amount[32];
  std::snprintf(amount, sizeof amount, "%s%" PRIu64 ".%02" PRIu64, cents < 0 ? "-" : "",
                magnitude / 100, magnitude % 100);
  std::printf("%-10s  %12s  %s  %s  %s\n", date, amount, Column(payee, 32).c_str(),
              Column(memo, 32).c_str(), StateName(state));
}

int CmdDownloaded(Console& console, const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("downloaded NAME");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(args[0]));
  if (!recNum) return Fail("no account named " + args[0]);
  auto list = console.module().FindAs<ListFn>("LXBListDownloadedRowsUtf8");
  if (!list) return Fail("the online module cannot list downloaded transactions");
  std::printf("%-10s  %12s  %-32s  %-32s  %s\n", "Date", "Amount", "Payee", "Memo", "State");
  int32_t count = list(recNum, PrintRow, nullptr);
  if (count < 0) return Fail("no account named " + args[0]);
  std::printf("%d downloaded transaction%s.\n", count, count == 1 ? "" : "s");
  return 0;
}

CommandRegistrar kDownloadedCommands({
    {"downloaded", "downloaded NAME", true, true, CmdDownloaded},
});

}  // namespace

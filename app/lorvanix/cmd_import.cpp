// "import FILE" imports a Web Connect file (any OFX statement file) through the module: the
// statements of linked accounts are stored, transactions an earlier import stored are left
// out, and the run's summary is printed with what was skipped and why.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hostenv/hostenv.h"

#include "console.h"

namespace {

using ImportFn = int32_t (*)(const char* path, char* result, uint32_t size);

constexpr uint32_t kResultSize = 64000;
constexpr int32_t kNoNewTransactions = 83;

int CmdImport(Console& console, const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("import FILE");
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(args[0], ignored);
  if (!std::filesystem::is_regular_file(path, ignored)) return Fail("no file " + args[0]);
  if (!Host::CompanyReadOnly().empty())
    return Fail("nothing can be imported into " + Host::CompanyPath() +
                ": it is open for reading only");
  auto import = console.module().FindAs<ImportFn>("LXBImportWebConnectFile");
  if (!import) return Fail("the online module cannot import statement files");

  std::vector<char> result(kResultSize, '\0');
  // The path goes as the file system spells it; the module converts only what it shows.
  int32_t status = import(path.c_str(), result.data(), kResultSize);
  Host::PumpMessages();
  console.ReportPostedCommands();
  std::string text = PrintableSummary(result.data());
  switch (status) {
    case -1:
      return Fail("the online module is not started");
    case -2:
      return Fail("exclusive use of online banking was not granted");
    case 0:
    case kNoNewTransactions:
      std::printf("Imported %s%s\n", args[0].c_str(),
                  status == kNoNewTransactions ? ": no new transactions." : ".");
      if (!text.empty()) std::printf("%s\n", text.c_str());
      return 0;
    default:
      std::printf("The import of %s did not complete (status %d).\n", args[0].c_str(), status);
      if (!text.empty()) std::printf("%s\n", text.c_str());
      return 1;
  }
}

CommandRegistrar kImportCommands({
    {"import", "import FILE", true, true, CmdImport},
});

}  // namespace

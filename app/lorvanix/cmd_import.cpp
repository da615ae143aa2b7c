// "import FILE" imports a Web Connect file (any OFX statement file) by the module's Web
// Connect road: the statements of linked accounts are stored, transactions an earlier import
// stored are left out, and the run's summary is printed with what was skipped and why. A file
// refused in part exits 1, one refused whole 2. "import --later FILE" asks first whether to
// import now or keep the file for later (moved where the user says); "import --saved" imports
// the files kept for later that are still there.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"
#include "host/utilcore/files.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/messages.h"

#include "console.h"
#include "engine_status.h"
#include "output.h"
#include "store_failure.h"

namespace {

constexpr uint32_t kResultSize = 64000;

// The files kept for later, one path a line, in the settings folder.
std::string SavedListPath() { return Host::SettingsDir() + "/web-connect-saved.txt"; }

std::vector<std::string> SavedFiles() {
  std::vector<std::string> files;
  std::ifstream in(SavedListPath());
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) files.push_back(line);
  return files;
}

bool WriteSavedFiles(const std::vector<std::string>& files) {
  std::string text;
  for (const std::string& file : files) text += file + "\n";
  return Util::_LXWriteFileAtomically(SavedListPath().c_str(), text.data(), text.size());
}

// Imports one file; a switch of the company file the import asks for is carried out once.
int ImportOne(Console& console, const std::string& given, bool switchAllowed = true);

int ImportSaved(Console& console) {
  std::vector<std::string> files = SavedFiles();
  if (files.empty()) {
    std::printf("No Web Connect files are kept for later.\n");
    return kExitDone;
  }
  std::vector<std::string> kept;
  int worst = kExitDone;
  for (const std::string& file : files) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
      std::printf("%s is no longer there; it is left off the list.\n", file.c_str());
      continue;
    }
    std::printf("Saved file %s:\n", file.c_str());
    std::fflush(stdout);
    int status = ImportOne(console, file);
    if (status == kExitRefused) kept.push_back(file);  // nothing of it was imported
    if (status > worst) worst = status;
  }
  if (!WriteSavedFiles(kept)) return Fail("the list of files kept for later could not be written");
  return worst;
}

int SaveForLater(Console& console, const std::string& given) {
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(given, ignored);
  if (!std::filesystem::is_regular_file(path, ignored)) return Fail("there is no file " + given);
  auto save = LX_MODULE_ENTRY(console.module(), LXBSaveWebConnectFileForLater);
  if (!save) return Fail("the online module cannot keep statement files for later");
  std::vector<char> saved(4096, '\0');
  int32_t answer = save(path.c_str(), saved.data(), static_cast<uint32_t>(saved.size()));
  Host::PumpMessages();
  switch (answer) {
    case 0:
      return ImportOne(console, given);
    case 1: {
      std::vector<std::string> files = SavedFiles();
      files.emplace_back(saved.data());
      if (!WriteSavedFiles(files))
        return Fail(std::string("the file was saved as ") + saved.data() +
                    ", but the list of files kept for later could not be written");
      std::printf("Saved %s for a later import as %s (lorvanix import --saved imports it).\n",
                  given.c_str(), saved.data());
      return kExitDone;
    }
    case 2:
      std::printf("Nothing was imported or saved.\n");
      return kExitDone;
    default:
      return Fail("the file could not be kept for later");
  }
}

int CmdImport(Console& console, const ParsedArgs& parsed) {
  if (parsed.Has("--saved")) return ImportSaved(console);
  if (parsed.Has("--later")) return SaveForLater(console, parsed.Value("FILE"));
  return ImportOne(console, parsed.Value("FILE"));
}

int ImportOne(Console& console, const std::string& given, bool switchAllowed) {
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(given, ignored);
  if (!std::filesystem::exists(path, ignored)) return Fail("there is no file " + given);
  if (!std::filesystem::is_regular_file(path, ignored))
    return Fail(given + " is not a file that can be imported");
  auto import = LX_MODULE_ENTRY(console.module(), LXBImportWebConnectFile);
  auto outcome = LX_MODULE_ENTRY(console.module(), LXBGetLastRunOutcome);
  if (!import || !outcome) return Fail("the online module cannot import statement files");

  std::vector<char> result(kResultSize, '\0');
  // The path goes as the file system spells it; the module converts only what it shows.
  int32_t status = import(path.c_str(), result.data(), kResultSize);
  Host::PumpMessages();
  console.ReportPostedCommands();
  std::string other;
  if (Host::TakeCompanySwitch(other)) {
    // The user named the company file the statement is for: the import above has ended and
    // bound nothing, so this file closes and the statement file is imported into that one.
    if (!switchAllowed) return Fail("the company file is switched once per import");
    std::string error;
    std::string from = Host::CompanyPath();
    if (!console.SwitchCompany(other, "import", error))
      return Fail("the company file " + other + " cannot be opened: " + error + "; nothing of " +
                  given + " was imported");
    std::printf("Closed %s and opened %s for %s.\n", from.c_str(), Host::CompanyPath().c_str(),
                given.c_str());
    return ImportOne(console, given, false);
  }
  std::string text = PrintableSummary(result.data());
  int32_t ranStatus = status;
  int32_t stored = 0;
  int32_t failed = 0;
  outcome(&ranStatus, &stored, &failed);
  switch (status) {
    case -1:
      return Fail("the online module is not started");
    case -2:
      if (std::string cause = UnsaidWriteFailure(); !cause.empty())
        return Fail("nothing of " + given + " was imported: " + cause);
      return Fail(
          "the import was stopped before it began (the checks before going online, "
          "the sign-in or the question of the Edit Account window); nothing was "
          "imported");
    case kEBStatusOk:
    case kEBStatusNoNewTransactions:
      std::printf("Imported %s%s\n", given.c_str(),
                  status == kEBStatusNoNewTransactions ? ": no new transactions." : ".");
      if (!text.empty()) std::printf("%s\n", text.c_str());
      return kExitDone;
    default:
      break;
  }
  std::string why = EngineStatusWords(status);
  bool notStored = status == kEBStatusNotStored;
  if (stored > 0) {
    // What was stored is the result; what was not is said on standard error.
    std::printf("Imported %s in part.\n", given.c_str());
    if (!text.empty()) std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    Fail("the import of " + given + " was done in part: " + why +
         "; the summary above names each statement that was not imported and why");
    if (notStored) Advise(NotStoredMessage("a statement"));
    return kExitPartly;
  }
  Fail("nothing of " + given + " was imported: " + why);
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
  if (notStored) Advise(NotStoredMessage("the statement"));
  return kExitRefused;
}

CommandRegistrar kImportCommands({
    {100,
     "import",
     {Word("FILE").Required().OneOf(1),
      Flag("--later",
           "asks first whether to import now or save the file for a later import (the file is "
           "moved where the user says, a file there replaced only by the whole statement, and "
           "kept on the list)")
          .With("FILE"),
      Flag("--saved", "imports the files kept for later that are still there").Required().OneOf(1)},
     "imports a Web Connect (OFX) statement file",
     "Any OFX statement file, SGML or XML. Each statement of a linked account is stored whole\n"
     "or not at all; transactions stored before are left out. The summary says what was added,\n"
     "what was already there and what was skipped and why. Exit status 1: some statements\n"
     "were imported and others not; 2: nothing was imported.\n",
     CompanyUse::kChanges,
     true,
     CmdImport},
});

}  // namespace

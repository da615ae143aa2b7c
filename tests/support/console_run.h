// Running the console host as a user does, for the tests of tests/app: one command line with
// a settings folder of the test, the output and errors kept, and the exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"
#include "support/root_list.h"

namespace LxTest {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A word for the shell, single-quoted.
inline std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs lorvanix (of the build, or the program given) with the folder's settings (or the
// settings folder given) and the given argument text (as the shell reads it), with input as
// its standard input.
inline RunResult RunLorvanix(const TempDir& dir, const std::string& args,
                             const std::string& input = "", const std::string& settings = "",
                             const std::string& program = std::string(LX_BIN_DIR) + "/lorvanix") {
  ExportTestClock();
  std::string in = dir.File("stdin"), out = dir.File("stdout"), err = dir.File("stderr");
  std::ofstream(in) << input;
  std::string command = Quote(program) + " --settings " +
                        Quote(settings.empty() ? dir.File("settings") : settings) + " " + args +
                        " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

// The same with every argument quoted.
inline RunResult RunLorvanix(const TempDir& dir, std::initializer_list<std::string> args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + Quote(a);
  return RunLorvanix(dir, text);
}

// The same on the folder's company file ("company.lxc").
inline std::string CompanyArgs(const TempDir& dir, std::initializer_list<std::string> args) {
  std::string text = "--company " + Quote(dir.File("company.lxc"));
  for (const std::string& a : args) text += " " + Quote(a);
  return text;
}
inline RunResult RunOnCompany(const TempDir& dir, std::initializer_list<std::string> args) {
  return RunLorvanix(dir, CompanyArgs(dir, args));
}

// The sample company of the folder ("company.lxc") with Checking linked to a bank on the
// loopback interface, where nothing answers, and the statement file imported: where the tests of
// the bank feeds and of matching start.
inline void SampleWithImportedStatement(const TempDir& dir, const std::string& statement) {
  ASSERT_EQ(RunOnCompany(dir, {"sample"}).status, 0);
  ASSERT_EQ(
      RunOnCompany(dir, {"bank", "add", "Sample Bank", "--url", "https://127.0.0.1:9/ofx"}).status,
      0);
  ASSERT_EQ(RunOnCompany(dir, {"account", "link", "Checking", "--bank", "Sample Bank", "--acctid",
                               "1234567890", "--bankid", "123456780"})
                .status,
            0);
  RunResult imported = RunOnCompany(dir, {"--yes", "import", statement});
  ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
}

// The company data of the file at path as the test doors digest it, without who had it open
// (every run records its session and removes it again) and without the counter of record
// numbers (a run may reserve numbers it then leaves unused); "" when there is no such file.
inline std::string CompanyData(const std::string& path, const std::string& settings) {
  if (!std::ifstream(path).good()) return "";
  Host::SetSettingsDir(settings);
  if (Host::OpenCompany(path, false).Failed()) return "(cannot be opened)";
  std::string digest = Host::CompanyDigest();
  Host::CloseCompany();
  std::string data;
  bool bookkeeping = false;
  for (size_t start = 0; start < digest.size();) {
    size_t end = digest.find('\n', start);
    std::string line = digest.substr(start, end - start);
    start = end == std::string::npos ? digest.size() : end + 1;
    if (line.rfind("[", 0) == 0) bookkeeping = line == "[mu_sessions]" || line == "[mu_locks]";
    if (bookkeeping || line.rfind("'mu_sessions'|", 0) == 0 ||
        line.rfind("'available_record_number'|", 0) == 0)
      continue;
    data += line + "\n";
  }
  return data;
}

// An installation of the build's console and module in the folder, of a test's own, whose root
// list trusts the roots given (the build's list is every test's); answers the console's path.
// The roots stay installed while `roots` holds them.
inline std::string InstallConsole(const std::filesystem::path& install,
                                  std::vector<InstalledRoots::Root> trusted,
                                  std::unique_ptr<InstalledRoots>& roots) {
  namespace fs = std::filesystem;
  const fs::path build = fs::path(LX_BIN_DIR).parent_path();
  fs::create_directories(install / "bin");
  fs::create_directories(install / "lib");
  auto place = [](const fs::path& from, const fs::path& to) {
    std::error_code linked;
    fs::create_hard_link(from, to, linked);
    if (linked) fs::copy_file(from, to);
  };
  place(build / "bin" / "lorvanix", install / "bin" / "lorvanix");
  for (const fs::directory_entry& e : fs::directory_iterator(build / "lib"))
    if (e.path().extension() == ".so") place(e.path(), install / "lib" / e.path().filename());
  roots = std::make_unique<InstalledRoots>(install.string(), std::move(trusted));
  return (install / "bin" / "lorvanix").string();
}

}  // namespace LxTest

// "lxtestbankd INSTALL USER PIN": the test bank for the demo. It serves on the loopback
// interface until its standard input ends, accepting the one sign-on given; INSTALL becomes an
// installation of the build's console and module whose root list trusts the bank and whose
// directory of financial institutions offers it. Prints the bank's address on the first line of
// its output.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "connect/root_certificates.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

namespace fs = std::filesystem;

// The test bank in the directory, as the setup offers it: BID 19501, Direct Connect banking.
constexpr const char* kTestBankBid = "19501";
constexpr const char* kTestBankRow =
    "19501\t1\t19501\t19501\tLorvanix Test Bank\thttps://www.testbank.example/\t800-555-0101\t"
    "https://enroll.testbank.example/\tACTIVE\t&DIRECT BANKING ACCOUNTINFO\tNA";

// The build's bundled directory in the installation, with the test bank's row added (once) and
// the file's count of rows raised with it: a settings folder without a directory is seeded
// from it.
bool InstallDirectory(const fs::path& build, const fs::path& install, std::string& error) {
  const fs::path from = build / "share" / "lorvanix" / "fidir";
  const fs::path to = install / "share" / "lorvanix" / "fidir";
  std::error_code failed;
  fs::create_directories(to, failed);
  for (const fs::directory_entry& e : fs::directory_iterator(from, failed))
    fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing, failed);
  if (failed) {
    error = "the directory " + from.string() + " could not be copied: " + failed.message();
    return false;
  }
  std::ifstream in(to / "fidir.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 2) {
    error = (to / "fidir.txt").string() + " is not a directory file";
    return false;
  }
  for (const std::string& line : lines)
    if (line.rfind(std::string(kTestBankBid) + "\t", 0) == 0) return true;
  lines[1] = std::to_string(std::stoul(lines[1]) + 1);
  lines.push_back(kTestBankRow);
  std::ofstream out(to / "fidir.txt", std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
  if (!out.flush()) {
    error = (to / "fidir.txt").string() + " could not be written";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: lxtestbankd INSTALL USER PIN\n");
    return 2;
  }
  LxTest::OfxServer server;
  if (!server.Started()) {
    std::fprintf(stderr, "lxtestbankd: the test bank could not listen\n");
    return 1;
  }
  server.ExpectSignOn(argv[2], argv[3]);
  const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const fs::path install = argv[1];
  std::error_code ignored;
  fs::create_directories(install / "bin");
  fs::create_directories(install / "lib");
  fs::copy_file(build / "bin" / "lorvanix", install / "bin" / "lorvanix",
                fs::copy_options::overwrite_existing);
  for (const fs::directory_entry& e : fs::directory_iterator(build / "lib"))
    if (e.path().extension() == ".so")
      fs::copy_file(e.path(), install / "lib" / e.path().filename(),
                    fs::copy_options::overwrite_existing);
  LxTest::InstalledRoots roots(install.string(), {{2001, server.CaDer()}});
  // The certificate file is built here, as an installer builds it, so that the installation's
  // own sessions write nothing under it.
  if (!EnsureRootCertFile()) {
    std::fprintf(stderr, "lxtestbankd: the root certificate file of %s could not be built\n",
                 install.string().c_str());
    return 1;
  }
  std::string error;
  if (!InstallDirectory(build, install, error)) {
    std::fprintf(stderr, "lxtestbankd: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", server.Url().c_str());
  std::fflush(stdout);
  std::fprintf(stderr,
               "lxtestbankd: the test bank (BID %s) serves %s for user %s until this program's "
               "input ends; %s trusts it\n",
               kTestBankBid, server.Url().c_str(), argv[2],
               (install / "bin" / "lorvanix").string().c_str());
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

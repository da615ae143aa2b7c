// "lxtestbankd INSTALL USER PIN": the test bank for the demo. It serves on the loopback
// interface until its standard input ends, accepting the one sign-on given; INSTALL becomes an
// installation of the build's console and module whose root list trusts the bank. Prints the
// bank's address on the first line of its output.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "support/ofx_server.h"
#include "support/root_list.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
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
  std::printf("%s\n", server.Url().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

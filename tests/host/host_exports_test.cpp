// liblxhost.so exports its contract alone: every symbol it exports is a name that
// include/host/ or include/hostenv/ declares, or an instance of a standard-library template,
// and none is a test door (include/hostenv/*_doors.h), which only the tests' variant exports.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "hostenv/folders.h"

#include "support/exports.h"

namespace {

bool IsDoorHeader(const std::filesystem::path& path) {
  return path.filename().string().ends_with("_doors.h");
}

// What the headers declare for export, between their visibility push and pop, friends left out
// (they may be the host's own): the contract headers' with their comments, or the door
// headers' without.
std::string Declared(bool doors) {
  std::string text;
  for (const char* folder : {"/include/host", "/include/hostenv"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(LX_SOURCE_DIR) + folder)) {
      if (entry.path().extension() != ".h" || IsDoorHeader(entry.path()) != doors) continue;
      std::ifstream in(entry.path());
      std::string line;
      bool declared = false;
      while (std::getline(in, line)) {
        if (line.find("#pragma GCC visibility") != std::string::npos)
          declared = line.find("push(default)") != std::string::npos;
        else if (declared && line.find("friend ") == std::string::npos &&
                 !(doors && line.rfind("//", 0) == 0))
          text += line + "\n";
      }
    }
  }
  return text;
}

// The words of what the contract headers declare for export.
std::set<std::string> ContractWords() {
  std::set<std::string> words;
  std::string word;
  for (char c : Declared(false) + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  return words;
}

// The functions the door headers declare, as the symbols name them ("Host::FailNthWrite").
std::set<std::string> DoorFunctions() {
  std::set<std::string> doors;
  std::string text = Declared(true);
  static const std::regex kFunction(R"(\b([A-Z][A-Za-z0-9_]*)\()");
  for (std::sregex_iterator it(text.begin(), text.end(), kFunction), end; it != end; ++it)
    doors.insert("Host::" + (*it)[1].str());
  return doors;
}

// The entity a demangled symbol names, without its parameters, its return type and the
// typeinfo or vtable prefix: "CFeatureLock::AcquireLock", "std::vector<...>::_M_insert".
std::string Entity(std::string name) {
  for (const char* prefix :
       {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "guard variable for "})
    if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
  std::string entity;
  int depth = 0;
  for (char c : name) {
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == '(') break;
    if (depth == 0 && c == ' ' && entity.rfind("operator", 0) != 0) {
      entity.clear();  // what came before was the return type
      continue;
    }
    entity += c;
  }
  return entity;
}

}  // namespace

TEST(HostExportTest, TheHostExportsItsContractAlone) {
  std::set<std::string> exported =
      LxTest::ExportedSymbols(std::string(LX_LIB_DIR) + "/liblxhost.so");
  ASSERT_GT(exported.size(), 500u);
  std::set<std::string> contract = ContractWords();
  size_t checked = 0;
  for (const std::string& name : exported) {
    std::string entity = Entity(name);
    // The standard library's own types.
    if (entity.rfind("std::", 0) == 0 || entity.rfind("__gnu_cxx::", 0) == 0) continue;
    if (name.rfind("__odr_asan", 0) == 0) continue;  // the address sanitizer's own
    std::string head = entity.substr(0, entity.find_first_of(":<["));
    EXPECT_TRUE(contract.count(head)) << name << " is exported but not in the contract";
    ++checked;
  }
  EXPECT_GT(checked, 500u);
}

TEST(HostExportTest, OnlyTheTestsVariantExportsTheDoors) {
  std::set<std::string> doors = DoorFunctions();
  ASSERT_GE(doors.size(), 20u);
  ASSERT_TRUE(doors.count("Host::FailNthWrite"));
  ASSERT_TRUE(doors.count("Host::SetCompanyColumn"));
  ASSERT_TRUE(doors.count("Host::CngFailCall"));
  struct Library {
    const char* path;
    bool withDoors;
  };
  const Library kLibraries[] = {{"/liblxhost.so", false}, {"/doors/liblxhost.so", true}};
  for (const Library& library : kLibraries) {
    SCOPED_TRACE(library.path);
    std::set<std::string> found;
    for (const std::string& name :
         LxTest::ExportedSymbols(std::string(LX_LIB_DIR) + library.path)) {
      // A function that answers a std::string carries the ABI's tag: "Host::CompanyDigest".
      std::string entity = std::regex_replace(Entity(name), std::regex(R"(\[abi:[^\]]*\])"), "");
      if (doors.count(entity)) found.insert(entity);
    }
    if (library.withDoors) {
      for (const std::string& door : doors) EXPECT_TRUE(found.count(door)) << door;
    } else {
      for (const std::string& door : found) ADD_FAILURE() << door << " is in the shipped library";
    }
  }
}

TEST(HostExportTest, TheTestsVariantFindsTheInstallationTheShippedOneWould) {
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::canonical(Host::InstallDir()), fs::canonical(std::string(LX_LIB_DIR) + "/.."));
}

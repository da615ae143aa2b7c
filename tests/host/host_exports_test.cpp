// liblxhost.so exports its contract alone: every symbol it exports is a name that
// include/host/ or include/hostenv/ declares, or an instance of a standard-library template.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/exports.h"

namespace {

// The words of what every contract header declares for export: between its visibility push
// and pop, friends left out (they may be the host's own).
std::set<std::string> ContractWords() {
  std::set<std::string> words;
  for (const char* folder : {"/include/host", "/include/hostenv"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(LX_SOURCE_DIR) + folder)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::string text, line;
      bool declared = false;
      while (std::getline(in, line)) {
        if (line.find("#pragma GCC visibility") != std::string::npos)
          declared = line.find("push(default)") != std::string::npos;
        else if (declared && line.find("friend ") == std::string::npos)
          text += line + "\n";
      }
      std::string word;
      for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
          word += c;
        } else if (!word.empty()) {
          words.insert(word);
          word.clear();
        }
      }
    }
  }
  return words;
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
    // The libraries' own types: std's, and boost's, which mark their exception types visible.
    if (entity.rfind("std::", 0) == 0 || entity.rfind("__gnu_cxx::", 0) == 0 ||
        entity.rfind("boost::", 0) == 0)
      continue;
    if (name.rfind("__odr_asan", 0) == 0) continue;  // the address sanitizer's own
    std::string head = entity.substr(0, entity.find_first_of(":<["));
    EXPECT_TRUE(contract.count(head)) << name << " is exported but not in the contract";
    ++checked;
  }
  EXPECT_GT(checked, 500u);
}

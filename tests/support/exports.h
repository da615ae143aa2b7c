// What a shared library exports, read from its dynamic symbol table, and the module's export
// table (src/lxonline.map) as the linker reads it: the export tests compare the two, and the
// host's exports with its contract.
#pragma once

#include <cxxabi.h>
#include <elf.h>
#include <fnmatch.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace LxTest {

// The defined symbols a library exports (global or weak, default visibility), demangled; empty
// when the file is not a 64-bit ELF file.
inline std::set<std::string> ExportedSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::set<std::string> names;
  Elf64_Ehdr header{};
  if (bytes.size() < sizeof header || bytes.compare(0, SELFMAG, ELFMAG) != 0) return names;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.e_shoff + uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > bytes.size()) return names;
  auto section = [&](size_t index) {
    Elf64_Shdr s{};
    std::memcpy(&s, bytes.data() + header.e_shoff + index * sizeof s, sizeof s);
    return s;
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum) continue;
    Elf64_Shdr strings = section(symbols.sh_link);
    if (symbols.sh_offset + symbols.sh_size > bytes.size()) return names;
    for (size_t k = 1; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym symbol{};
      std::memcpy(&symbol, bytes.data() + symbols.sh_offset + k * sizeof symbol, sizeof symbol);
      int binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT ||
          (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) ||
          strings.sh_offset + symbol.st_name >= bytes.size())
        continue;
      const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
      int status = 0;
      char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
      names.insert(status == 0 && demangled ? demangled : name);
      std::free(demangled);
    }
  }
  return names;
}

// The global entries of a linker version script: C names as they stand, C++ names (the quoted
// or bare entries of its extern "C++" blocks) demangled; an entry with '*' is a pattern.
struct ExportTable {
  std::set<std::string> cNames;
  std::set<std::string> cxxNames;
  std::set<std::string> patterns;
  bool Covers(const std::string& name) const {
    if (cNames.count(name) || cxxNames.count(name)) return true;
    for (const std::string& pattern : patterns)
      if (fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0) return true;
    return false;
  }
};

inline ExportTable ReadExportTable(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text = std::regex_replace(text, std::regex("#[^\n]*"), " ");
  size_t global = text.find("global:");
  size_t local = text.find("local:");
  ExportTable table;
  if (global == std::string::npos || local == std::string::npos || local < global) return table;
  std::string entries = text.substr(global + 7, local - global - 7);
  static const std::regex kCxxBlock(R"re(extern\s+"C\+\+"\s*\{([^}]*)\}\s*;)re");
  static const std::regex kEntry(R"re(\s*("([^"]*)"|[^;\s][^;]*?)\s*;)re");
  auto add = [&](const std::string& block, bool cxx) {
    for (std::sregex_iterator it(block.begin(), block.end(), kEntry), end; it != end; ++it) {
      std::string name = (*it)[2].matched ? (*it)[2].str() : (*it)[1].str();
      if (!(*it)[2].matched && name.find('*') != std::string::npos)
        table.patterns.insert(name);
      else
        (cxx ? table.cxxNames : table.cNames).insert(name);
    }
  };
  for (std::sregex_iterator it(entries.begin(), entries.end(), kCxxBlock), end; it != end; ++it)
    add((*it)[1].str(), true);
  add(std::regex_replace(entries, kCxxBlock, " "), false);
  return table;
}

}  // namespace LxTest

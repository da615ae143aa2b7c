// Reading back what a print job wrote: the text of a PDF file and its number of pages, through
// the poppler tools.
#pragma once

#include <cstdio>
#include <string>

#include "support/console_run.h"

namespace LxTest {

inline std::string RunForText(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The PDF's text as pdftotext reads it, lines as they are laid out.
inline std::string PdfText(const std::string& path) {
  return RunForText("pdftotext -layout " + Quote(path) + " - 2>/dev/null");
}

inline int PdfPages(const std::string& path) {
  std::string info = RunForText("pdfinfo " + Quote(path) + " 2>/dev/null");
  size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

}  // namespace LxTest

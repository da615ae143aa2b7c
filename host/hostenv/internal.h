// What the host libraries share among themselves about the environment.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "hostenv/log_capture.h"

namespace Host {

// Appends one line to the host log and to the in-memory capture, unless its level is below
// the one lxwdebug.ini's [Log] Level asks for (by default every line but trace lines).
void WriteLogLine(LogLine line);
// Whether a line of the level would be written: checked before anything is formatted.
bool LogWants(int level);
// An INI file was written through the host: the log's settings are read again.
void NoteIniWritten();
// A path with backslashes made Linux-style, resolved ignoring case where a component exists
// under another case, as file names are found on Windows.
std::string NormalizePath(const std::string& path);
// Makes the folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& dir);
// Writes a whole file atomically (temporary file, then rename); mode as for open(2).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, int mode = 0644);
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Several keys of one INI section in one read of the file: a key the section has replaces the
// text its string holds, which is its default otherwise.
void ReadIniStrings(const char* file, const char* section,
                    std::initializer_list<std::pair<const char*, std::string*>> keys);

// The text without the characters of blanks at either end.
inline std::string Trimmed(const std::string& text, const char* blanks = " \t") {
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace Host

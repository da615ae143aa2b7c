// shell: the desktop's shell as the host reaches it: the association of a file type with a
// program. (Sites open in the user's browser through the browser library, browlib.)
#pragma once

#include <string>
#include <vector>

#pragma GCC visibility push(default)

// The program of a file type, as the desktop keeps it in the user's data folder (XDG): a MIME
// type of the pattern ("*.lxo") and a desktop entry, name.desktop, whose command is the
// program path and arguments given, each quoted, then the file.
struct ShellFileType {
  std::string mimeType;
  std::string pattern;
  std::string comment;
  std::string entryName;  // the desktop entry's file name without ".desktop"
  std::string title;      // the desktop entry's name
  std::vector<std::string> command;
};
// Writes both files (their folders made as needed); false when one cannot be written.
bool ShellWriteFileType(const ShellFileType& type);
// Whether the user's data folder holds the desktop entry with the MIME type.
bool ShellHasFileType(const ShellFileType& type);
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string ShellDataHome();

#pragma GCC visibility pop

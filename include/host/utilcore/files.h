// utilcore: files, paths and run-time libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/win.h"

#pragma GCC visibility push(default)

// Paths accept backslashes and are found ignoring case, as on Windows.

// The room of a path buffer the engine hands over.
constexpr size_t kLXMaxPath = 4096;

// A file in a known folder.
struct FSSpec {
  std::string folder;  // with its trailing '/'
  std::string name;
};

// The parts of a path: drive (always empty here), folder with its trailing '/', base name and
// extension without its dot.
struct GluePathParts {
  std::string drive;
  std::string folder;
  std::string name;
  std::string ext;
};
GluePathParts GlueSplit(const char* path);
// Joins the parts again, with a dot before a non-empty extension.
std::string GlueMerge(const GluePathParts& parts);
// The file of that name in the program folder, or in the open company file's folder; a name
// that is already a full path stays as it is.
bool GlueMakeStartupFSSpec(const char* name, FSSpec* file);
bool GlueMakeDataFileFSSpec(const char* name, FSSpec* file);
// The full path of the file, in a block of the host memory manager (the caller frees it there).
char* GlueFSSpecToFullPathName(const FSSpec* file);
// Removes the file; false when it is not there or cannot be removed.
bool GlueDelete(const FSSpec* file);

namespace Util {
// fopen with Windows modes ("r", "w+", "ab", "rt" ...). Files it creates are readable and
// writable by their owner only. A failed open is logged with the caller's source.
FILE* _LXfopen(const char* path, const char* mode, const SourceContext& source);
// Creates a new file of its own in the folder, named from the prefix, a part made at random
// and the extension (".lxo"), that no other file had: opened exclusively for writing,
// readable and writable by its owner only. path receives its full path; null (path "") when
// no file could be made.
FILE* _LXCreateUniqueFile(const char* folder, const char* prefix, const char* extension,
                          std::string& path);
struct LXStatInfo {
  uint64_t size = 0;
  int64_t modified = 0;
  bool isFolder = false;
};
// 0 when the path exists (info, when given, receives its size and time).
int _LX_stat(const char* path, LXStatInfo* info = nullptr);

// Makes one folder (readable and writable by its owner only): 0 when made, else the system's
// error number (EEXIST when something of that name is there already, EACCES when refused).
int _LX_mkdir(const char* path);
// Writes a whole file by a temporary file renamed into place, so that readers never see half
// of it; readable and writable by its owner only. False when it cannot be written.
bool _LXWriteFileAtomically(const char* path, const void* data, size_t size);
// True when a user other than the process owner can change the existing file: it is
// writable by every user, or owned by another user than the process owner and root. A trust
// list such a user can change is refused; a missing file answers false.
bool OthersCanChangeFile(const char* path);

// The file of the loaded library or program that holds address, as the loader names it; empty
// for an address in none of them.
std::string GetLoadedFile(const void* address);
// The folder of the binary that holds the code at address (the module's own folder).
std::string GetBinaryFolder(const void* address);
// Opens a run-time library by absolute path, only when neither the file nor its folder can be
// changed by anyone but their owner, and that owner is the process owner or root. Null when
// refused or when it does not load.
void* LoadCheckedLibrary(const char* absolutePath);
void* GetLibraryEntry(void* library, const char* name);
void FreeCheckedLibrary(void* library);
}  // namespace Util

// 0 when the file was removed.
int LXunlink(const char* path);
// 0 when the file was renamed; a file of the new name is replaced.
int LXrename(const char* from, const char* to);
// 0 when the file was moved: renamed, or across file systems copied whole into the target's
// folder and renamed over the target, then the source removed. A failed move leaves the source
// and any file of the target's name as they were.
int LXMoveFile(const char* from, const char* to);
// A new folder that only the owner can enter, named from the prefix, in the parent folder (the
// system's temporary folder when none is given), with its trailing '/'; "" when it cannot be
// made. Removes an empty folder: 0 when removed.
std::string MakePrivateTempFolder(const char* prefix, const char* parent = nullptr);
int LXrmdir(const char* path);
// The process's current folder into the buffer: its length, 0 when it cannot be read or does
// not fit.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);

#pragma GCC visibility pop

// Files and paths of the host: path parts, files in the program and company folders, fopen
// with Windows modes, and run-time libraries opened only from folders no one else can change.
#include "host/utilcore/files.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/memory.h"

#include "hostenv/door_hooks.h"
#include "hostenv/internal.h"

namespace {

// A null path gives an empty string.
std::string Slashes(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Fills file so that folder + name is the full path, which GlueFSSpecToFullPathName and GlueDelete
// rely on. An absolute name replaces the given folder: "/a/b.txt" becomes "/a/" and "b.txt". A
// relative name may keep subfolders in its name part.
bool MakeFileRef(const std::string& folder, const char* name, FSSpec* file) {
  if (!file || !name) return false;
  std::string n = Slashes(name);
  if (!n.empty() && n[0] == '/') {
    GluePathParts parts = GlueSplit(n.c_str());
    file->folder = parts.folder;
    // Cut by the folder's length and not taken from parts.name, which lacks the extension.
    file->name = n.substr(parts.folder.size());
    return true;
  }
  file->folder = folder;
  if (!file->folder.empty() && file->folder.back() != '/') file->folder += '/';
  file->name = n;
  return true;
}

// Windows fopen modes as open(2) flags and the matching fdopen mode.
bool ParseMode(const char* mode, int& flags, std::string& streamMode) {
  // The first letter chooses the access, and the rest may hold '+', 'b' and 't' in any order, so
  // "rb+" and "r+b" are equal. Anything else is refused.
  if (!mode || !*mode) return false;
  bool plus = false;
  for (const char* c = mode + 1; *c; ++c) {
    if (*c == '+')
      plus = true;
    else if (*c != 'b' && *c != 't')
      return false;
  }
  switch (mode[0]) {
    case 'r':
      flags = plus ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return false;
  }
  // Keeps the descriptor from leaking into programs started with exec.
  flags |= O_CLOEXEC;
  // 'b' and 't' are dropped because POSIX streams make no difference between text and binary.
  streamMode = std::string(1, mode[0]) + (plus ? "+" : "");
  return true;
}

// Nobody but the owner may write it, and the owner is the process owner or root.
bool OnlyOwnerCanChange(const struct stat& st) {
  return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void LogRefusal(const char* text, const std::string& path) {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic,
                     Util::SourceContext(__FILE__, __LINE__, __func__, __PRETTY_FUNCTION__),
                     std::string(text) + path);
}

}  // namespace

// The folder keeps its final slash and the extension loses its dot: "a\b\c.tar.gz" gives "a/b/",
// "c.tar" and "gz". The drive is not filled in.
GluePathParts GlueSplit(const char* path) {
  GluePathParts parts;
  std::string p = Slashes(path);
  size_t slash = p.find_last_of('/');
  std::string file = p;
  if (slash != std::string::npos) {
    parts.folder = p.substr(0, slash + 1);
    file = p.substr(slash + 1);
  }
  // Searched in the file part only, so a dot in a folder name is not taken for an extension.
  size_t dot = file.find_last_of('.');
  if (dot == std::string::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.ext = file.substr(dot + 1);
  }
  return parts;
}

// Puts back what GlueSplit takes off: the dot before a non-empty extension, and a slash if the
// folder has none at its end.
std::string GlueMerge(const GluePathParts& parts) {
  std::string path = parts.drive + parts.folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += parts.name;
  if (!parts.ext.empty()) path += "." + parts.ext;
  return path;
}

bool GlueMakeStartupFSSpec(const char* name, FSSpec* file) {
  return MakeFileRef(GetStartupDir(), name, file);
}

// Resolves a relative name against the folder of the current data file; an absolute name is taken
// as it is.
bool GlueMakeDataFileFSSpec(const char* name, FSSpec* file) {
  return MakeFileRef(GlueSplit(GetLXCurDataFSSpec()).folder, name, file);
}

// The block belongs to the caller and must go back to the memory manager. Null means a null file
// or a failed allocation.
char* GlueFSSpecToFullPathName(const FSSpec* file) {
  if (!file) return nullptr;
  std::string path = file->folder + file->name;
  auto* block = static_cast<char*>(Util::GetMemoryManager()->Allocate(path.size() + 1));
  if (block) std::memcpy(block, path.c_str(), path.size() + 1);
  return block;
}

bool GlueDelete(const FSSpec* file) {
  // Without a name the path would be the folder itself.
  if (!file || file->name.empty()) return false;
  return ::unlink(Host::NormalizePath(file->folder + file->name).c_str()) == 0;
}

namespace Util {

// Returns 0 or the error number itself, not -1 with errno. A folder that already exists gives
// EEXIST, and missing parents are not created.
int _LX_mkdir(const char* path) {
  if (!path || !*path) return ENOENT;
  return ::mkdir(Host::NormalizePath(path).c_str(), 0700) == 0 ? 0 : errno;
}

bool _LXWriteFileAtomically(const char* path, const void* data, size_t size) {
  // Null data is accepted only with size 0, which writes an empty file.
  if (!path || (!data && size)) return false;
  std::string bytes(static_cast<const char*>(data), size);
  return Host::WriteFileAtomically(Host::NormalizePath(path), bytes, 0600);
}

FILE* _LXfopen(const char* path, const char* mode, const SourceContext& source) {
  int flags = 0;
  std::string streamMode;
  // A null path or an unknown mode returns before anything is opened or logged; a failed open
  // leaves a trace line.
  if (!path || !ParseMode(mode, flags, streamMode)) return nullptr;
  std::string resolved = Host::NormalizePath(path);
  // The permissions count only when this call creates the file; an existing file keeps its own.
  int fd = ::open(resolved.c_str(), flags, 0600);
  FILE* stream = fd >= 0 ? ::fdopen(fd, streamMode.c_str()) : nullptr;
  if (!stream) {
    // Saved first, as close and the calls made while building the message may change errno.
    int error = errno;
    // When fdopen fails, the descriptor is still ours to close. After a success it belongs to the
    // stream, and fclose closes both.
    if (fd >= 0) ::close(fd);
    GetOps().Log(kLevelTrace, kEventDiagnostic, source,
                 "_LXfopen: cannot open " + resolved + " (" + std::strerror(error) + ")");
  }
  return stream;
}

FILE* _LXCreateUniqueFile(const char* folder, const char* prefix, const char* extension,
                          std::string& path) {
  // Cleared at the start and set only at the end, so a non-empty path always goes with an open
  // stream.
  path.clear();
  if (!folder || !*folder) return nullptr;
  std::string base = Host::NormalizePath(folder);
  if (base.back() != '/') base += '/';
  std::string suffix = extension ? extension : "";
  // The suffix must follow the six X characters directly, and mkstemps is told its length. Prefix
  // "log" and extension ".txt" give "log-XXXXXX.txt".
  std::string pattern = base + (prefix ? prefix : "lx") + "-XXXXXX" + suffix;
  // mkstemps opens with O_CREAT | O_EXCL and mode 0600.
  int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return nullptr;
  FILE* stream = ::fdopen(fd, "wb");
  // The caller never learns the name in this case, so the new file is removed here.
  if (!stream) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return nullptr;
  }
  path = pattern;
  return stream;
}

// Returns 0 or -1. A null info makes it a plain test for existence, and on failure info is left
// untouched.
int _LX_stat(const char* path, LXStatInfo* info) {
  if (!path) return -1;
  struct stat st {};
  if (::stat(Host::NormalizePath(path).c_str(), &st) != 0) return -1;
  if (info) {
    info->size = static_cast<uint64_t>(st.st_size);
    info->modified = static_cast<int64_t>(st.st_mtime);
    info->isFolder = S_ISDIR(st.st_mode);
  }
  return 0;
}

bool OthersCanChangeFile(const char* path) {
  struct stat st {};
  if (!path || ::stat(Host::NormalizePath(path).c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWOTH) != 0 || (st.st_uid != ::getuid() && st.st_uid != 0);
}

// By the loaded segments, not dladdr: that also looks for the nearest symbol, a walk of a
// library's whole symbol table.
std::string GetLoadedFile(const void* address) {
  // Carries the query and its answer through the void pointer of dl_iterate_phdr, whose callback
  // cannot capture anything.
  struct Search {
    uintptr_t address;
    bool found;
    std::string file;
  } search{reinterpret_cast<uintptr_t>(address), false, {}};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          // Segment addresses are relative to where the library was loaded, so the load base is
          // added.
          uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          // Compares the distance from the start and not start + size, which could overflow. A
          // segment at 0x1000 of size 0x200 covers 0x1000 to 0x11FF.
          if (segment.p_type != PT_LOAD || wanted->address < start ||
              wanted->address - start >= segment.p_memsz)
            continue;
          wanted->found = true;
          if (info->dlpi_name) wanted->file = info->dlpi_name;
          // A non-zero result ends the walk over the loaded files.
          return 1;
        }
        return 0;
      },
      &search);
  if (search.found && search.file.empty()) {  // the program itself
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) search.file.assign(path, static_cast<size_t>(n));
  }
  return search.file;
}

// Falls back to the program's own folder when the address belongs to no loaded file or its path
// cannot be resolved. An empty result means that this failed too.
std::string GetBinaryFolder(const void* address) {
  std::string binary = GetLoadedFile(address);
  char resolved[PATH_MAX];
  if (binary.empty() || !::realpath(binary.c_str(), resolved)) {
    ssize_t n = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n <= 0) return {};
    // readlink writes no terminator; the byte held back in the size above leaves room for it.
    resolved[n] = 0;
  }
  std::string path = resolved;
  size_t slash = path.find_last_of('/');
  // No slash at the end, except for the root: "/usr/lib/x.so" gives "/usr/lib" and "/x.so" gives
  // "/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

void* LoadCheckedLibrary(const char* absolutePath) {
  if (!absolutePath || absolutePath[0] != '/') return nullptr;
  char resolved[PATH_MAX];
  // Links are resolved first, so that the checks and dlopen all use the path of the real file and
  // not that of a link to it.
  if (!::realpath(absolutePath, resolved)) return nullptr;
  std::string file = resolved;
  // The minimum of 1 keeps "/" as the folder of a file directly under the root.
  std::string folder = file.substr(0, std::max<size_t>(file.find_last_of('/'), 1));
  struct stat fileInfo {};
  struct stat folderInfo {};
  if (::stat(file.c_str(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode) ||
      ::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
    return nullptr;
  // The folder counts as well, since whoever may write to it can put another file in the library's
  // place.
  if (!OnlyOwnerCanChange(fileInfo) || !OnlyOwnerCanChange(folderInfo)) {
    LogRefusal("refused to load a library others can change: ", file);
    return nullptr;
  }
  // RTLD_NOW makes a missing symbol fail here and not at some later call. RTLD_LOCAL keeps the
  // library's symbols from serving libraries loaded after it.
  return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetLibraryEntry(void* library, const char* name) {
  // With glibc a null handle asks dlsym for its default search order, which could find a symbol of
  // another library, so null is stopped here.
  return library && name ? ::dlsym(library, name) : nullptr;
}

void FreeCheckedLibrary(void* library) {
  if (library) ::dlclose(library);
}

}  // namespace Util

int LXunlink(const char* path) {
  if (!path) return -1;
  return ::unlink(Host::NormalizePath(path).c_str());
}

// Optional hook, with null meaning none. Returning true blocks the rename.
bool (*DoorHooks::renameGate)(const char* from, const char* to) = nullptr;

int LXrename(const char* from, const char* to) {
  if (!from || !to) return -1;
  // The gate sees the names as the caller gave them, before normalisation. A blocked rename looks
  // like an ordinary permission error.
  if (DoorHooks::renameGate && DoorHooks::renameGate(from, to)) {
    errno = EACCES;
    return -1;
  }
  return std::rename(Host::NormalizePath(from).c_str(), Host::NormalizePath(to).c_str());
}

namespace {

// The source's bytes into a new temporary file of the target's folder, synced; its path, ""
// when it could not be made whole (nothing is left behind then).
std::string CopyBesideTarget(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "";
  size_t slash = to.find_last_of('/');
  // The copy must lie in the target's folder so that the final rename stays within one file
  // system. For "/data/a.txt" it is "/data/.lxmove-XXXXXX".
  std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
  std::string temp = folder + (slash == std::string::npos ? "/" : "") + ".lxmove-XXXXXX";
  int out = ::mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    ::close(in);
    return "";
  }
  struct stat st {};
  // mkostemp creates the file for its owner alone, so the source's permission bits are copied
  // over. The mask leaves out set-user-ID, set-group-ID and sticky.
  bool ok = ::fstat(in, &st) == 0 && ::fchmod(out, st.st_mode & 0777) == 0;
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the source; a negative count is a read error.
      ok = n == 0;
      break;
    }
    // A write may take fewer bytes than asked, so it goes on from where the last one stopped. A
    // result of zero counts as failure, which prevents an endless loop.
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      if (ok) done += w;
    }
  }
  ok = ::fsync(out) == 0 && ok;
  // The call stands before ok so that the descriptor is closed even after an earlier failure. A
  // failed close counts too, as it can report a late write error.
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) {
    ::unlink(temp.c_str());
    return "";
  }
  return temp;
}

}  // namespace

// Tries a plain rename first and copies only when source and target are on different file systems.
// Returns 0 or -1.
int LXMoveFile(const char* from, const char* to) {
  if (!from || !to) return -1;
  std::string source = Host::NormalizePath(from);
  std::string target = Host::NormalizePath(to);
  if (std::rename(source.c_str(), target.c_str()) == 0) return 0;
  if (errno != EXDEV) return -1;
  std::string copy = CopyBesideTarget(source, target);
  if (copy.empty()) return -1;
  // The finished copy replaces the target in one step, so no reader sees a half-written file. The
  // source is removed only after this, so a failure up to here leaves it in place.
  if (std::rename(copy.c_str(), target.c_str()) != 0) {
    ::unlink(copy.c_str());
    return -1;
  }
  ::unlink(source.c_str());  // moved: a source that stays is only a copy too many
  return 0;
}

// Returns the length without the terminator. On failure, which includes a buffer too small for the
// path, it returns 0 and leaves an empty string.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  if (!buffer || size == 0) return 0;
  if (!::getcwd(buffer, size)) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<DWORD>(std::strlen(buffer));
}

// Uses the parent if given, then TMPDIR, then /tmp. The result ends with a slash and is empty on
// failure.
std::string MakePrivateTempFolder(const char* prefix, const char* parent) {
  const char* base = parent && *parent ? parent : std::getenv("TMPDIR");
  std::string folder = base && *base ? Host::NormalizePath(base) : std::string("/tmp");
  if (folder.back() != '/') folder += '/';
  std::string pattern = folder + (prefix ? prefix : "lx") + "-XXXXXX";
  // mkdtemp replaces the X characters in pattern and returns a pointer into it, so the name is
  // copied out before pattern goes away.
  const char* made = ::mkdtemp(pattern.data());
  return made ? std::string(made) + "/" : std::string();
}

int LXrmdir(const char* path) {
  if (!path) return -1;
  // Removes only an empty folder.
  return ::rmdir(Host::NormalizePath(path).c_str());
}

// Installing a package whole or not at all. Every folder below the root is opened by its
// descriptor with O_NOFOLLOW, so no link in a channel's folder can send a write elsewhere; a
// link found there refuses the install.
//
//   descriptors   open folders and files, never through a link
//   trees         removing, copying and swapping in a whole folder
//   the record    what a channel's folder holds
//   packages      installing, staging for the restart, recovering
#include "delivery/install.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostenv/door_hooks.h"
#include "hostenv/internal.h"

void (*DoorHooks::installStep)(const char* step) = nullptr;
bool (*DoorHooks::renameExchangeRefused)() = nullptr;

namespace Delivery {

namespace {

constexpr const char* kAgentFolder = ".update";  // the agent's own, in a channel's folder
constexpr const char* kRecord = "installed";     // in it: what the folder holds
constexpr const char* kStaged = ".target";       // in it: the package for the restart
// In the staged tree's own .update/: the package and its signature as they came.
constexpr const char* kStagedPackage = "package.lxu";
constexpr const char* kStagedSignature = "package.lxu.sig";
constexpr size_t kMaxRecordSize = 4096;
constexpr int kMaxTreeDepth = 32;
constexpr size_t kMaxTreeEntries = 100000;
constexpr size_t kCopyBlock = 64 * 1024;

// ---- descriptors ------------------------------------------------------------------------------

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      m_fd = other.m_fd;
      other.m_fd = -1;
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int fd() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }

 private:
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  int m_fd = -1;
};

// The folder of that name in parent, not through a link; made first when asked.
Descriptor OpenFolderAt(int parent, const std::string& name, bool make) {
  if (make && ::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return Descriptor();
  return Descriptor(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Why a folder could not be made or opened, by errno: a link or something else than a folder
// where one goes (O_NOFOLLOW, O_DIRECTORY) is unsafe; any other cause (no right, a full disk)
// is a write error.
InstallError FolderError() {
  return errno == ELOOP || errno == ENOTDIR ? InstallError::kUnsafe : InstallError::kWrite;
}

// The root is the user's choice (the settings folder's Update/, or the shared folder), taken as
// it is named.
Descriptor OpenRoot(const std::string& root, bool make) {
  if (make && !Host::MakeDirectories(root)) return Descriptor();
  return Descriptor(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool Exists(int parent, const std::string& name) {
  struct stat info {};
  return ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> Entries(int folder) {
  std::vector<std::string> names;
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A new file of the name in the folder, its bytes on the disk; a file of that name goes first
// (a second link of it stays as it was), a folder of that name refuses it.
bool WriteFileAt(int folder, const std::string& name, const std::string& bytes, mode_t mode) {
  if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return false;
  int fd =
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

// The file's bytes, when it is a file (not a link) of at most limit bytes.
bool ReadFileAt(int folder, const std::string& name, size_t limit, std::string& bytes) {
  bytes.clear();
  Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!file.IsOpen() || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uint64_t>(info.st_size) > limit)
    return false;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The package's file at its path below the tree, its folders made on the way.
bool WritePathAt(int tree, const std::string& path, const std::string& bytes) {
  Descriptor current;
  int at = tree;
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
    Descriptor next = OpenFolderAt(at, path.substr(start, slash - start), true);
    if (!next.IsOpen()) return false;
    current = std::move(next);
    at = current.fd();
    start = slash + 1;
  }
  return WriteFileAt(at, path.substr(start), bytes, 0644) && ::fsync(at) == 0;
}

// ---- trees ------------------------------------------------------------------------------------

void RemoveTreeAt(int parent, const std::string& name, int depth = 0) {
  if (::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT) return;
  if (depth < kMaxTreeDepth) {
    Descriptor folder = OpenFolderAt(parent, name, false);
    if (folder.IsOpen())
      for (const std::string& entry : Entries(folder.fd()))
        RemoveTreeAt(folder.fd(), entry, depth + 1);
  }
  ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

bool CopyFileAt(int from, int to, const std::string& name, mode_t mode) {
  Descriptor source(::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!source.IsOpen()) return false;
  Descriptor target(
      ::openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!target.IsOpen()) return false;
  std::vector<char> block(kCopyBlock);
  for (;;) {
    ssize_t n = ::read(source.fd(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!WriteAll(target.fd(), block.data(), static_cast<size_t>(n))) return false;
  }
  return ::fsync(target.fd()) == 0;
}

// The tree of from, into the empty folder to: each file by a second link where the system
// allows one, else by its bytes. The agent's folder is left out (the new tree gets its own). A
// link, or anything but files and folders, refuses the whole copy.
InstallError CloneTree(int from, int to, int depth, size_t& entries) {
  if (depth > kMaxTreeDepth) return InstallError::kUnsafe;
  for (const std::string& name : Entries(from)) {
    if (++entries > kMaxTreeEntries) return InstallError::kWrite;
    struct stat info {};
    if (::fstatat(from, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return InstallError::kWrite;
    if (depth == 0 && name == kAgentFolder) {
      if (!S_ISDIR(info.st_mode)) return InstallError::kUnsafe;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      Descriptor source = OpenFolderAt(from, name, false);
      if (!source.IsOpen()) return FolderError();
      Descriptor target = OpenFolderAt(to, name, true);
      if (!target.IsOpen()) return InstallError::kWrite;
      InstallError error = CloneTree(source.fd(), target.fd(), depth + 1, entries);
      if (error != InstallError::kNone) return error;
      if (::fsync(target.fd()) != 0) return InstallError::kWrite;
    } else if (S_ISREG(info.st_mode)) {
      if (::linkat(from, name.c_str(), to, name.c_str(), 0) != 0 &&
          !CopyFileAt(from, to, name, info.st_mode & 0777))
        return InstallError::kWrite;
    } else {
      return InstallError::kUnsafe;
    }
  }
  return InstallError::kNone;
}

void Step(const char* step) {
  if (DoorHooks::installStep) DoorHooks::installStep(step);
}

// Puts the tree built at <name>.new in place of <name> in the folder: by one exchange where the
// file system has it, else by moving the old tree aside first (a crash in between leaves
// <name>.old, which RecoverAt puts back). The old tree is removed afterwards.
bool SwapIn(int parent, const std::string& name) {
  std::string fresh = name + ".new";
  std::string old = name + ".old";
  Step("tree written");
  bool swapped = false;
  if (!Exists(parent, name)) {
    swapped = ::renameat(parent, fresh.c_str(), parent, name.c_str()) == 0;
  } else {
    bool refused = DoorHooks::renameExchangeRefused && DoorHooks::renameExchangeRefused();
    if (!refused &&
        ::renameat2(parent, fresh.c_str(), parent, name.c_str(), RENAME_EXCHANGE) == 0) {
      Step("swapped");
      RemoveTreeAt(parent, fresh);  // the old tree, now
      swapped = true;
    } else if (refused || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      if (::renameat(parent, name.c_str(), parent, old.c_str()) == 0) {
        Step("old tree moved aside");
        swapped = ::renameat(parent, fresh.c_str(), parent, name.c_str()) == 0;
        if (swapped) {
          Step("swapped");
          RemoveTreeAt(parent, old);
        } else {
          ::renameat(parent, old.c_str(), parent, name.c_str());
        }
      }
    }
  }
  if (!swapped) RemoveTreeAt(parent, fresh);
  ::fsync(parent);
  return swapped;
}

void RecoverAt(int parent, const std::string& name) {
  std::string old = name + ".old";
  if (!Exists(parent, name) && Exists(parent, old))
    ::renameat(parent, old.c_str(), parent, name.c_str());
  RemoveTreeAt(parent, name + ".new");
  RemoveTreeAt(parent, old);
}

// A fresh tree <name>.new in the folder, to be swapped in.
Descriptor MakeFreshTree(int parent, const std::string& name) {
  std::string fresh = name + ".new";
  RemoveTreeAt(parent, fresh);
  if (::mkdirat(parent, fresh.c_str(), 0755) != 0) return Descriptor();
  return OpenFolderAt(parent, fresh, false);
}

bool WriteFiles(int tree, const Package& package) {
  for (const PackageFile& file : package.files)
    if (!WritePathAt(tree, file.path, file.data)) return false;
  return true;
}

// ---- the record -------------------------------------------------------------------------------

std::string RecordText(const Package& package) {
  return "version=" + package.version + "\nsequence=" + std::to_string(package.sequence) +
         "\nrelease=" + std::to_string(package.release) + "\n";
}

Installed ParseRecord(const std::string& text) {
  Installed installed;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      std::string key = line.substr(0, eq);
      std::string value = line.substr(eq + 1);
      unsigned long number = std::strtoul(value.c_str(), nullptr, 10);
      if (key == "version") installed.version = value;
      if (key == "sequence" && number <= kMaxSequence)
        installed.sequence = static_cast<uint32_t>(number);
      if (key == "release" && number <= kMaxRelease)
        installed.release = static_cast<int32_t>(number);
    }
    at = end + 1;
  }
  return installed;
}

// The folder at the path of names below the root, each opened without following a link.
Descriptor OpenBelow(const std::string& root, std::initializer_list<const char*> names) {
  Descriptor folder = OpenRoot(root, false);
  for (const char* name : names)
    if (folder.IsOpen()) folder = OpenFolderAt(folder.fd(), name, false);
  return folder;
}

Installed ReadRecordBelow(const std::string& root, std::initializer_list<const char*> names) {
  Descriptor folder = OpenBelow(root, names);
  std::string text;
  if (!folder.IsOpen() || !ReadFileAt(folder.fd(), kRecord, kMaxRecordSize, text)) return {};
  return ParseRecord(text);
}

}  // namespace

// ---- packages ---------------------------------------------------------------------------------

Installed ReadInstalled(const std::string& root, const std::string& channel) {
  return ReadRecordBelow(root, {channel.c_str(), kAgentFolder});
}

Installed ReadStagedRecord(const std::string& root, const std::string& channel) {
  return ReadRecordBelow(root, {channel.c_str(), kAgentFolder, kStaged, kAgentFolder});
}

InstallError InstallPackage(const std::string& root, const std::string& channel,
                            const Package& package) {
  if (!ChannelNameIsSafe(channel)) return InstallError::kUnsafe;
  Descriptor parent = OpenRoot(root, true);
  if (!parent.IsOpen()) return InstallError::kWrite;
  RecoverAt(parent.fd(), channel);
  Descriptor tree = MakeFreshTree(parent.fd(), channel);
  if (!tree.IsOpen()) return InstallError::kWrite;
  InstallError error = InstallError::kNone;
  if (Exists(parent.fd(), channel)) {
    Descriptor old = OpenFolderAt(parent.fd(), channel, false);
    size_t entries = 0;
    error = old.IsOpen() ? CloneTree(old.fd(), tree.fd(), 0, entries) : FolderError();
  }
  if (error == InstallError::kNone && !WriteFiles(tree.fd(), package)) error = InstallError::kWrite;
  if (error == InstallError::kNone) {
    Descriptor agent = OpenFolderAt(tree.fd(), kAgentFolder, true);
    if (!agent.IsOpen() || !WriteFileAt(agent.fd(), kRecord, RecordText(package), 0644) ||
        ::fsync(agent.fd()) != 0 || ::fsync(tree.fd()) != 0)
      error = InstallError::kWrite;
  }
  tree = Descriptor();
  if (error == InstallError::kNone && !SwapIn(parent.fd(), channel)) error = InstallError::kWrite;
  if (error != InstallError::kNone) RemoveTreeAt(parent.fd(), channel + ".new");
  return error;
}

InstallError StagePackage(const std::string& root, const std::string& channel,
                          const Package& package, const std::string& bytes,
                          const std::string& signature) {
  if (!ChannelNameIsSafe(channel)) return InstallError::kUnsafe;
  Descriptor parent = OpenRoot(root, true);
  if (!parent.IsOpen()) return InstallError::kWrite;
  Descriptor channelFolder = OpenFolderAt(parent.fd(), channel, true);
  if (!channelFolder.IsOpen()) return FolderError();
  Descriptor folder = OpenFolderAt(channelFolder.fd(), kAgentFolder, true);
  if (!folder.IsOpen()) return FolderError();
  RecoverAt(folder.fd(), kStaged);
  Descriptor tree = MakeFreshTree(folder.fd(), kStaged);
  bool written = tree.IsOpen() && WriteFiles(tree.fd(), package);
  if (written) {
    Descriptor inner = OpenFolderAt(tree.fd(), kAgentFolder, true);
    written = inner.IsOpen() && WriteFileAt(inner.fd(), kStagedPackage, bytes, 0644) &&
              WriteFileAt(inner.fd(), kStagedSignature, signature, 0644) &&
              WriteFileAt(inner.fd(), kRecord, RecordText(package), 0644) &&
              ::fsync(inner.fd()) == 0 && ::fsync(tree.fd()) == 0;
  }
  tree = Descriptor();
  if (written && SwapIn(folder.fd(), kStaged)) return InstallError::kNone;
  RemoveTreeAt(folder.fd(), std::string(kStaged) + ".new");
  return InstallError::kWrite;
}

bool ReadStaged(const std::string& root, const std::string& channel, std::string& bytes,
                std::string& signature) {
  Descriptor folder = OpenBelow(root, {channel.c_str(), kAgentFolder, kStaged, kAgentFolder});
  return folder.IsOpen() && ReadFileAt(folder.fd(), kStagedPackage, kMaxPackageSize, bytes) &&
         ReadFileAt(folder.fd(), kStagedSignature, kMaxSignatureSize, signature);
}

void DropStaged(const std::string& root, const std::string& channel) {
  Descriptor folder = OpenBelow(root, {channel.c_str(), kAgentFolder});
  if (!folder.IsOpen()) return;
  RecoverAt(folder.fd(), kStaged);
  RemoveTreeAt(folder.fd(), kStaged);
}

void RecoverChannel(const std::string& root, const std::string& channel) {
  if (!ChannelNameIsSafe(channel)) return;
  Descriptor folder = OpenRoot(root, false);
  if (!folder.IsOpen()) return;
  RecoverAt(folder.fd(), channel);
  folder = OpenFolderAt(folder.fd(), channel, false);
  if (folder.IsOpen()) folder = OpenFolderAt(folder.fd(), kAgentFolder, false);
  if (folder.IsOpen()) RecoverAt(folder.fd(), kStaged);
}

}  // namespace Delivery

// The data access key vaults. A company file's key lives outside it, in the owner-only file
// <settings>/keys/<file id>.key, named by the random id in the file's meta table (a copy of
// the company file finds the same key). Key buffers are wiped before they are released.
#include <fcntl.h>
#include <openssl/crypto.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/preflib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"
#include "hostenv/hostenv.h"

#include "company/company_file.h"
#include "preflib/prefs_store.h"

namespace {

constexpr char kMagic[4] = {'L', 'X', 'K', 'F'};
constexpr unsigned char kVersion = 1;
constexpr size_t kFileHeader = 6;
constexpr size_t kMaxFile = kFileHeader + 2 * kDataAccessKeySize;

Util::Status Fail(int32_t code, const char* text) { return Util::Status::Failure(code, text); }

Util::Status NullParameter() {
  return Fail(Util::kStatusNullParameter,
              "Function parameter unexpectedly NULL or otherwise unusable.");
}

Util::Status NoKey() {
  return Fail(kStatusNoDataAccessKey, "The data access key of the company file is not available.");
}

// The keys of one key file: "LXKF", version 1, the number of keys (1 or 2), the current key
// and, while a key change is under way, the new one.
struct KeyFile {
  unsigned char current[kDataAccessKeySize] = {};
  unsigned char pending[kDataAccessKeySize] = {};
  bool hasPending = false;
  KeyFile() = default;
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;
  ~KeyFile() {
    OPENSSL_cleanse(current, sizeof current);
    OPENSSL_cleanse(pending, sizeof pending);
  }
  const unsigned char* Newest() const { return hasPending ? pending : current; }
};

bool IsFileId(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The open company file's identity; "" when none is open or it holds no usable id.
std::string CompanyFileId() {
  if (!Host::CompanyIsOpen()) return {};
  Company::Stmt q("SELECT value FROM meta WHERE key = 'file_id'");
  std::string id = q.Step() == SQLITE_ROW ? q.Text(0) : std::string();
  return IsFileId(id) ? id : std::string();
}

// Whether a key was ever made for the open company file. A key file that is missing then is
// lost or was left behind with another settings folder: making a new key would leave every
// value enciphered with the old one unreadable, so no new key is made.
bool KeyWasMade() {
  Company::Stmt q("SELECT value FROM meta WHERE key = 'key_made'");
  return q.Step() == SQLITE_ROW && q.Text(0) == "1";
}

bool MarkKeyMade() {
  Company::Stmt w("INSERT OR REPLACE INTO meta(key, value) VALUES('key_made', '1')");
  return w.Run();
}

std::string KeyFolder() { return Host::SettingsDir() + "/keys"; }
std::string KeyPath(const std::string& id) { return KeyFolder() + "/" + id + ".key"; }

bool MakeKeyFolder() {
  std::string settings = Host::SettingsDir();
  if (settings.empty()) return false;
  ::mkdir(settings.c_str(), 0700);
  std::string folder = KeyFolder();
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);
  return true;
}

enum class ReadResult { kRead, kAbsent, kFailed };

ReadResult ReadKeyFile(const std::string& path, KeyFile& keys) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::kAbsent : ReadResult::kFailed;
  unsigned char bytes[kMaxFile + 1];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  ReadResult result = ReadResult::kFailed;
  if (got >= kFileHeader && std::memcmp(bytes, kMagic, 4) == 0 && bytes[4] == kVersion &&
      (bytes[5] == 1 || bytes[5] == 2) && got == kFileHeader + bytes[5] * kDataAccessKeySize) {
    std::memcpy(keys.current, bytes + kFileHeader, kDataAccessKeySize);
    keys.hasPending = bytes[5] == 2;
    if (keys.hasPending)
      std::memcpy(keys.pending, bytes + kFileHeader + kDataAccessKeySize, kDataAccessKeySize);
    result = ReadResult::kRead;
  }
  OPENSSL_cleanse(bytes, sizeof bytes);
  return result;
}

// Writes the keys to a temporary file of mode 0600 and moves it into place. With exclusive
// set, an existing key file is kept (another process made it first) and false answered.
bool WriteKeyFile(const std::string& path, const KeyFile& keys, bool exclusive) {
  if (!MakeKeyFolder()) return false;
  unsigned char bytes[kMaxFile];
  std::memcpy(bytes, kMagic, 4);
  bytes[4] = kVersion;
  bytes[5] = keys.hasPending ? 2 : 1;
  std::memcpy(bytes + kFileHeader, keys.current, kDataAccessKeySize);
  if (keys.hasPending)
    std::memcpy(bytes + kFileHeader + kDataAccessKeySize, keys.pending, kDataAccessKeySize);
  size_t size = kFileHeader + bytes[5] * kDataAccessKeySize;
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  OPENSSL_cleanse(bytes, sizeof bytes);
  if (fd >= 0) {
    ok = ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
  }
  if (ok)
    ok = exclusive ? ::link(temp.c_str(), path.c_str()) == 0
                   : ::rename(temp.c_str(), path.c_str()) == 0;
  ::unlink(temp.c_str());
  return ok;
}

}  // namespace

// The key file's reader fills and empties the vaults of the open company file.
struct KeyVaultAccess {
  // The key file the vaults were filled from.
  static std::string& LoadedPath() {
    static std::string path;
    return path;
  }
  static AccessKeyVault& Current() {
    static AccessKeyVault vault;
    return vault;
  }
  static AccessKeyVault& Newer() {
    static AccessKeyVault vault;
    return vault;
  }
  static const unsigned char* KeyOf(const AccessKeyVault& v) { return v.m_key; }
  static void Set(AccessKeyVault& v, const unsigned char* key) { v.SetKey(key); }
  static void Forget(AccessKeyVault& v) { v.Forget(); }

  // Reads (or on first use makes) the key file of the open company file into the vaults;
  // false when there is no usable key.
  static bool EnsureLoaded() {
    std::string id = CompanyFileId();
    if (id.empty() || Host::SettingsDir().empty()) {
      Drop();
      return false;
    }
    std::string path = KeyPath(id);
    if (path == LoadedPath() && Current().HasKey()) return true;
    Drop();
    KeyFile keys;
    ReadResult read = ReadKeyFile(path, keys);
    if (read == ReadResult::kAbsent) {
      if (KeyWasMade()) {
        Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                           "The data access key of the open company file is missing from " +
                               KeyFolder() + "; nothing enciphered with it can be read.");
        return false;
      }
      if (!LXRandomBytes(keys.current, sizeof keys.current)) return false;
      keys.hasPending = false;
      if (!WriteKeyFile(path, keys, true))
        read = ReadKeyFile(path, keys);  // made meanwhile
      else
        read = ReadResult::kRead;
    }
    if (read != ReadResult::kRead) return false;
    if (!KeyWasMade()) MarkKeyMade();
    LoadedPath() = path;
    Current().SetKey(keys.current);
    if (keys.hasPending) Newer().SetKey(keys.pending);
    return true;
  }

  static void Drop() {
    LoadedPath().clear();
    Current().Forget();
    Newer().Forget();
  }

  static ReadResult ReadDisk(KeyFile& keys) {
    if (!EnsureLoaded()) return ReadResult::kFailed;
    return ReadKeyFile(LoadedPath(), keys);
  }

  static bool WriteDisk(const KeyFile& keys) { return WriteKeyFile(LoadedPath(), keys, false); }
};

AccessKeyVault::~AccessKeyVault() { OPENSSL_cleanse(m_key, sizeof m_key); }

void AccessKeyVault::SetKey(const unsigned char* key) {
  std::memcpy(m_key, key, sizeof m_key);
  m_hasKey = true;
}

void AccessKeyVault::Forget() {
  OPENSSL_cleanse(m_key, sizeof m_key);
  m_hasKey = false;
}

AccessKeyVault* AccessKeyVault::GetAccessKeyVault() {
  return KeyVaultAccess::EnsureLoaded() ? &KeyVaultAccess::Current() : nullptr;
}

AccessKeyVault* AccessKeyVault::GetTheNewAccessKeyVault() {
  return KeyVaultAccess::EnsureLoaded() ? &KeyVaultAccess::Newer() : nullptr;
}

Util::Status AccessKeyVault::GetDataAccessKey(int32_t kind, unsigned char* buffer, size_t size) {
  if (!buffer || kind != kSensitiveDataAccessKey || size < kDataAccessKeySize)
    return NullParameter();
  if (!m_hasKey) return NoKey();
  std::memcpy(buffer, m_key, kDataAccessKeySize);
  if (size > kDataAccessKeySize) buffer[kDataAccessKeySize] = 0;
  return Util::Status::GetSucceeded();
}

Util::Status AccessKeyVault::PopulateAccessKeyVaultForCurrentUser() {
  KeyFile keys;
  if (KeyVaultAccess::ReadDisk(keys) != ReadResult::kRead) return NoKey();
  SetKey(keys.Newest());
  return Util::Status::GetSucceeded();
}

bool DataAccessKeysHaveChanged(Util::TString /*user*/) {
  KeyFile keys;
  if (KeyVaultAccess::ReadDisk(keys) != ReadResult::kRead) return false;
  const AccessKeyVault& newer = KeyVaultAccess::Newer();
  const AccessKeyVault& held = newer.HasKey() ? newer : KeyVaultAccess::Current();
  return CRYPTO_memcmp(keys.Newest(), KeyVaultAccess::KeyOf(held), kDataAccessKeySize) != 0;
}

Util::Status GetDataAccessKeyFromDisk(unsigned char* buffer, size_t size, int32_t kind,
                                      bool /*create*/) {
  if (!buffer || kind != kSensitiveDataAccessKey || size < kDataAccessKeySize)
    return NullParameter();
  KeyFile keys;
  if (KeyVaultAccess::ReadDisk(keys) != ReadResult::kRead) return NoKey();
  std::memcpy(buffer, keys.Newest(), kDataAccessKeySize);
  if (size > kDataAccessKeySize) buffer[kDataAccessKeySize] = 0;
  return Util::Status::GetSucceeded();
}

Util::Status BeginDataAccessKeyChange(unsigned char* oldKey, unsigned char* newKey, size_t size) {
  if (!oldKey || !newKey || size < kDataAccessKeySize) return NullParameter();
  KeyFile keys;
  if (KeyVaultAccess::ReadDisk(keys) != ReadResult::kRead) return NoKey();
  if (!keys.hasPending) {
    if (!LXRandomBytes(keys.pending, sizeof keys.pending)) return NoKey();
    keys.hasPending = true;
    if (!KeyVaultAccess::WriteDisk(keys)) return NoKey();
  }
  KeyVaultAccess::Set(KeyVaultAccess::Current(), keys.current);
  KeyVaultAccess::Set(KeyVaultAccess::Newer(), keys.pending);
  std::memcpy(oldKey, keys.current, kDataAccessKeySize);
  std::memcpy(newKey, keys.pending, kDataAccessKeySize);
  return Util::Status::GetSucceeded();
}

Util::Status CommitDataAccessKeyChange() {
  KeyFile keys;
  if (KeyVaultAccess::ReadDisk(keys) != ReadResult::kRead || !keys.hasPending) return NoKey();
  std::memcpy(keys.current, keys.pending, kDataAccessKeySize);
  OPENSSL_cleanse(keys.pending, sizeof keys.pending);
  keys.hasPending = false;
  if (!KeyVaultAccess::WriteDisk(keys)) return NoKey();
  KeyVaultAccess::Set(KeyVaultAccess::Current(), keys.current);
  KeyVaultAccess::Forget(KeyVaultAccess::Newer());
  return Util::Status::GetSucceeded();
}

namespace Prefs {

void ForgetDataAccessKeys() { KeyVaultAccess::Drop(); }

}  // namespace Prefs

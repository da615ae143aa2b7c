// The data access key vaults. A company file's key travels with it: the key file
// "<company file>.key" lies beside the company file, with its owner and group and no wider
// access than the company file gives (never any for others), so whoever may open the company
// file may read its key, while a copy of the company file alone gives no value away. The
// company file names the key in force by its id (meta key_id); a key change writes the new key
// into the key file first, switches key_id in the same transaction as the re-enciphered data,
// and only then drops the old key. Keys of older installations, kept in the settings folder
// (<settings>/keys/<file id>.key), move beside the company file when it is opened. Key buffers
// are wiped before they are released.
//
//   key files       reading, writing (owner, group and mode of the company file), key ids
//   preparation     finding, moving or making the key of the file just opened
//   vaults          the current and the new key of the open company file
//   key change      Begin, Record, Commit, Abandon and the whole change in one call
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
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "common/sha256.h"
#include "company/company_file.h"
#include "listlib/online_info.h"
#include "paysvc/payroll_record.h"
#include "preflib/prefs_store.h"

namespace {

constexpr char kMagic[4] = {'L', 'X', 'K', 'F'};
constexpr unsigned char kLegacyVersion = 1;  // settings-folder files: current, then pending
constexpr unsigned char kVersion = 2;        // beside the company file: file id, then keys
constexpr size_t kFileIdBytes = 16;
constexpr size_t kLegacyHeader = 6;
constexpr size_t kHeader = 6 + kFileIdBytes;
constexpr size_t kMaxKeys = 2;
constexpr size_t kMaxFile = kHeader + kMaxKeys * kDataAccessKeySize;
constexpr char kKeyIdLabel[] = "Lorvanix data access key id";

Util::Status Fail(int32_t code, const std::string& text) {
  return Util::Status::Failure(code, text);
}

Util::Status NullParameter() {
  return Fail(Util::kStatusNullParameter,
              "Function parameter unexpectedly NULL or otherwise unusable.");
}

void LogLine(int level, int event, const std::string& text) {
  Util::GetOps().Log(level, event, LX_HERE, text);
}

// ---- key files -----------------------------------------------------------------------------

// The keys of one key file; keys[0] is the one in force unless the company file names the
// other. A legacy file keeps its current key first and a pending one second.
struct KeyFile {
  unsigned char keys[kMaxKeys][kDataAccessKeySize] = {};
  size_t count = 0;
  unsigned char fileId[kFileIdBytes] = {};
  KeyFile() = default;
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;
  ~KeyFile() { OPENSSL_cleanse(keys, sizeof keys); }
  void Keep(size_t index) {
    if (index != 0) std::memcpy(keys[0], keys[index], kDataAccessKeySize);
    OPENSSL_cleanse(keys[1], sizeof keys[1]);
    count = 1;
  }
  void Add(const unsigned char* key) {
    std::memcpy(keys[count], key, kDataAccessKeySize);
    ++count;
  }
};

enum class ReadResult { kRead, kAbsent, kFailed };

bool IsFileId(const std::string& id) {
  if (id.size() != 2 * kFileIdBytes) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void FileIdBytes(const std::string& id, unsigned char* out) {
  for (size_t i = 0; i < kFileIdBytes; ++i)
    out[i] = static_cast<unsigned char>(std::stoi(id.substr(2 * i, 2), nullptr, 16));
}

// What errno says, in a few words.
std::string Why(int error) { return error ? std::strerror(error) : "it is damaged"; }

ReadResult ReadKeyFile(const std::string& path, KeyFile& keys, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    why = Why(errno);
    return errno == ENOENT ? ReadResult::kAbsent : ReadResult::kFailed;
  }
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
  why = "it is not a key file of this program";
  if (got >= kLegacyHeader && std::memcmp(bytes, kMagic, 4) == 0 &&
      (bytes[5] == 1 || bytes[5] == 2)) {
    size_t count = bytes[5];
    size_t header = bytes[4] == kVersion ? kHeader : kLegacyHeader;
    if ((bytes[4] == kVersion || bytes[4] == kLegacyVersion) &&
        got == header + count * kDataAccessKeySize) {
      keys.count = count;
      for (size_t i = 0; i < count; ++i)
        std::memcpy(keys.keys[i], bytes + header + i * kDataAccessKeySize, kDataAccessKeySize);
      if (header == kHeader) std::memcpy(keys.fileId, bytes + 6, kFileIdBytes);
      result = ReadResult::kRead;
    }
  }
  OPENSSL_cleanse(bytes, sizeof bytes);
  return result;
}

// The access a key file beside the company file gets: the owner reads and writes it, its group
// as far as it may read and write the company file, others never.
mode_t KeyFileMode(const struct stat& company) { return (company.st_mode & 0660) | 0600; }

// Gives the key file the company file's owner and group (as far as this user may) and mode.
void MirrorCompanyFile(int fd) {
  struct stat company {};
  if (::stat(Host::CompanyPath().c_str(), &company) != 0) return;
  if (::geteuid() == 0 || ::geteuid() == company.st_uid) {
    if (::fchown(fd, company.st_uid, company.st_gid) != 0) {
      // Not a member of the group: the file stays in this user's group.
    }
  } else if (::fchown(fd, static_cast<uid_t>(-1), company.st_gid) != 0) {
    // Another owner's file: this user keeps the key file, shared through the group.
  }
  ::fchmod(fd, KeyFileMode(company));
}

// A key file that grants more than the company file would (or anything to others) is set back.
void KeepModeInLine(const std::string& path) {
  struct stat company {};
  struct stat key {};
  if (::stat(Host::CompanyPath().c_str(), &company) != 0 || ::lstat(path.c_str(), &key) != 0 ||
      !S_ISREG(key.st_mode) || key.st_uid != ::geteuid())
    return;
  mode_t wanted = KeyFileMode(company);
  if ((key.st_mode & 07777) & ~wanted) {
    ::chmod(path.c_str(), (key.st_mode & 07777) & wanted);
    LogLine(Util::kLevelInfo, Util::kEventFlow,
            "The key file " + path + " gave more access than its company file; it was set back.");
  }
}

void SyncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes the keys to a new file of mode 0600 beside the target, gives it the company file's
// owner, group and mode, and moves it into place; the move is synced, so the file is either
// the old one or the new one whole. With exclusive set, an existing key file is kept (another
// process made it first) and false answered with EEXIST.
bool WriteKeyFile(const std::string& path, const KeyFile& keys, bool exclusive, std::string& why) {
  unsigned char bytes[kMaxFile];
  std::memcpy(bytes, kMagic, 4);
  bytes[4] = kVersion;
  bytes[5] = static_cast<unsigned char>(keys.count);
  std::memcpy(bytes + 6, keys.fileId, kFileIdBytes);
  for (size_t i = 0; i < keys.count; ++i)
    std::memcpy(bytes + kHeader + i * kDataAccessKeySize, keys.keys[i], kDataAccessKeySize);
  size_t size = kHeader + keys.count * kDataAccessKeySize;
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  int error = ok ? 0 : errno;
  size_t done = 0;
  while (ok && done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok)
      done += static_cast<size_t>(n);
    else
      error = errno;
  }
  OPENSSL_cleanse(bytes, sizeof bytes);
  if (fd >= 0) {
    if (ok) MirrorCompanyFile(fd);
    if (ok && ::fsync(fd) != 0) {
      ok = false;
      error = errno;
    }
    if (::close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
  }
  if (ok) {
    ok = exclusive ? ::link(temp.c_str(), path.c_str()) == 0
                   : ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) error = errno;
  }
  ::unlink(temp.c_str());
  if (ok) SyncFolderOf(path);
  why = Why(error);
  if (!ok) errno = error;
  return ok;
}

}  // namespace

std::string DataAccessKeyId(const unsigned char* key, size_t size) {
  if (!key || size < kDataAccessKeySize) return {};
  // Our own HMAC: through OpenSSL this one digest would start its providers at every open.
  unsigned char mac[Sha256::kDigestSize];
  Sha256::Hmac(key, kDataAccessKeySize, reinterpret_cast<const unsigned char*>(kKeyIdLabel),
               sizeof kKeyIdLabel - 1, mac);
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  for (size_t i = 0; i < 16; ++i) {
    id += kHex[mac[i] >> 4];
    id += kHex[mac[i] & 15];
  }
  return id;
}

namespace {

// ---- the company file's side -----------------------------------------------------------------

std::string ReadMeta(const char* key) {
  Company::Stmt q("SELECT value FROM meta WHERE key = ?");
  q.BindText(1, key);
  return q.Step() == SQLITE_ROW ? q.Text(0) : std::string();
}

bool WriteMeta(const char* key, const std::string& value) {
  Company::Stmt w("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
  return w.BindText(1, key).Bind(2, value).Run();
}

// The open company file's identity; "" when none is open or it holds no usable id.
std::string CompanyFileId() {
  if (!Host::CompanyIsOpen()) return {};
  std::string id = ReadMeta("file_id");
  return IsFileId(id) ? id : std::string();
}

// Whether the file holds any value enciphered with a data access key.
bool HoldsEncipheredValues() {
  static const char* const kQueries[] = {
      "SELECT 1 FROM records WHERE instr(data, CAST('LXE1:' AS BLOB)) > 0 LIMIT 1",
      "SELECT 1 FROM accounts WHERE instr(online_info, CAST('LXE1:' AS BLOB)) > 0 LIMIT 1",
      "SELECT 1 FROM names WHERE instr(data, CAST('LXE1:' AS BLOB)) > 0 LIMIT 1",
      "SELECT 1 FROM prefs WHERE instr(value, 'LXE1:') > 0 LIMIT 1",
  };
  for (const char* sql : kQueries) {
    Company::Stmt q(sql);
    if (q.Step() == SQLITE_ROW) return true;
  }
  return false;
}

std::string BesidePath() { return Host::CompanyPath() + ".key"; }

std::string LegacyPath(const std::string& fileId) {
  return Host::SettingsDir().empty() ? std::string()
                                     : Host::SettingsDir() + "/keys/" + fileId + ".key";
}

// Which key of the file the company file names as in force; -1 when none.
int KeyInForce(const KeyFile& keys, const std::string& keyId) {
  for (size_t i = 0; i < keys.count; ++i)
    if (DataAccessKeyId(keys.keys[i], kDataAccessKeySize) == keyId) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The key file's reader fills and empties the vaults of the open company file.
struct KeyVaultAccess {
  struct State {
    std::string preparedFor;  // the company file (path and id) the vaults were filled for
    std::string path;         // where its key file is
    Util::Status status = Util::Status::GetSucceeded();
    bool needsWrite = false;  // opened to read, the key must first be made, moved or named
  };
  static State& Get() {
    static State state;
    return state;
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

  static void Drop() {
    Get() = State();
    Current().Forget();
    Newer().Forget();
  }

  static Util::Status Missing(const std::string& beside, const std::string& legacy) {
    std::string where = beside + (legacy.empty() ? "" : " and in " + legacy);
    return Fail(kStatusNoDataAccessKey,
                "The data access key of the company file is missing: it was looked for in " +
                    where +
                    ". Values enciphered with it (account numbers, user ids) cannot be read "
                    "until its key file is put back beside the company file.");
  }

  // Finds the key of the company file just opened: beside it, else in the settings folder of
  // an older installation (and then moves it beside), else makes one when the file has never
  // had a key and holds nothing enciphered. A file opened to read only is left as it is: its
  // key is read where it lies, and one that needs a write first says so (needsWrite).
  static Util::Status Prepare() {
    Drop();
    bool reading = Company::OpenToRead();
    auto needsWrite = [] {
      Get().needsWrite = true;
      return Fail(kStatusNoDataAccessKey, "The data access key must be written first.");
    };
    std::string fileId = CompanyFileId();
    if (fileId.empty()) return Fail(kStatusNoDataAccessKey, "No company file is open.");
    std::string beside = BesidePath();
    std::string legacy = LegacyPath(fileId);
    KeyFile keys;
    std::string why;
    std::string path = beside;
    ReadResult read = ReadKeyFile(beside, keys, why);
    if (read == ReadResult::kFailed)
      return Fail(kStatusNoDataAccessKey,
                  "The key file " + beside + " cannot be read: " + why + ".");
    if (read == ReadResult::kAbsent && !legacy.empty()) {
      std::string legacyWhy;
      ReadResult old = ReadKeyFile(legacy, keys, legacyWhy);
      if (old == ReadResult::kFailed)
        return Fail(kStatusNoDataAccessKey,
                    "The key file " + legacy + " cannot be read: " + legacyWhy + ".");
      if (old == ReadResult::kRead && reading) {
        path = legacy;
        read = ReadResult::kRead;
      } else if (old == ReadResult::kRead) {
        FileIdBytes(fileId, keys.fileId);
        if (WriteKeyFile(beside, keys, true, why)) {
          ::unlink(legacy.c_str());
          LogLine(Util::kLevelInfo, Util::kEventFlow,
                  "The data access key was moved from " + legacy + " to " + beside + ".");
          read = ReadResult::kRead;
        } else if (errno == EEXIST) {
          read = ReadKeyFile(beside, keys, why);  // another process moved it meanwhile
        } else {
          LogLine(Util::kLevelError, Util::kEventDiagnostic,
                  "The data access key could not be moved beside the company file (" + why +
                      "); it stays in " + legacy + ".");
          path = legacy;
          read = ReadResult::kRead;
        }
      }
    }
    bool made = false;
    if (read == ReadResult::kAbsent) {
      // A key made now would leave every value enciphered with the lost one unreadable.
      if (ReadMeta("key_made") == "1" || HoldsEncipheredValues()) return Missing(beside, legacy);
      if (reading) return needsWrite();
      keys.count = 1;
      FileIdBytes(fileId, keys.fileId);
      if (!LXRandomBytes(keys.keys[0], kDataAccessKeySize))
        return Fail(kStatusNoDataAccessKey, "No random data access key could be made.");
      if (WriteKeyFile(beside, keys, true, why)) {
        made = true;
      } else if (errno != EEXIST) {
        return Fail(kStatusNoDataAccessKey,
                    "The key file " + beside + " cannot be written: " + why + ".");
      }
      if (!made && ReadKeyFile(beside, keys, why) != ReadResult::kRead)
        return Fail(kStatusNoDataAccessKey,
                    "The key file " + beside + " cannot be read: " + why + ".");
    }
    if (read == ReadResult::kFailed)
      return Fail(kStatusNoDataAccessKey,
                  "The key file " + beside + " cannot be read: " + why + ".");

    std::string keyId = ReadMeta("key_id");
    int inForce = keyId.empty() ? 0 : KeyInForce(keys, keyId);
    if (inForce < 0)
      return Fail(kStatusNoDataAccessKey,
                  "The key file " + path +
                      " does not hold the data access key of this company file (it may be the "
                      "key of a copy whose key was changed since).");
    if (keyId.empty() && reading) return needsWrite();
    if (keyId.empty() || made) {
      // Files of older installations learn which key is theirs.
      WriteMeta("key_id", DataAccessKeyId(keys.keys[inForce], kDataAccessKeySize));
      WriteMeta("key_made", "1");
    }
    if (keys.count > 1 && !reading && Host::CompanyOpenMode() == Host::OpenMode::kSingleUser) {
      // A key change that did not finish, or one whose old key was not dropped yet: nobody else
      // has the file, so only the key in force is kept.
      keys.Keep(static_cast<size_t>(inForce));
      FileIdBytes(fileId, keys.fileId);
      if (WriteKeyFile(path, keys, false, why)) inForce = 0;
    }
    KeepModeInLine(path);
    Current().SetKey(keys.keys[inForce]);
    Get().preparedFor = Host::CompanyPath() + "|" + fileId;
    Get().path = path;
    return Util::Status::GetSucceeded();
  }

  // The vaults of the open company file, prepared when it was opened (or now).
  static bool EnsureLoaded() {
    if (!Host::CompanyIsOpen()) {
      Drop();
      return false;
    }
    std::string fileId = CompanyFileId();
    if (Get().preparedFor != Host::CompanyPath() + "|" + fileId || fileId.empty()) {
      Util::Status status = Prepare();
      Get().preparedFor = Host::CompanyPath() + "|" + fileId;
      Get().status = status;
      if (status.Failed() && !Get().needsWrite)
        LogLine(Util::kLevelError, Util::kEventDiagnostic, status.GetText());
    }
    return Get().status.Succeeded() && Current().HasKey();
  }

  // The key file of the open company file and the index of the key the company file names.
  static bool ReadDisk(KeyFile& keys, int& inForce) {
    if (!EnsureLoaded()) return false;
    std::string why;
    if (ReadKeyFile(Get().path, keys, why) != ReadResult::kRead) return false;
    std::string keyId = ReadMeta("key_id");
    inForce = KeyInForce(keys, keyId);
    return inForce >= 0;
  }

  static bool WriteDisk(KeyFile& keys) {
    std::string fileId = CompanyFileId();
    if (fileId.empty()) return false;
    FileIdBytes(fileId, keys.fileId);
    std::string why;
    return WriteKeyFile(Get().path, keys, false, why);
  }
};

// ---- vaults
// --------------------------------------------------------------------------------------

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
  if (!m_hasKey)
    return Fail(kStatusNoDataAccessKey,
                "The data access key of the company file is not available.");
  std::memcpy(buffer, m_key, kDataAccessKeySize);
  if (size > kDataAccessKeySize) buffer[kDataAccessKeySize] = 0;
  return Util::Status::GetSucceeded();
}

Util::Status AccessKeyVault::PopulateAccessKeyVaultForCurrentUser() {
  KeyFile keys;
  int inForce = -1;
  if (!KeyVaultAccess::ReadDisk(keys, inForce)) return DataAccessKeyStatus();
  SetKey(keys.keys[inForce]);
  return Util::Status::GetSucceeded();
}

Util::Status DataAccessKeyStatus() {
  if (!Host::CompanyIsOpen()) return Fail(kStatusNoDataAccessKey, "No company file is open.");
  KeyVaultAccess::EnsureLoaded();
  return KeyVaultAccess::Get().status;
}

std::string DataAccessKeyFilePath() {
  if (!Host::CompanyIsOpen()) return {};
  KeyVaultAccess::EnsureLoaded();
  return KeyVaultAccess::Get().path.empty() ? BesidePath() : KeyVaultAccess::Get().path;
}

bool DataAccessKeysHaveChanged(Util::TString /*user*/) {
  KeyFile keys;
  int inForce = -1;
  if (!KeyVaultAccess::ReadDisk(keys, inForce)) return false;
  // Changed: the key in force is neither of the keys held (a key change of this process keeps
  // the key in force in the current vault until its switch, and the new one after it).
  for (const AccessKeyVault* held : {&KeyVaultAccess::Newer(), &KeyVaultAccess::Current()})
    if (held->HasKey() &&
        CRYPTO_memcmp(keys.keys[inForce], KeyVaultAccess::KeyOf(*held), kDataAccessKeySize) == 0)
      return false;
  return true;
}

Util::Status GetDataAccessKeyFromDisk(unsigned char* buffer, size_t size, int32_t kind,
                                      bool /*create*/) {
  if (!buffer || kind != kSensitiveDataAccessKey || size < kDataAccessKeySize)
    return NullParameter();
  KeyFile keys;
  int inForce = -1;
  if (!KeyVaultAccess::ReadDisk(keys, inForce)) return DataAccessKeyStatus();
  std::memcpy(buffer, keys.keys[inForce], kDataAccessKeySize);
  if (size > kDataAccessKeySize) buffer[kDataAccessKeySize] = 0;
  return Util::Status::GetSucceeded();
}

// ---- key change ------------------------------------------------------------------------------

namespace {

Util::Status NoChange(const char* text) { return Fail(kStatusNoDataAccessKey, text); }

}  // namespace

Util::Status BeginDataAccessKeyChange(unsigned char* oldKey, unsigned char* newKey, size_t size) {
  if (!oldKey || !newKey || size < kDataAccessKeySize) return NullParameter();
  KeyFile keys;
  int inForce = -1;
  if (!KeyVaultAccess::ReadDisk(keys, inForce)) return DataAccessKeyStatus();
  if (keys.count == 1) {
    unsigned char fresh[kDataAccessKeySize];
    bool made = LXRandomBytes(fresh, sizeof fresh);
    if (made) keys.Add(fresh);
    OPENSSL_cleanse(fresh, sizeof fresh);
    if (!made) return NoChange("No random data access key could be made.");
    // The new key is on disk before anything is enciphered with it.
    if (!KeyVaultAccess::WriteDisk(keys))
      return Fail(kStatusNoDataAccessKey,
                  "The key file " + KeyVaultAccess::Get().path + " cannot be written.");
  }
  int pending = inForce == 0 ? 1 : 0;  // a change begun before gives the same new key again
  KeyVaultAccess::Set(KeyVaultAccess::Current(), keys.keys[inForce]);
  KeyVaultAccess::Set(KeyVaultAccess::Newer(), keys.keys[pending]);
  std::memcpy(oldKey, keys.keys[inForce], kDataAccessKeySize);
  std::memcpy(newKey, keys.keys[pending], kDataAccessKeySize);
  return Util::Status::GetSucceeded();
}

Util::Status RecordDataAccessKeyChange() {
  const AccessKeyVault& newer = KeyVaultAccess::Newer();
  if (!Host::CompanyIsOpen() || !newer.HasKey()) return NoChange("No key change was begun.");
  std::string id = DataAccessKeyId(KeyVaultAccess::KeyOf(newer), kDataAccessKeySize);
  if (id.empty() || !WriteMeta("key_id", id))
    return NoChange("The company file could not be switched to the new data access key.");
  return Util::Status::GetSucceeded();
}

Util::Status CommitDataAccessKeyChange() {
  const AccessKeyVault& newer = KeyVaultAccess::Newer();
  if (!newer.HasKey()) return NoChange("No key change was begun.");
  KeyFile keys;
  int inForce = -1;
  if (!KeyVaultAccess::ReadDisk(keys, inForce) ||
      CRYPTO_memcmp(keys.keys[inForce], KeyVaultAccess::KeyOf(newer), kDataAccessKeySize) != 0)
    return NoChange("The company file is not switched to the new data access key.");
  keys.Keep(static_cast<size_t>(inForce));
  bool written = KeyVaultAccess::WriteDisk(keys);
  KeyVaultAccess::Set(KeyVaultAccess::Current(), keys.keys[0]);
  KeyVaultAccess::Forget(KeyVaultAccess::Newer());
  if (!written)
    LogLine(Util::kLevelError, Util::kEventDiagnostic,
            "The old data access key could not be removed from " + KeyVaultAccess::Get().path +
                "; it goes the next time the company file is opened alone.");
  return Util::Status::GetSucceeded();
}

Util::Status AbandonDataAccessKeyChange() {
  KeyVaultAccess::Forget(KeyVaultAccess::Newer());
  KeyFile keys;
  int inForce = -1;
  if (!KeyVaultAccess::ReadDisk(keys, inForce)) return DataAccessKeyStatus();
  if (keys.count > 1) {
    keys.Keep(static_cast<size_t>(inForce));
    if (!KeyVaultAccess::WriteDisk(keys))
      return Fail(kStatusNoDataAccessKey,
                  "The key file " + KeyVaultAccess::Get().path + " cannot be written.");
  }
  return Util::Status::GetSucceeded();
}

Util::Status ChangeDataAccessKey(const DataAccessKeyReEncipher& reencipher) {
  if (!reencipher) return NullParameter();
  if (!Host::CompanyIsOpen()) return NoChange("No company file is open.");
  unsigned char oldKey[kDataAccessKeySize + 1] = {};
  unsigned char newKey[kDataAccessKeySize + 1] = {};
  Util::Status status = BeginDataAccessKeyChange(oldKey, newKey, kDataAccessKeySize);
  if (status.Failed()) return status;
  // The switch must survive a power cut before the old key may go.
  Company::Exec("PRAGMA synchronous = FULL");
  bool committed = false;
  bool hostValues = false;
  {
    CompanyWriteScope write;
    hostValues = write.Began() &&
                 ListLib::ReEncipherOnlineInfo(oldKey, kDataAccessKeySize, newKey) &&
                 ListLib::ReEncipherNameNumbers(oldKey, kDataAccessKeySize, newKey) &&
                 PaySvc::ReEncipherServiceId(oldKey, kDataAccessKeySize, newKey);
    bool ok = hostValues && reencipher(oldKey, static_cast<uint32_t>(kDataAccessKeySize), newKey);
    if (ok) ok = RecordDataAccessKeyChange().Succeeded();
    committed = write.Began() && write.End(ok);
  }
  Company::Exec("PRAGMA synchronous = NORMAL");
  OPENSSL_cleanse(oldKey, sizeof oldKey);
  OPENSSL_cleanse(newKey, sizeof newKey);
  if (!committed) {
    AbandonDataAccessKeyChange();
    return NoChange(hostValues
                        ? "The stored personal data could not all be enciphered with a new key; "
                          "nothing was changed and the old key stays in force."
                        : "The host accounts' online data could not be enciphered with a new "
                          "key; nothing was changed and the old key stays in force.");
  }
  return CommitDataAccessKeyChange();
}

namespace Prefs {

void ForgetDataAccessKeys() { KeyVaultAccess::Drop(); }

bool PrepareDataAccessKey() {
  KeyVaultAccess::EnsureLoaded();
  return !KeyVaultAccess::Get().needsWrite;
}

}  // namespace Prefs

// The root-certificate file. Map: the instance and its database objects; building the
// database from the text list; the header record; caching the certificates and handing them
// out by root group.
#include "connect/cert_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "host/utilcore/files.h"

#include "base/log.h"
#include "connect/cert_index.h"

// Builds an indexed database of root certificates from a text list, and hands certificates out by
// identifier or group from a memory cache. Create takes the database path and the count from the
// list's first usable line, opens the database and adds one record per certificate file. Lookups
// load the whole cache on first use. Writing and reading share one set of record fields, bound to
// the database by the data list, so each Add or Read works on whatever those fields hold at that
// moment.
CertFile* CertFile::ms_theCertFile = nullptr;

namespace {

constexpr int kIdentifierIndex = 1;
constexpr uint8_t kKeyType = 4;
constexpr uint32_t kCacheBufferSize = 1024;
constexpr uint32_t kCacheBufferGrowth = 512;

// Rounds an identifier down to its thousand, which names its group: 2017 gives 2000, and 999 gives
// 0.
short GroupOf(short id) { return static_cast<short>(id - id % 1000); }

void Copy(char* out, size_t size, const char* text) {
  // Text that is too long is cut and still terminated; size must be at least 1.
  size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

// ---- the instance and its database objects ---------------------------------------------------

CertFile::CertFile(const char* path, int createMode, short numCerts)
    : m_createMode(createMode), m_numCerts(numCerts) {
  Copy(m_path, sizeof m_path, path ? path : "");
}

CertFile* CertFile::TheCertFile(const char* path) {
  // The path counts only when no instance exists; later calls get the existing one whatever path
  // they pass. The result is null when memory runs out.
  if (!ms_theCertFile) ms_theCertFile = new (std::nothrow) CertFile(path, 0, 0);
  return ms_theCertFile;  // the caller deletes it when done
}

CertFile::~CertFile() {
  if (m_open) Close();
  FreeDataBase();
  FreeDataList();
  FreeRecDataBuffer();
  FreeCertBufs();
  // Lets the next TheCertFile call make a fresh instance instead of returning a dangling pointer.
  // Deleting a separately built object leaves the shared one alone.
  if (ms_theCertFile == this) ms_theCertFile = nullptr;
}

void* CertFile::CfAlloc(size_t size) { return std::malloc(size); }

void CertFile::CfFree(void* block) { std::free(block); }

int CertFile::Exists() { return Util::_LX_stat(m_path) == 0 ? 1 : 0; }

CfStatus CertFile::AllocDataBase() {
  if (m_index) return kCfSuccess;
  m_indexList.reset(new (std::nothrow) BtIndexListEntry[2]);
  if (!m_indexList) return kCfNoMemory;
  m_indexList[0] = {kIdentifierIndex, kKeyType, 0};
  m_indexList[1] = {0, 0, 0};
  // The mode is fixed when the index object is made, which is why Create sets m_createMode before
  // it calls Open.
  uint32_t mode = m_createMode ? kBtOpenUpdate : kBtOpenRead;
  m_index.reset(new (std::nothrow) CCindex(m_path, mode, m_indexList.get()));
  return m_index ? kCfSuccess : kCfNoMemory;
}

CfStatus CertFile::AllocRecDataBuffer() {
  if (m_recData) return kCfSuccess;
  m_recData = static_cast<unsigned char*>(CfAlloc(kMaxCertSize));
  if (!m_recData) return kCfNoMemory;
  std::memset(m_recData, 0, kMaxCertSize);
  return kCfSuccess;
}

CfStatus CertFile::AllocDataList() {
  if (m_dataList) return kCfSuccess;
  // The list stores the address of the record buffer, so the buffer must be allocated first, and
  // the list must not be used after the buffer is freed.
  if (!m_recData) return kCfNoMemory;
  m_dataList.reset(new (std::nothrow) BtDataListEntry[5]);
  if (!m_dataList) return kCfNoMemory;
  // The identifier key admits duplicates, so the database can hold two certificates with one
  // identifier; CacheAllCerts sorts that out when loading.
  m_dataList[0] = {
      kBtField16, static_cast<char>(kKeyType), kBtDuplicates, 0, 2, kIdentifierIndex, 0, &m_recId};
  m_dataList[1] = {kBtFieldString, kBtNoKey, kBtUnique, 0, kNameSize, 0, 0, m_recName};
  m_dataList[2] = {kBtField16, kBtNoKey, kBtUnique, 0, 2, 0, 0, &m_recSize};
  m_dataList[3] = {kBtFieldBytes, kBtNoKey, kBtUnique, 0, kMaxCertSize, 0, 0, m_recData};
  m_dataList[4] = {kBtFieldEnd, kBtNoKey, kBtUnique, 0, 0, 0, 0, nullptr};
  return kCfSuccess;
}

CfStatus CertFile::AllocCertBufs() {
  if (m_cache) return kCfSuccess;
  // A count of 0 or less still allocates an array, one without entries, so a null pointer keeps
  // meaning that memory ran out.
  size_t count = m_numCerts > 0 ? static_cast<size_t>(m_numCerts) : 0;
  // Filled in a local first: if one buffer fails, the finished ones are released and m_cache stays
  // null, so a later call starts over.
  std::unique_ptr<CacheEntry[]> cache(new (std::nothrow) CacheEntry[count]);
  if (!cache) return kCfNoMemory;
  for (size_t i = 0; i < count; ++i) {
    cache[i].buffer.reset(new (std::nothrow) OEBuffer(kCacheBufferSize, kCacheBufferGrowth));
    if (!cache[i].buffer) return kCfNoMemory;
  }
  m_cache = std::move(cache);
  return kCfSuccess;
}

void CertFile::FreeDataBase() {
  m_index.reset();
  m_indexList.reset();
}

void CertFile::FreeDataList() { m_dataList.reset(); }

void CertFile::FreeRecDataBuffer() {
  CfFree(m_recData);
  m_recData = nullptr;
}

void CertFile::FreeCertBufs() {
  // The count and the loaded flag fall with the cache, so the next GetFirstCert or GetCert loads
  // it again.
  m_cache.reset();
  m_cached = 0;
  m_cachedCount = 0;
}

CfStatus CertFile::Open() {
  if (AllocDataBase() != kCfSuccess || AllocRecDataBuffer() != kCfSuccess ||
      AllocDataList() != kCfSuccess)
    return kCfNoMemory;
  if (!Exists()) {
    if (m_index->Create() != kCCSuccess) return kCfCannotCreate;
    m_createMode = 1;
    // Set before the header is written because PutHeader refuses to work on a file not marked
    // open. It also makes the destructor close the file if the header fails.
    m_open = 1;
    CfStatus header = PutHeader();
    if (header != kCfSuccess) return header;
  } else {
    if (m_index->Open() != kCCSuccess) return kCfCannotOpen;
    m_open = 1;
    CfStatus header = GetHeader();
    if (header != kCfSuccess) return header;
  }
  // Comes last because GetHeader may just have replaced m_numCerts, which sizes the cache.
  return AllocCertBufs();
}

CfStatus CertFile::Close() {
  if (!m_index) return kCfSuccess;
  CfStatus status = kCfSuccess;
  // A failed close is reported, but everything is released all the same, so the object can be
  // opened again from scratch.
  if (m_index->Close() != kCCSuccess) {
    status = kCfCannotClose;
  } else {
    m_open = 0;
  }
  FreeDataList();
  FreeRecDataBuffer();
  FreeDataBase();
  FreeCertBufs();
  m_open = 0;  // the index object is gone with its file
  return status;
}

// ---- the header record ---------------------------------------------------------------------

CfStatus CertFile::PutHeaderRecDesc(char* text) {
  // snprintf returns the length it wanted to write, so a result of kNameSize or more means the
  // text was cut. Version 16 is stored as "0010", which GetHeaderRecDesc reads back as
  // hexadecimal.
  int written = std::snprintf(text, kNameSize, "%04X", static_cast<unsigned>(m_version));
  return written > 0 && static_cast<size_t>(written) < kNameSize ? kCfSuccess : kCfVersionFormat;
}

CfStatus CertFile::GetHeaderRecDesc(const char* text) {
  unsigned version = 0;
  if (std::sscanf(text, "%4X", &version) != 1) return kCfVersionParse;
  m_version = static_cast<int>(version);
  return kCfSuccess;
}

CfStatus CertFile::PutHeader() {
  if (!m_index || !m_open || !m_createMode) return kCfHeaderWrite;
  m_recId = kHeaderId;
  std::memset(m_recName, 0, sizeof m_recName);
  if (PutHeaderRecDesc(m_recName) != kCfSuccess) return kCfVersionFormat;
  // In the header record the size field carries the number of certificates, not a byte count;
  // GetHeader reads it back as such.
  m_recSize = m_numCerts;
  std::memset(m_recData, 0, kMaxCertSize);
  return m_index->Add(m_dataList.get()) == kCCSuccess ? kCfSuccess : kCfHeaderWrite;
}

CfStatus CertFile::GetHeader() {
  short key = kHeaderId;
  if (m_index->Find(kIdentifierIndex, &key) != kCCSuccess) return kCfHeaderRead;
  if (m_index->Read(m_dataList.get()) != kCCSuccess) return kCfHeaderRead;
  m_numCerts = m_recSize;
  return GetHeaderRecDesc(m_recName);
}

// ---- building from the text list ------------------------------------------------------------

std::string CertFile::ListRelativePath(const char* name) const {
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  // Only a relative name gets the list's folder in front: with the folder "certs/", "a\b.cer"
  // becomes "certs/a/b.cer", while "/x/b.cer" stays as it is.
  if (!path.empty() && path[0] != '/' && !m_listFolder.empty()) path = m_listFolder + path;
  return path;
}

CfStatus CertFile::ReadIniLine(FILE* list, char* buffer, size_t size) {
  while (std::fgets(buffer, static_cast<int>(size), list)) {
    size_t length = std::strlen(buffer);
    // A full buffer without a newline, before the end of the file, means that the line goes on.
    // With a size of 256 that is a length of 255. The rest is read away so that its tail is not
    // taken for an entry of its own.
    if (length + 1 == size && buffer[length - 1] != '\n' && !std::feof(list)) {
      // Longer than a line may be: the whole line is passed over, never taken in part.
      int c;
      while ((c = std::fgetc(list)) != EOF && c != '\n') {
      }
      LogError(LX_HERE, "CertFile: a line of the certificate list is too long and is skipped");
      continue;
    }
    if (buffer[0] == '\n' || buffer[0] == ';') continue;
    return kCfSuccess;
  }
  buffer[0] = '\0';
  return kCfListEnded;
}

CfStatus CertFile::ReadIniHeader(FILE* list) {
  char line[kListLineSize];
  while (ReadIniLine(list, line, sizeof line) == kCfSuccess) {
    char name[kListLineSize] = {};
    short count = 0;
    // Lines that lack a name and a number are passed over until one fits: "roots.dat 12" sets the
    // database path and a count of 12. The path must be in place before Open, which builds the
    // index object from it.
    if (std::sscanf(line, "%255s %hd", name, &count) != 2) continue;
    Copy(m_path, sizeof m_path, ListRelativePath(name).c_str());
    m_numCerts = count;
    return kCfSuccess;
  }
  return kCfListEnded;
}

CfStatus CertFile::ReadIniCert(FILE* list, short* id, char* path, size_t size) {
  char line[kListLineSize];
  while (ReadIniLine(list, line, sizeof line) == kCfSuccess) {
    char name[kListLineSize] = {};
    short identifier = 0;
    if (std::sscanf(line, "%hd %255s", &identifier, name) != 2) continue;
    if (identifier < 0) {
      // It would sort before the header, where the cache never looks.
      LogError(LX_HERE,
               "CertFile: certificate %d of the list is skipped: identifiers are not "
               "negative",
               identifier);
      continue;
    }
    *id = identifier;
    Copy(path, size, ListRelativePath(name).c_str());
    return kCfSuccess;
  }
  return kCfListEnded;
}

CfStatus CertFile::ReadCert(const char* path, OEBuffer& certificate) {
  Util::LXStatInfo info;
  // The size limit is tested on the full file size, before the cast to 32 bits and before any
  // memory is taken.
  if (Util::_LX_stat(path, &info) != 0 || info.isFolder || info.size > kMaxCertSize) {
    LogError(LX_HERE, "CertFile: the certificate %s is missing or larger than %u bytes", path,
             static_cast<unsigned>(kMaxCertSize));
    return kCfBadCertificate;
  }
  // The contents would become a root certificate in the database, so a file that other users can
  // alter is refused.
  if (Util::OthersCanChangeFile(path)) {
    LogError(LX_HERE, "CertFile: the certificate %s can be changed by other users", path);
    return kCfBadCertificate;
  }
  auto size = static_cast<uint32_t>(info.size);
  if (!certificate.AllocateTo(size)) return kCfBadCertificate;
  FILE* file = Util::_LXfopen(path, "rb", LX_HERE);
  if (!file) return kCfBadCertificate;
  // Fewer bytes than the file size seen earlier count as failure, and the buffer's size is set
  // only after a full read, so a partial certificate is never stored.
  size_t read = std::fread(certificate.GetBuffer(), 1, size, file);
  CfStatus status = read == size ? kCfSuccess : kCfBadCertificate;
  if (status == kCfSuccess) certificate.SetSize(size);
  if (std::fclose(file) != 0) status = kCfBadCertificate;
  return status;
}

CfStatus CertFile::PutCert(short id, const OEBuffer& certificate) {
  if (!m_index || !m_open || !m_createMode) return kCfCertWrite;
  m_recId = id;
  std::memset(m_recName, 0, sizeof m_recName);
  // Must precede the narrowing to short and the copy into m_recData, which holds kMaxCertSize
  // bytes.
  if (certificate.GetSize() > kMaxCertSize) return kCfCertWrite;
  m_recSize = static_cast<short>(certificate.GetSize());
  // The field has a fixed width, so the remains of a longer certificate written before would
  // otherwise follow a shorter one into the record.
  std::memset(m_recData, 0, kMaxCertSize);
  std::memcpy(m_recData, certificate.GetData(), certificate.GetSize());
  return m_index->Add(m_dataList.get()) == kCCSuccess ? kCfSuccess : kCfCertWrite;
}

CfStatus CertFile::Create(const char* listPath) {
  if (!listPath) return kCfCannotCreate;
  FILE* list = Util::_LXfopen(listPath, "r", LX_HERE);
  if (!list) return kCfCannotCreate;
  std::string folder = listPath;
  for (char& c : folder)
    if (c == '\\') c = '/';
  size_t slash = folder.find_last_of('/');
  m_listFolder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);

  CfStatus status = ReadIniHeader(list);
  if (status == kCfSuccess) {
    m_createMode = 1;
    status = Open();
  }
  short stored = 0;
  // One certificate that cannot be read or added ends the build with its status. Lines that
  // ReadIniCert skips do not count towards the announced number.
  while (status == kCfSuccess && stored < m_numCerts) {
    short id = 0;
    char path[kLXMaxPath];
    status = ReadIniCert(list, &id, path, sizeof path);
    if (status != kCfSuccess) break;
    OEBuffer certificate(kCacheBufferSize, kCacheBufferGrowth);
    status = ReadCert(path, certificate);
    if (status == kCfSuccess) status = PutCert(id, certificate);
    if (status == kCfSuccess) ++stored;
  }
  if (status == kCfSuccess) {
    short id = 0;
    char path[kLXMaxPath];
    // Looks for one entry beyond the announced count. With a count of 3 and five entries, three
    // are stored, the fourth is named in the log and the result is still success.
    if (ReadIniCert(list, &id, path, sizeof path) == kCfSuccess)
      LogError(LX_HERE,
               "CertFile: the list announces %d certificates; certificate %d and those after it "
               "are not read",
               m_numCerts, id);
  } else if (status == kCfListEnded && m_open) {
    // Reached only with the database open, which tells a list short of certificates from one
    // without a usable header line. The result stays kCfListEnded.
    LogError(LX_HERE, "CertFile: the list announces %d certificates but names %d", m_numCerts,
             stored);
  }
  std::fclose(list);
  // The folder applies only while the list is read. The database itself stays open after Create.
  m_listFolder.clear();
  return status;
}

// ---- caching and handing out ----------------------------------------------------------------

bool CertFile::Give(const CacheEntry& entry, short* id, const void** data, uint16_t* size) {
  // The size goes out in 16 bits, so a larger buffer is refused rather than cut. The data pointer
  // leads into the cache and is good only until the cache is freed, as Close does. Outputs passed
  // as null are left out.
  if (!entry.buffer || entry.buffer->GetSize() > 0xFFFF) return false;
  if (id) *id = entry.id;
  if (data) *data = entry.buffer->GetData();
  if (size) *size = static_cast<uint16_t>(entry.buffer->GetSize());
  return true;
}

CfStatus CertFile::CacheNextCert(short entry) {
  if (!m_index || !m_open) return kCfCacheRead;
  if (m_index->Seq(kIdentifierIndex) != kCCSuccess) return kCfCacheRead;
  if (m_index->Read(m_dataList.get()) != kCCSuccess) return kCfCacheRead;
  CacheEntry& slot = m_cache[static_cast<size_t>(entry)];
  slot.id = m_recId;
  // A negative stored size is treated as an empty certificate instead of turning into a huge
  // unsigned number.
  uint32_t size = m_recSize > 0 ? static_cast<uint32_t>(m_recSize) : 0;
  if (size > kMaxCertSize || !slot.buffer->Write(m_recData, size)) return kCfCacheRead;
  return kCfSuccess;
}

CfStatus CertFile::CacheAllCerts() {
  if (!m_open) {
    CfStatus status = Open();
    if (status != kCfSuccess) return status;
  }
  if (!CacheReady()) return kCfNoMemory;
  // Finding the header places the index on it, so the first Seq in CacheNextCert moves on to the
  // first certificate.
  short key = kHeaderId;
  if (m_index->Find(kIdentifierIndex, &key) != kCCSuccess) return kCfSuccess;
  // A second certificate of an identifier is passed over and the first stands: a walk of a
  // group goes on behind the first entry of the identifier it was given, and would come back
  // to the second for ever.
  std::set<short> taken;
  // Advances only for a new identifier, so a duplicate's slot is overwritten by the next record.
  // Records 1001, 1001, 1002 leave 1001 and 1002 in the cache and a count of 2; a duplicate left
  // in the last slot lies beyond the count and is never looked at.
  short filled = 0;
  for (short i = 0; i < m_numCerts; ++i) {
    CfStatus status = CacheNextCert(filled);
    if (status != kCfSuccess) return status;
    if (taken.insert(m_cache[static_cast<size_t>(filled)].id).second)
      ++filled;
    else
      LogError(LX_HERE, "CertFile: a second certificate %d is passed over",
               m_cache[static_cast<size_t>(filled)].id);
  }
  m_cachedCount = filled;
  // Set only after every record was read, so a failed load is tried again at the next lookup.
  m_cached = 1;
  return kCfSuccess;
}

CfStatus CertFile::GetFirstCert(OECallbackRootID group, short* id, const void** data,
                                uint16_t* size) {
  if (!m_cached) {
    CfStatus status = CacheAllCerts();
    if (status != kCfSuccess) return status;
  }
  if (m_cachedCount < 1 || !CacheReady()) return kCfNoCertInGroup;
  for (short i = 0; i < m_cachedCount; ++i) {
    const CacheEntry& entry = m_cache[static_cast<size_t>(i)];
    // The identifier's group is widened with its sign before it is compared with the unsigned
    // group asked for. With 1001, 2001 and 2002 cached, group 2000 gives 2001.
    if (static_cast<uint32_t>(static_cast<int32_t>(GroupOf(entry.id))) != group) continue;
    return Give(entry, id, data, size) ? kCfSuccess : kCfNoCertInGroup;
  }
  return kCfNoCertInGroup;
}

CfStatus CertFile::GetNextCert(short previous, short* id, const void** data, uint16_t* size) {
  // Does not load the cache itself, so a walk must begin with GetFirstCert. The position is found
  // again from the identifier passed in, which lets several walks run side by side.
  if (!CacheReady()) return kCfNoMoreCerts;
  short at = -1;
  for (short i = 0; i < m_cachedCount && at < 0; ++i)
    if (m_cache[static_cast<size_t>(i)].id == previous) at = i;
  if (at < 0 || at + 1 >= m_cachedCount) return kCfNoMoreCerts;
  short group = GroupOf(previous);
  for (short i = static_cast<short>(at + 1); i < m_cachedCount; ++i) {
    const CacheEntry& entry = m_cache[static_cast<size_t>(i)];
    // Entries of other groups are skipped rather than ending the walk. After 2001 comes 2002, and
    // after that kCfNoMoreCerts.
    if (GroupOf(entry.id) != group) continue;
    return Give(entry, id, data, size) ? kCfSuccess : kCfNoMoreCerts;
  }
  return kCfNoMoreCerts;
}

CfStatus CertFile::GetCert(short id, const void** data, uint16_t* size) {
  CfStatus status = kCfSuccess;
  if (!m_cached) {
    status = CacheAllCerts();
    if (status != kCfSuccess) return status;
  }
  if (!CacheReady()) return status;
  for (short i = 0; i < m_cachedCount; ++i) {
    const CacheEntry& entry = m_cache[static_cast<size_t>(i)];
    if (entry.id != id) continue;
    // The identifier is already known to the caller, so only data and size are filled in. For an
    // identifier not in the cache both stay as the caller left them, and the status tells only how
    // the loading went.
    Give(entry, nullptr, data, size);
    break;
  }
  return status;
}

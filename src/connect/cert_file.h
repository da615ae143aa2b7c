// The root-certificate file: the roots the engine's sessions may trust, kept in a keyed index
// file built once from a text list. Each certificate has a 16-bit identifier; identifier n
// belongs to the root group n - n % 1000, and sessions take the certificates of a group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/btreelib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/values.h"
#include "host/utilcore/files.h"
#include "host/win.h"

class CCindex;

// What the certificate file's operations answer.
enum CfStatus : int32_t {
  kCfSuccess = 0,
  kCfNoMemory = 2,      // an allocation failed, or the cache is missing
  kCfListEnded = 3,     // the text list ended before its header or its certificates
  kCfCannotCreate = 6,  // the text list or the new database cannot be opened or made
  kCfCannotOpen = 7,    // the existing database cannot be opened
  kCfCannotClose = 8,
  kCfBadCertificate = 10,  // a certificate file is missing, too large or not read whole
  kCfHeaderWrite = 11,
  kCfHeaderRead = 12,
  kCfCertWrite = 13,  // also: the database is not open for building, or too large
  kCfVersionFormat = 15,
  kCfVersionParse = 16,
  kCfCacheRead = 17,
  kCfNoCertInGroup = 18,
  kCfNoMoreCerts = 19,
};

class LX_EXPORT CertFile {
 public:
  static constexpr int kVersion = 100;
  static constexpr uint16_t kMaxCertSize = 6144;
  static constexpr size_t kNameSize = 32;
  static constexpr size_t kListLineSize = 256;
  static constexpr short kHeaderId = 0;

  // The one instance, made on first use with the path (null: none yet); a path given when it
  // exists is ignored. The caller deletes it when done, which closes the database.
  static CertFile* TheCertFile(const char* path);
  virtual ~CertFile();
  CertFile(const CertFile&) = delete;
  CertFile& operator=(const CertFile&) = delete;

  // Builds the database from the text list: a header line "<database file> <count>", then
  // one line "<identifier> <certificate file>" per certificate. Relative names are found in
  // the list's folder.
  CfStatus Create(const char* listPath);
  // The first certificate of the group in the file's order; the next one of the previous
  // one's group; the one of exactly that identifier (outputs left as they are when there is
  // none). Data stay valid until the instance is deleted.
  CfStatus GetFirstCert(OECallbackRootID group, short* id, const void** data, uint16_t* size);
  CfStatus GetNextCert(short previous, short* id, const void** data, uint16_t* size);
  CfStatus GetCert(short id, const void** data, uint16_t* size);
  int Exists();
  int IsOpen() const { return m_open; }
  short GetNumCerts() const { return m_numCerts; }
  const char* GetPath() const { return m_path; }

 protected:
  CfStatus Open();
  CfStatus Close();
  CfStatus AllocDataBase();
  CfStatus AllocDataList();
  CfStatus AllocRecDataBuffer();
  CfStatus AllocCertBufs();
  void FreeDataBase();
  void FreeDataList();
  void FreeRecDataBuffer();
  void FreeCertBufs();
  CfStatus CacheAllCerts();
  CfStatus CacheNextCert(short entry);
  CfStatus GetHeader();
  CfStatus PutHeader();
  CfStatus GetHeaderRecDesc(const char* text);
  CfStatus PutHeaderRecDesc(char* text);
  CfStatus PutCert(short id, const OEBuffer& certificate);
  CfStatus ReadCert(const char* path, OEBuffer& certificate);
  CfStatus ReadIniHeader(FILE* list);
  CfStatus ReadIniCert(FILE* list, short* id, char* path, size_t size);
  CfStatus ReadIniLine(FILE* list, char* buffer, size_t size);

 private:
  struct CacheEntry {
    short id = 0;
    std::unique_ptr<OEBuffer> buffer;
  };

  CertFile(const char* path, int createMode, short numCerts);
  // The entry's identifier, data and size into the outputs given; false (outputs left as they
  // are) when the entry has no buffer or is too large to hand out.
  static bool Give(const CacheEntry& entry, short* id, const void** data, uint16_t* size);
  static void* CfAlloc(size_t size);
  static void CfFree(void* block);
  // A name of the list as a path: relative ones in the list's folder.
  std::string ListRelativePath(const char* name) const;
  bool CacheReady() const { return m_cache != nullptr; }

  char m_path[kLXMaxPath] = {};
  int m_createMode = 0;
  int m_open = 0;
  int m_version = kVersion;
  std::unique_ptr<BtIndexListEntry[]> m_indexList;
  std::unique_ptr<CCindex> m_index;
  std::unique_ptr<BtDataListEntry[]> m_dataList;
  // The record buffer the data list points into.
  short m_recId = 0;
  char m_recName[kNameSize] = {};
  short m_recSize = 0;
  unsigned char* m_recData = nullptr;  // kMaxCertSize bytes from CfAlloc
  short m_numCerts = 0;
  std::unique_ptr<CacheEntry[]> m_cache;
  int m_cached = 0;
  short m_cachedCount = 0;   // the entries of the cache, one per identifier
  std::string m_listFolder;  // while Create reads a list

  static CertFile* ms_theCertFile;
};

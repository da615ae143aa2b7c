// The wrappers over the host's keyed index files that the root-certificate file reads and
// writes through: a string type with a writable buffer, the file with its open parameters,
// and the index object that owns the file. Every library result but 0 is a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/btreelib.h"
#include "host/olengine/values.h"

// An engine string with a virtual destructor and a buffer that can be written in place.
class VWBString : public OEString {
 public:
  VWBString() = default;
  explicit VWBString(const OEString& other) : OEString(other) {}
  // length characters of fill (a NUL behind them).
  VWBString(size_t length, char fill);
  virtual ~VWBString() = default;
  VWBString(const VWBString&) = default;
  VWBString& operator=(const VWBString&) = default;
  VWBString& operator=(const char* text);
  void Clear() { *this = nullptr; }
  // The characters with room for a NUL behind them, to be written in place.
  char* GetWritable();
};

// What a wrapper call answers.
enum CCindexStatus : int32_t {
  kCCSuccess = 0,
  kCCNotFound = 1,  // no record of the key, or no further record
  kCCFailure = 2,   // anything else the library answers
};

// One index file: its name, how it is opened and the library's file object.
class CCindexFile {
 public:
  static constexpr uint32_t kCreateParameter1 = 69;
  static constexpr uint32_t kCreateParameter2 = 1;
  static constexpr uint16_t kWorkBufferLength = 6299;
  static constexpr uint32_t kFileCacheSize = 1024;

  CCindexFile(const char* name, uint32_t openMode);
  virtual ~CCindexFile();
  CCindexFile(const CCindexFile&) = delete;
  CCindexFile& operator=(const CCindexFile&) = delete;

  CCindexStatus Create(const BtIndexListEntry* indexList);
  CCindexStatus Open(const BtIndexListEntry* indexList);
  CCindexStatus Close();
  CCindexStatus Find(int indexNumber, const void* key);
  CCindexStatus Seq(int indexNumber);
  CCindexStatus Read(const BtDataListEntry* dataList);
  CCindexStatus Add(const BtDataListEntry* dataList);
  bool IsOpen() const { return m_open != 0; }

 private:
  static CCindexStatus Translate(int result);

  VWBString m_name;
  uint32_t m_openMode;
  uint32_t m_parameter1 = kCreateParameter1;
  uint32_t m_parameter2 = kCreateParameter2;
  uint16_t m_workLength = kWorkBufferLength;
  VWBString m_workBuffer;
  std::unique_ptr<CFILE> m_file;
  uint32_t m_open = 0;
};

// The index object of a file: it owns the file and forwards to it.
class CCindex {
 public:
  CCindex(const char* name, uint32_t openMode, const BtIndexListEntry* indexList);
  virtual ~CCindex();
  CCindex(const CCindex&) = delete;
  CCindex& operator=(const CCindex&) = delete;

  CCindexStatus Create() { return m_file->Create(m_indexList); }
  CCindexStatus Open() { return m_file->Open(m_indexList); }
  CCindexStatus Close() { return m_file->Close(); }
  CCindexStatus Find(int indexNumber, const void* key) { return m_file->Find(indexNumber, key); }
  CCindexStatus Seq(int indexNumber) { return m_file->Seq(indexNumber); }
  CCindexStatus Read(const BtDataListEntry* dataList) { return m_file->Read(dataList); }
  CCindexStatus Add(const BtDataListEntry* dataList) { return m_file->Add(dataList); }
  bool IsOpen() const { return m_file->IsOpen(); }

 private:
  std::unique_ptr<CCindexFile> m_file;
  const BtIndexListEntry* m_indexList;  // borrowed: the caller's index list holder
};

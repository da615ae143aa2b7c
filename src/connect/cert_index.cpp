// The index-file wrappers: paths go through the host's redirection, and every library result
// is turned into a wrapper status.
#include "connect/cert_index.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "host/utilcore/folders.h"

#include "base/log.h"

// Turns calls on a keyed index file into library calls and narrows the answers to success, not
// found or failure. CCindex owns a CCindexFile and hands it the index list at Create or Open.
// Success there sets m_open, which the find, sequence, read and add calls test before they reach
// the library. VWBString supplies the writable buffers the library is given for the path and the
// work area.
VWBString::VWBString(size_t length, char fill) {
  char* room = LockBuffer(length);  // the string keeps the NUL behind them
  std::fill(room, room + length, fill);
  UnlockBuffer(length);
}

VWBString& VWBString::operator=(const char* text) {
  OEString::operator=(text);
  return *this;
}

// Locking one character more than the length makes room for the NUL, and unlocking with the old
// length keeps the string's length as it was. The pointer is good no longer than the string, so
// the caller keeps the string alive across the library call.
char* VWBString::GetWritable() {
  size_t length = GetLength();
  char* room = LockBuffer(length + 1);
  UnlockBuffer(length);
  return room;
}

// A failed allocation of the file object is not reported here: m_file stays null, and Create and
// Open then answer kCCFailure.
CCindexFile::CCindexFile(const char* name, uint32_t openMode)
    : m_openMode(openMode),
      m_workBuffer(kWorkBufferLength, '\0'),
      m_file(new (std::nothrow) CFILE(kFileCacheSize)) {
  m_name = name;
}

CCindexFile::~CCindexFile() {
  if (m_open && m_file) cidclose(m_file.get());
}

CCindexStatus CCindexFile::Translate(int result) {
  switch (result) {
    case kBtOk:
      return kCCSuccess;
    case kBtNotFound:
      return kCCNotFound;
    default:  // also a greater or smaller key found in place of the one asked for
      return kCCFailure;
  }
}

CCindexStatus CCindexFile::Create(const BtIndexListEntry* indexList) {
  if (!m_file) return kCCFailure;
  VWBString path(OEString(
      Util::ReDirectFile::GetRedirectedFileWithSourceInfo(m_name.c_str(), LX_HERE).c_str()));
  CCindexStatus status =
      Translate(dbcreate(m_file.get(), path.GetWritable(), m_workBuffer.GetWritable(), m_workLength,
                         m_parameter1, m_parameter2, indexList));
  if (status == kCCSuccess) m_open = 1;
  return status;
}

CCindexStatus CCindexFile::Open(const BtIndexListEntry* indexList) {
  if (!m_file) return kCCFailure;
  VWBString path(OEString(
      Util::ReDirectFile::GetRedirectedFileWithSourceInfo(m_name.c_str(), LX_HERE).c_str()));
  CCindexStatus status =
      Translate(dbopen(m_file.get(), path.GetWritable(), m_workBuffer.GetWritable(), m_workLength,
                       m_parameter1, m_openMode, indexList));
  if (status == kCCSuccess) m_open = 1;
  return status;
}

CCindexStatus CCindexFile::Close() {
  if (!m_open || !m_file) return kCCSuccess;
  CCindexStatus status = Translate(cidclose(m_file.get()));
  // A failed close leaves m_open set, so the destructor tries once more.
  if (status == kCCSuccess) m_open = 0;
  return status;
}

CCindexStatus CCindexFile::Find(int indexNumber, const void* key) {
  if (!m_open) return kCCFailure;
  // The key type and search mode of the certificate file's one index, passed as they are.
  return Translate(cidfind(m_file.get(), indexNumber, key, 4, 1));
}

CCindexStatus CCindexFile::Seq(int indexNumber) {
  if (!m_open) return kCCFailure;
  return Translate(dseq(m_file.get(), indexNumber, 1));
}

CCindexStatus CCindexFile::Read(const BtDataListEntry* dataList) {
  if (!m_open) return kCCFailure;
  return Translate(cidread(m_file.get(), dataList));
}

CCindexStatus CCindexFile::Add(const BtDataListEntry* dataList) {
  if (!m_open) return kCCFailure;
  return Translate(dadd(m_file.get(), dataList));
}

// Nothing is opened yet. The index list is kept as a pointer, so it must outlive the last Create
// or Open.
CCindex::CCindex(const char* name, uint32_t openMode, const BtIndexListEntry* indexList)
    : m_file(std::make_unique<CCindexFile>(name, openMode)), m_indexList(indexList) {}

CCindex::~CCindex() = default;

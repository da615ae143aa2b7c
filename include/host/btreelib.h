// btreelib: keyed index files. A file holds records of one layout, described to every call
// by a data list, and keeps an index over each key field in key order (records with the same
// key in the order they were added). The module's root-certificate file is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The open file behind a CFILE: the host's own.
class BtFile;
struct BtAccess;

#pragma GCC visibility push(default)

// Results of the calls: 0 is success, anything else a failure.
constexpr int kBtOk = 0;
constexpr int kBtGreaterFound = 1;  // no record has the key; positioned on the next greater
constexpr int kBtSmallerFound = 2;  // no record has the key; positioned on the next smaller
constexpr int kBtNotFound = 3;      // no record there (also: no current record)
constexpr int kBtExists = 4;        // a key of an index without duplicates is taken
constexpr int kBtNotOpen = -1;
constexpr int kBtBadArgument = -2;
constexpr int kBtIoError = -3;      // the file cannot be made, opened, read or written
constexpr int kBtNotIndex = -4;     // the file is not an index file (or is damaged)
constexpr int kBtWrongLayout = -5;  // the data list is not the file's record layout
constexpr int kBtReadOnly = -6;

// Field types of a data list entry.
constexpr char kBtField16 = 'H';      // 16-bit integer
constexpr char kBtField32 = 'L';      // 32-bit integer
constexpr char kBtFieldString = 'S';  // text of at most length - 1 characters and a NUL
constexpr char kBtFieldBytes = 'B';
constexpr char kBtFieldEnd = 'E';
// Key type of a key field (any value but kBtNoKey makes the field a key); duplicates flag.
constexpr char kBtNoKey = 'N';
constexpr char kBtDuplicates = 'D';
constexpr char kBtUnique = 'N';

// Open modes.
constexpr uint32_t kBtOpenRead = 1;
constexpr uint32_t kBtOpenUpdate = 2;

#pragma pack(push, 1)
// One field of a record: 16 bytes, the field's place in the caller's record buffer last. A
// list ends with an entry of type kBtFieldEnd.
struct BtDataListEntry {
  char fieldType;
  char keyType;
  char duplicates;
  char zero1;
  uint16_t length;
  uint8_t indexNumber;  // 1, 2, ... for a key field; 0 otherwise
  uint8_t zero2;
  void* address;
};
// One index of a file: 10 bytes; a list ends with an all-zero entry.
struct BtIndexListEntry {
  uint8_t indexNumber;
  uint8_t keyType;
  uint64_t value;
};
#pragma pack(pop)
static_assert(sizeof(BtDataListEntry) == 16, "a data list entry");
static_assert(sizeof(BtIndexListEntry) == 10, "an index list entry");

// An index file as the calls reach it: closed until dbcreate or dbopen succeeds. Deleting an
// open one closes it and drops what an update added since it was opened.
class CFILE {
 public:
  explicit CFILE(uint32_t cacheSize);
  ~CFILE();
  CFILE(const CFILE&) = delete;
  CFILE& operator=(const CFILE&) = delete;

 private:
  friend struct BtAccess;
  [[maybe_unused]] uint32_t m_cacheSize;
  std::unique_ptr<BtFile> m_file;
};

// Creates a new index file (an existing one is refused) with the indexes of the list and
// opens it for update. The work buffer and the two parameters are the caller's; they are
// checked for presence only.
int dbcreate(CFILE* file, const char* path, char* workBuffer, uint16_t workLength,
             uint32_t parameter1, uint32_t parameter2, const BtIndexListEntry* indexList);
// Opens an existing index file for reading or update; the index list must name its indexes.
int dbopen(CFILE* file, const char* path, char* workBuffer, uint16_t workLength, uint32_t parameter,
           uint32_t openMode, const BtIndexListEntry* indexList);
// Positions on the first record of the index whose key is the key given (an integer of the
// key field's width, or a NUL-terminated text); kBtGreaterFound when only a greater key is
// there (positioned on it), kBtNotFound when none is. Mode and direction are passed on.
int cidfind(CFILE* file, int indexNumber, const void* key, int mode, int direction);
// Steps to the next (direction 1) or previous (-1) record of the index; from no position
// the first or the last.
int dseq(CFILE* file, int indexNumber, int direction);
// Reads the current record into the fields of the data list.
int cidread(CFILE* file, const BtDataListEntry* dataList);
// Adds the fields of the data list as a new record. The first record fixes the file's
// layout; a later data list must describe the same fields.
int dadd(CFILE* file, const BtDataListEntry* dataList);
// Closes the file; what an update added is kept only when the close succeeds.
int cidclose(CFILE* file);

#pragma GCC visibility pop

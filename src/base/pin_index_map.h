// The PIN index map: enciphered key texts of the engine's PIN records (engine type 1003) with
// the small index that numbers each record, kept in record (6, 0, 67).
#pragma once

#include <cstdint>
#include <map>

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "base/record_store.h"

class CIndexMap {
 public:
  CIndexMap(short kind, short type, short number);
  ~CIndexMap();  // writes the map back when it changed
  CIndexMap(const CIndexMap&) = delete;
  CIndexMap& operator=(const CIndexMap&) = delete;

  unsigned char Init();
  unsigned char SaveToDB();

  struct Less {
    bool operator()(const Util::TString& a, const Util::TString& b) const {
      return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
    }
  };
  using Map = std::map<Util::TString, int16_t, Less>;

  // The first entry whose key, deciphered, agrees with the given one over 72 characters.
  Map::iterator Find(const char* key);
  // Get: the key's index or -1. Put: its index, or a new one. Delete: -1 when absent, else the
  // removed entry's index (so its record can go too).
  short GetIndex(const char* key, GetIndexAction action);
  void SetIndex(const char* key, int16_t index);
  unsigned char EncryptKeys();
  unsigned char ReEncryptKeys(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);

  const Map& Entries() const { return m_map; }
  int16_t NextIndex() const { return m_nextIndex; }
  bool Changed() const { return m_changed != 0; }

 private:
  Map m_map;
  int16_t m_nextIndex = 0;
  int16_t m_changed = 0;
  short m_recordKind;
  short m_recordType;
  short m_recordNumber;
};

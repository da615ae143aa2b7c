// A walk over the stored records of one engine type, first to last, through the record store
// or the engine's record access; each record's buffer goes back to the store when the walk
// moves on, so a pass may rewrite the record it stands on.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/olengine/values.h"

template <class Store>
class RecordWalk {
 public:
  // withKey: each record's key is read too.
  RecordWalk(Store& store, short engineType, bool withKey)
      : m_store(store), m_type(engineType), m_withKey(withKey) {}
  ~RecordWalk() { Release(); }
  RecordWalk(const RecordWalk&) = delete;
  RecordWalk& operator=(const RecordWalk&) = delete;

  // The next record; false when none is left.
  bool Next() {
    Release();
    std::memset(m_key, 0, sizeof m_key);
    bool found = m_store.GetRecord(m_type, kAllIds, nullptr, &m_data, &m_size, &m_id,
                                   m_withKey ? m_key : nullptr, m_started ? 1 : 0, 0) != 0;
    m_started = true;
    if (!found) m_data = nullptr;
    return found;
  }
  const void* data() const { return m_data; }
  uint32_t size() const { return m_size; }
  uint32_t id() const { return m_id; }
  const char* key() const { return m_key; }
  TagBuff Buffer() const { return TagBuff(m_size, m_data, 0); }

 private:
  static constexpr uint32_t kAllIds = 0xFFFFFFFF;
  void Release() {
    if (m_data) m_store.FreeBuffer(m_data);
    m_data = nullptr;
  }
  Store& m_store;
  short m_type;
  bool m_withKey;
  bool m_started = false;
  void* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_id = 0;
  char m_key[257] = {};  // the store gives 256 bytes of key
};

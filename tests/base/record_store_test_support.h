// What the record store's tests share: a look at the store's private addressing, host
// accounts, enciphered keys and the engine's bank list.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

#include "base/record_store.h"
#include "base/sensitive_data.h"

class LXBStoreTestAccess {
 public:
  struct Address {
    short result;
    short kind;
    short type;
    int32_t number;
  };
  static Address GetIndex(LXBStore& store, short engineType, uint32_t number, const char* key,
                          GetIndexAction action = kGetIndexGet, short useNumber = 0) {
    Address a{0, -1, -1, -1};
    a.result =
        store.GetIndex(&a.kind, &a.type, &a.number, engineType, number, key, action, useNumber);
    return a;
  }
  static CIndexMap* PinMap() { return LXBStore::m_pinMap; }
};

namespace StoreTest {

inline int32_t NewAccount(const char* name) {
  CAccnt account;
  account.SetName(name);
  EXPECT_TRUE(account.Save());
  return account.GetRecNum();
}

// A key as the engine passes it: enciphered with the store's cipher.
inline std::string Sealed(const std::string& plain) {
  char out[190] = {};
  EXPECT_EQ(EncryptData(plain.c_str(), out, sizeof out), 1);
  return out;
}

inline std::string AcctRef(uint16_t handle, const char* routing, EBAccountType type,
                           const char* number) {
  StretchyString ref;
  EXPECT_TRUE(EBCache::MakeAcctRefString(ref, handle, routing, type, number));
  return ref.c_str();
}

}  // namespace StoreTest

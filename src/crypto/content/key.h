// A toolkit key object made from key bytes: a symmetric key (TkKeyInfoItem) or an RSA key in
// BER (TkKeyInfoRsaPublicBer, TkKeyInfoRsaPrivateBer).
#pragma once

#include <cstdint>

#include "crypto/toolkit/buffer.h"
#include "crypto/toolkit/types.h"

class Key {
 public:
  // Takes the buffer and makes the key at once.
  Key(TkKeyInfoType form, Buffer* material);
  // Keeps a copy of the bytes and makes the key at once.
  Key(TkKeyInfoType form, const uint8_t* bytes, uint32_t length);
  ~Key();
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  bool IsReady() const { return m_ready != 0; }
  TkKeyObject* GetKeyObject() const { return m_object; }
  Buffer* GetMaterial() const { return m_material; }
  // The raw bytes' length when there are any, else the material's.
  uint32_t GetLength() const;

 private:
  void Make();

  Buffer* m_material = nullptr;  // owned
  uint8_t* m_raw = nullptr;      // owned (TkMalloc)
  uint32_t m_rawLength = 0;
  TkKeyInfoType m_form;
  TkKeyObject* m_object = nullptr;  // owned
  uint8_t m_ready = 0;
};

// The content engine's adapters over CNG: AES-256 in CBC mode with block padding, and in GCM
// mode with a 12-byte nonce and a 16-byte tag carried in front of the cipher text
// (tag, nonce, cipher text). Each keeps the code of its first failure.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/bcrypt.h"

#include "crypto/content/encrypt_adapters.h"
#include "crypto/toolkit/buffer.h"

// The CNG side of an adapter: the provider, the key and its object block.
class CNGBase {
 public:
  // The key bytes (exactly GetKeyLength of them) and the 16-byte IV are borrowed.
  CNGBase(const Buffer* keyBytes, const uint8_t* iv);
  virtual ~CNGBase();
  CNGBase(const CNGBase&) = delete;
  CNGBase& operator=(const CNGBase&) = delete;

  // Opens the provider, sets the chaining mode and makes the key; false with the status set.
  virtual bool Init();
  virtual const WCHAR* GetAlgorithmId() const { return BCRYPT_AES_ALGORITHM; }
  virtual const WCHAR* GetChainingMode() const = 0;
  virtual uint32_t GetKeyLength() const { return 32; }
  int32_t Status() const { return m_status; }

 protected:
  const Buffer* m_keyBytes;
  const uint8_t* m_iv;
  uint8_t m_ready = 0;
  BCRYPT_ALG_HANDLE m_algorithm = nullptr;
  BCRYPT_KEY_HANDLE m_key = nullptr;
  std::vector<uint8_t> m_keyObject;
  ULONG m_blockLength = 0;
  int32_t m_status;
};

// What the CNG adapters share as adapters: their input and output.
class SCECNGAdapter : public ISCEAESEncryptDecrypt {
 public:
  void SetInput(Buffer* input) override { m_input = input; }
  Buffer* Process() override;

 protected:
  Buffer* m_input = nullptr;
  std::unique_ptr<Buffer> m_output;  // until handed out
};

class CNGEncrypt : public SCECNGAdapter {
 public:
  uint32_t GetOutputLength() const { return m_output != nullptr ? m_output->GetLength() : 0; }
};

class CNGDecrypt : public SCECNGAdapter {};

class CNGCBCEncrypt : public CNGBase, public CNGEncrypt {
 public:
  CNGCBCEncrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv);
  const WCHAR* GetChainingMode() const override { return BCRYPT_CHAIN_MODE_CBC; }
  bool Run() override;
  int32_t GetStatus() const override { return m_status; }
};

class CNGCBCDecrypt : public CNGBase, public CNGDecrypt {
 public:
  CNGCBCDecrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv);
  const WCHAR* GetChainingMode() const override { return BCRYPT_CHAIN_MODE_CBC; }
  bool Run() override;
  int32_t GetStatus() const override { return m_status; }
};

class CNGGCMEncrypt : public CNGEncrypt, public CNGBase {
 public:
  CNGGCMEncrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv);
  const WCHAR* GetChainingMode() const override { return BCRYPT_CHAIN_MODE_GCM; }
  bool Run() override;
  int32_t GetStatus() const override { return m_status; }
  // 12 bytes from the system's random generator; false when it gives none.
  bool MakeNonce(uint8_t* nonce);
};

class CNGGCMDecrypt : public CNGDecrypt, public CNGBase {
 public:
  CNGGCMDecrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv);
  const WCHAR* GetChainingMode() const override { return BCRYPT_CHAIN_MODE_GCM; }
  bool Run() override;
  int32_t GetStatus() const override { return m_status; }
};

std::unique_ptr<ISCEAESEncryptDecrypt> MakeCngEncryptor(Buffer* input, const Buffer* keyBytes,
                                                        const uint8_t* iv, uint32_t cngMode);
std::unique_ptr<ISCEAESEncryptDecrypt> MakeCngDecryptor(Buffer* input, const Buffer* keyBytes,
                                                        const uint8_t* iv, uint32_t cngMode);

// One-shot encryption and decryption of whole buffers for the content engine's steps: the
// common interface, the adapters over a toolkit algorithm (AES-CBC with padding, the RSA
// schemes) and the choice between the toolkit and CNG by provider and CNG mode.
#pragma once

#include <cstdint>
#include <memory>

#include "crypto/toolkit/buffer.h"
#include "crypto/toolkit/types.h"

class Key;
class randgen;

class ISCEAESEncryptDecrypt {
 public:
  virtual ~ISCEAESEncryptDecrypt() = default;
  virtual bool Run() = 0;
  // Sets the input, runs and hands the output to the caller (null when there is none).
  virtual Buffer* ProcessBuffer(Buffer* input);
  virtual Buffer* Process() = 0;
  virtual void SetInput(Buffer* input) = 0;
  virtual int32_t GetStatus() const = 0;
};

// The toolkit's encryption or decryption of the whole input with one algorithm and key.
class ToolkitCipher : public ISCEAESEncryptDecrypt {
 public:
  ~ToolkitCipher() override;

  bool Run() override;
  Buffer* Process() override;
  void SetInput(Buffer* input) override { m_input = input; }
  // The toolkit's adapters report only a missing output.
  int32_t GetStatus() const override;
  TkAlgObject* GetRandomObject();
  void SetNeedsRandom(bool needs) { m_needsRandom = needs ? 1 : 0; }
  bool IsReady() const { return m_ready != 0; }

 protected:
  // The parameter is the algorithm's (the 16-byte IV for AES, none for RSA); key, input and
  // parameter are borrowed. Set up at once.
  ToolkitCipher(Buffer* input, Key* key, TkAlgInfoType algorithm, const void* parameter,
                bool encrypt);

 private:
  bool Init();

  bool m_encrypt;
  TkAlgInfoType m_algorithm;
  TkAlgObject* m_object = nullptr;  // owned
  const void* m_parameter;
  Key* m_key;
  Buffer* m_input;
  std::unique_ptr<Buffer> m_output;  // until handed out
  uint8_t m_ready = 0;
  uint8_t m_needsRandom = 0;
  std::unique_ptr<randgen> m_generator;
};

class Encrypt : public ToolkitCipher {
 public:
  Encrypt(Buffer* input, Key* key, TkAlgInfoType algorithm, const void* parameter)
      : ToolkitCipher(input, key, algorithm, parameter, true) {}
};

// Runs only when its set-up succeeded.
class Decrypt : public ToolkitCipher {
 public:
  Decrypt(Buffer* input, Key* key, TkAlgInfoType algorithm, const void* parameter)
      : ToolkitCipher(input, key, algorithm, parameter, false) {}
  Buffer* Process() override;
};

inline constexpr uint32_t kProviderToolkit = 1;
inline constexpr uint32_t kProviderCng = 2;
inline constexpr uint32_t kCngModeNone = 0;
inline constexpr uint32_t kCngModeCbc = 1;
inline constexpr uint32_t kCngModeGcm = 2;

// The adapter for the provider: the toolkit with the cipher algorithm and the IV as its
// parameter, or CNG in the mode with the session key bytes and the IV. Null and -7034 for any
// other provider or mode; *status is 7000 otherwise.
std::unique_ptr<ISCEAESEncryptDecrypt> MakeEncryptor(Buffer* input, Key* sessionKey,
                                                     const Buffer* sessionKeyBytes,
                                                     const uint8_t* iv, uint32_t provider,
                                                     uint32_t cngMode, TkAlgInfoType cipher,
                                                     int32_t* status);
std::unique_ptr<ISCEAESEncryptDecrypt> MakeDecryptor(Buffer* input, Key* sessionKey,
                                                     const Buffer* sessionKeyBytes,
                                                     const uint8_t* iv, uint32_t provider,
                                                     uint32_t cngMode, TkAlgInfoType cipher,
                                                     int32_t* status);

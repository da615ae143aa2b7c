// The content engine's secure objects: the seven cipher classes over the cipher base and the
// base64-only RFC1113Encode. Each class has one shared instance, made by its GetInstance on
// first use and destroyed by Release at the end of every engine call.
#pragma once

#include <cstdint>
#include <memory>

#include "crypto/content/encrypt_base.h"
#include "crypto/content/secure_object.h"

namespace SCE {

// What every cipher class does with its base: the settings go to it, and Protect and
// Unprotect run the class's pipeline and hand its output out.
class CipherObject : public EncryptBase, public ISecureObject {
 public:
  int32_t Protect(const uint8_t* data, uint32_t length, uint8_t** result, uint32_t* resultLength,
                  const char* keyFileName) override;
  int32_t Unprotect(const uint8_t* data, uint32_t length, uint8_t** result, uint32_t* resultLength,
                    const char* keyFileName) override;
  void SetAlgorithm(uint32_t id, TkAlgInfoType type) override {
    EncryptBase::SetAlgorithm(id, type);
  }
  void SetBuffer(uint32_t id, const uint8_t* bytes, uint32_t length) override {
    EncryptBase::SetBuffer(id, bytes, length);
  }
  void SetValue(uint32_t id, uint32_t value, uint32_t second = 0) override {
    EncryptBase::SetValue(id, value, second);
  }

 protected:
  explicit CipherObject(Pipeline pipeline) : m_pipeline(pipeline) {}

 private:
  Pipeline m_pipeline;
};

class RSAEncryption : public CipherObject {
 public:
  RSAEncryption() : CipherObject(Pipeline::kRsa) {}
  static RSAEncryption* GetInstance();
  void Release() override;
};

// The AES classes take no algorithm settings and no key file.
class AESEncryption : public CipherObject {
 public:
  AESEncryption() : CipherObject(Pipeline::kAes) {}
  static AESEncryption* GetInstance();
  void Release() override;
  void SetAlgorithm(uint32_t, TkAlgInfoType) override {}
};

class AES256Encryption : public AESEncryption {
 public:
  AES256Encryption();
  static AES256Encryption* GetInstance();
  void Release() override;
};

// AES-256 through CNG once the engine sets the CNG mode; the toolkit's AES until then.
class AES256CNGEncryption : public AESEncryption {
 public:
  AES256CNGEncryption();
  static AES256CNGEncryption* GetInstance();
  void Release() override;
};

class RSAAESEncryption : public CipherObject {
 public:
  RSAAESEncryption() : CipherObject(Pipeline::kRsaAes) {}
  static RSAAESEncryption* GetInstance();
  void Release() override;
};

class RSAAES256Encryption : public RSAAESEncryption {
 public:
  RSAAES256Encryption();
  static RSAAES256Encryption* GetInstance();
  void Release() override;
  uint32_t DigestLength() const override { return 32; }
};

class RSAAES256CNGEncryption : public RSAAESEncryption {
 public:
  RSAAES256CNGEncryption();
  static RSAAES256CNGEncryption* GetInstance();
  void Release() override;
  uint32_t DigestLength() const override { return 32; }
};

// Base64 text of the data and back; its settings do nothing.
class RFC1113Encode : public ISecureObject {
 public:
  static RFC1113Encode* GetInstance();
  void Release() override;
  int32_t Protect(const uint8_t* data, uint32_t length, uint8_t** result, uint32_t* resultLength,
                  const char* keyFileName) override;
  int32_t Unprotect(const uint8_t* data, uint32_t length, uint8_t** result, uint32_t* resultLength,
                    const char* keyFileName) override;
  void SetAlgorithm(uint32_t, TkAlgInfoType) override {}
  void SetBuffer(uint32_t, const uint8_t*, uint32_t) override {}
  void SetValue(uint32_t, uint32_t, uint32_t = 0) override {}

  int32_t EncodeData(const uint8_t* data, uint32_t length, uint8_t** result,
                     uint32_t* resultLength);
  int32_t DecodeData(const uint8_t* data, uint32_t length, uint8_t** result,
                     uint32_t* resultLength);

 private:
  int32_t Run(bool encode, const uint8_t* data, uint32_t length, uint8_t** result,
              uint32_t* resultLength);

  std::unique_ptr<Buffer> m_input;
  std::unique_ptr<Buffer> m_output;
};

}  // namespace SCE

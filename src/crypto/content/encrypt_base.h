// The common base of the content engine's cipher classes: the settings the engine hands over,
// the session key and IV, the RSA key, and the steps from which the classes build their
// protect and unprotect pipelines (symmetric and RSA steps, the digest and its check, base64
// text, the content header and the splitting of content into its parts).
#pragma once

#include <cstdint>
#include <memory>

#include "crypto/content/encrypt_adapters.h"
#include "crypto/content/key.h"
#include "crypto/toolkit/buffer.h"
#include "crypto/toolkit/types.h"

namespace SCE {

// The constants of the content formats shared with the protecting tool: the 8-byte salt and
// key-fill of keys derived by digest, and the fixed IV of the product metadata format.
extern const uint8_t kKeySalt[8];
extern const uint8_t kKeyFill[8];
extern const uint8_t kMetadataIv[16];

class EncryptBase {
 public:
  EncryptBase();
  virtual ~EncryptBase();
  EncryptBase(const EncryptBase&) = delete;
  EncryptBase& operator=(const EncryptBase&) = delete;

  // Characters of the base64 text of the symmetric-encrypted digest.
  virtual uint32_t SignatureTextLength() const;
  // Bytes of the digest inside the RSA block of the RSA+AES classes.
  virtual uint32_t DigestLength() const { return 20; }

  void SetAlgorithm(uint32_t id, TkAlgInfoType type);
  void SetBuffer(uint32_t id, const uint8_t* bytes, uint32_t length);
  void SetValue(uint32_t id, uint32_t value, uint32_t second);
  bool IsAes256() const;

  // ---- steps: each answers a status; a result buffer is new and the caller's ----
  int32_t EnsureIVAndKey(uint32_t keyLength);
  int32_t SymEncrypt(uint32_t keyLength, Buffer* input, std::unique_ptr<Buffer>* result);
  int32_t SymDecrypt(uint32_t keyLength, Buffer* input, std::unique_ptr<Buffer>* result);
  int32_t RsaEncrypt(const char* keyFileName, Buffer* input, std::unique_ptr<Buffer>* result);
  int32_t RsaDecrypt(const char* keyFileName, Buffer* input, std::unique_ptr<Buffer>* result);
  int32_t DigestInput(Buffer* input);
  int32_t VerifyDigest();
  int32_t EncodeText(Buffer* buffer, std::unique_ptr<Buffer>* text);
  int32_t MakeSignatureHeader(uint32_t version, uint32_t tag, std::unique_ptr<Buffer>* header);
  int32_t CheckSignatureHeader(Buffer* input, uint32_t version, uint32_t tag,
                               std::unique_ptr<Buffer>* rest);
  int32_t SplitRsaSignature(Buffer* input, std::unique_ptr<Buffer>* part,
                            std::unique_ptr<Buffer>* rest);
  int32_t SplitSymSignature(Buffer* input, std::unique_ptr<Buffer>* part,
                            std::unique_ptr<Buffer>* rest);
  int32_t ParseKeyBlock(Buffer* block, uint32_t keyLength);
  int32_t LoadRsaKey(const char* keyFileName);

  // ---- pipelines ----
  int32_t ProtectRsa(const uint8_t* data, uint32_t length, const char* keyFileName);
  int32_t ProtectAes(const uint8_t* data, uint32_t length);
  int32_t ProtectRsaAes(const uint8_t* data, uint32_t length, const char* keyFileName);
  int32_t UnprotectRsa(const uint8_t* data, uint32_t length, const char* keyFileName);
  int32_t UnprotectAes(const uint8_t* data, uint32_t length);
  int32_t UnprotectRsaAes(const uint8_t* data, uint32_t length, const char* keyFileName);
  // On 7000 the output in a new TkMalloc block for the caller, the output buffer wiped;
  // -7001 when the block cannot be had. Any other status hands out nothing.
  int32_t HandOut(int32_t status, uint8_t** result, uint32_t* resultLength);

  // What the tests look at.
  const uint8_t* Iv() const { return m_hasIv ? m_iv : nullptr; }
  const Buffer* SessionKeyBytes() const;
  uint32_t KeyLength() const { return m_keyLength; }
  uint32_t ModeFlags() const { return m_modeFlags; }
  uint32_t Provider() const { return m_provider; }
  uint32_t CngMode() const { return m_cngMode; }
  TkAlgInfoType RsaScheme() const { return m_rsaScheme; }
  const Key* RsaKey() const { return m_rsaKey.get(); }

 protected:
  enum class Pipeline { kRsa, kAes, kRsaAes };
  int32_t Protect(Pipeline pipeline, const uint8_t* data, uint32_t length, const char* keyFileName);
  int32_t Unprotect(Pipeline pipeline, const uint8_t* data, uint32_t length,
                    const char* keyFileName);

  TkAlgInfoType m_digestAlgorithm;
  TkAlgInfoType m_cipherAlgorithm;
  uint32_t m_keyLength = 16;

 private:
  bool Has(uint32_t flag) const { return (m_modeFlags & flag) != 0; }
  // Under the text flag, *input becomes its decoded bytes (kept in *decoded); false when it
  // is no base64 text.
  bool FromText(Buffer** input, std::unique_ptr<Buffer>* decoded) const;
  // The bytes of the symmetric-encrypted digest: its padded length, or with GCM its length
  // with the tag and nonce.
  uint32_t EncryptedDigestLength() const;
  // Makes the session key (TkKeyInfoItem) from the bytes, which it takes.
  bool TakeSessionKey(std::unique_ptr<Buffer> bytes);
  int32_t MakeIV();
  int32_t MakeSessionKey(uint32_t keyLength);
  // Whether protecting needs key material the content will not carry, and none was given.
  bool MissesUncarriedKeyMaterial(Pipeline pipeline) const;
  std::unique_ptr<Key> KeyFromText(Buffer* text, TkKeyInfoType form) const;

  TkAlgInfoType m_rsaScheme = nullptr;
  std::unique_ptr<Key> m_sessionKey;  // owns the session key bytes
  std::unique_ptr<Key> m_rsaKey;
  std::unique_ptr<Buffer> m_input;
  std::unique_ptr<Buffer> m_output;
  std::unique_ptr<Buffer> m_digest;
  uint8_t m_iv[16] = {};
  bool m_hasIv = false;
  std::unique_ptr<Buffer> m_publicShares[3];
  std::unique_ptr<Buffer> m_privateShares[3];
  int32_t m_modulusBits = 0;
  std::unique_ptr<Buffer> m_keyText;
  uint32_t m_modeFlags = 0;
  uint32_t m_tag = 0;
  uint32_t m_version = 0;
  uint32_t m_provider = kProviderToolkit;
  uint32_t m_cngMode = kCngModeNone;
};

}  // namespace SCE

// The cipher base's settings and steps. Key material is kept in buffers that wipe themselves;
// working copies of keys are wiped with zeros before they go.
//   Settings: algorithms, buffers (IV, session key, shares, key text) and values.
//   Keys:     the IV and session key made at random, the RSA key from a file, shares or text.
//   Steps:    symmetric and RSA encryption, the digest, base64, the header and the splits.
#include "crypto/content/encrypt_base.h"

#include <new>

#include "crypto/content/base64_codec.h"
#include "crypto/content/content_status.h"
#include "crypto/content/digest.h"
#include "crypto/content/key_file.h"
#include "crypto/content/randgen.h"
#include "crypto/content/secret_splitter.h"
#include "crypto/content/secure_object.h"
#include "crypto/content/secure_property.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

namespace SCE {

// Constants of the content formats, ours and shared with the tools that make content.
const uint8_t kKeySalt[8] = {'L', 'X', 'S', 'C', 'S', 'A', 'L', 'T'};
const uint8_t kKeyFill[8] = {'L', 'X', 'S', 'C', 'F', 'I', 'L', 'L'};
const uint8_t kMetadataIv[16] = {'L', 'X', 'M', '3', 'T', '2', '-', 'M',
                                 'E', 'T', 'A', '-', 'I', 'V', '-', '1'};

namespace {

std::unique_ptr<Buffer> NewBuffer(uint32_t capacity) {
  auto made = std::unique_ptr<Buffer>(new (std::nothrow) Buffer(capacity));
  if (made == nullptr || made->GetData() == nullptr) return nullptr;
  return made;
}

std::unique_ptr<Buffer> CopyOf(const uint8_t* bytes, uint32_t length) {
  auto made = std::unique_ptr<Buffer>(new (std::nothrow) Buffer(bytes, length));
  if (made == nullptr || made->GetData() == nullptr) return nullptr;
  return made;
}

// Splits off the first n bytes; both parts are new. False when memory runs out.
bool SplitAt(Buffer* input, uint32_t n, std::unique_ptr<Buffer>* head,
             std::unique_ptr<Buffer>* rest) {
  Buffer* tail = nullptr;
  Buffer* first = Buffer::Split(input, n, &tail);
  if (first == nullptr || first == input || tail == input) {
    if (tail != input) delete tail;
    if (first != input) delete first;
    return false;
  }
  head->reset(first);
  rest->reset(tail);
  return true;
}

bool IsPrivateScheme(TkAlgInfoType scheme) {
  return scheme == TkInfoRsaPkcs1Private || scheme == TkInfoRsaOaepPrivate ||
         scheme == TkInfoRsaPrivate;
}

bool IsOaep(TkAlgInfoType scheme) {
  return scheme == TkInfoRsaOaepPublic || scheme == TkInfoRsaOaepPrivate;
}

// The base64 body of a key file, without the armour lines ("-----BEGIN ...") a PEM file has.
std::unique_ptr<Buffer> WithoutArmour(const uint8_t* text, uint32_t length) {
  auto body = NewBuffer(length == 0 ? 1 : length);
  if (body == nullptr) return nullptr;
  uint32_t kept = 0;
  uint32_t at = 0;
  while (at < length) {
    uint32_t end = at;
    while (end < length && text[end] != '\n') ++end;
    bool armour = end - at >= 5 && TkMemCompare(text + at, "-----", 5) == 0;
    if (!armour) {
      TkMemCopy(body->GetData() + kept, text + at, end - at);
      kept += end - at;
    }
    at = end + 1;
  }
  body->SetLength(kept);
  return body;
}

}  // namespace

EncryptBase::EncryptBase() : m_digestAlgorithm(TkInfoSha1), m_cipherAlgorithm(TkInfoAesCbcPad) {}

EncryptBase::~EncryptBase() {
  m_digestAlgorithm = m_cipherAlgorithm = m_rsaScheme = nullptr;
  m_modeFlags = m_keyLength = 0;
  m_modulusBits = 0;
  TkWipe(m_iv, sizeof m_iv);
  m_provider = 0;
}

// ---- settings -----------------------------------------------------------------------------

void EncryptBase::SetAlgorithm(uint32_t id, TkAlgInfoType type) {
  if (id == kSetDigestAlgorithm) m_digestAlgorithm = type;
  if (id == kSetCipherAlgorithm) m_cipherAlgorithm = type;
  if (id == kSetRsaScheme) m_rsaScheme = type;
}

void EncryptBase::SetBuffer(uint32_t id, const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr && length != 0) return;
  switch (id) {
    case kSetIv: {
      // Fewer than 16 bytes are filled up with 0xBB.
      uint32_t n = length < 16 ? length : 16;
      TkMemSet(m_iv, 0xBB, sizeof m_iv);
      if (n != 0) TkMemCopy(m_iv, bytes, n);
      m_hasIv = true;
      return;
    }
    case kSetKey: {
      if (length == 0) return;
      std::unique_ptr<Buffer> key;
      if (Has(kFlagKeyByDigest)) {
        auto material = NewBuffer(length + sizeof kKeySalt);
        if (material == nullptr) return;
        TkMemCopy(material->GetData(), bytes, length);
        TkMemCopy(material->GetData() + length, kKeySalt, sizeof kKeySalt);
        material->SetLength(length + sizeof kKeySalt);
        Digest digest(IsAes256() ? TkInfoSha256 : TkInfoSha1);
        std::unique_ptr<Buffer> derived(digest.DigestBuffer(material.get()));
        TkWipe(material->GetData(), material->GetCapacity());
        if (derived == nullptr) return;
        if (IsAes256()) {
          m_keyLength = 32;
          key = std::move(derived);
        } else {
          // The 20 bytes of SHA-1 and four of the key-fill constant: an AES-192 key.
          m_keyLength = 24;
          key = NewBuffer(24);
          if (key == nullptr) return;
          TkMemCopy(key->GetData(), derived->GetData(), 20);
          TkMemCopy(key->GetData() + 20, kKeyFill, 4);
          key->SetLength(24);
        }
      } else {
        if (IsAes256()) {
          m_keyLength = 32;
        } else if (length <= 16) {
          m_keyLength = 16;
        } else if (length >= 32) {
          m_keyLength = 32;
        } else {
          m_keyLength = (length + 7) / 8 * 8;
        }
        key = NewBuffer(m_keyLength);
        if (key == nullptr) return;
        uint32_t n = length < m_keyLength ? length : m_keyLength;
        TkMemSet(key->GetData(), 0xAA, m_keyLength);
        TkMemCopy(key->GetData(), bytes, n);
        key->SetLength(m_keyLength);
      }
      TakeSessionKey(std::move(key));
      return;
    }
    case kSetPublicShare1:
    case kSetPublicShare1 + 1:
    case kSetPublicShare1 + 2:
      m_publicShares[id - kSetPublicShare1] = CopyOf(bytes, length);
      return;
    case kSetPrivateShare1:
    case kSetPrivateShare1 + 1:
    case kSetPrivateShare1 + 2:
      m_privateShares[id - kSetPrivateShare1] = CopyOf(bytes, length);
      return;
    case kSetKeyText:
      if (bytes == nullptr || length < 1) return;
      m_keyText = CopyOf(bytes, length);
      return;
    default:
      return;
  }
}

void EncryptBase::SetValue(uint32_t id, uint32_t value, uint32_t second) {
  switch (id) {
    case kSetTagVersion:
      m_tag = value;
      m_version = second;
      return;
    case kSetModeFlags:
      m_modeFlags |= value;
      return;
    case kSetCipherAlgorithm:
      if (value == 2 || value == 3) {
        m_provider = kProviderCng;
        m_cngMode = value == 2 ? kCngModeCbc : kCngModeGcm;
      }
      return;
    case kSetKeyLength:
      m_keyLength = value;
      return;
    case kSetModulusBits:
      m_modulusBits = static_cast<int32_t>(value);
      return;
    default:
      return;
  }
}

bool EncryptBase::IsAes256() const {
  return m_cipherAlgorithm == TkInfoAes256CbcPad || m_cngMode == kCngModeCbc ||
         m_cngMode == kCngModeGcm;
}

uint32_t EncryptBase::EncryptedDigestLength() const {
  uint32_t digest = m_digestAlgorithm == TkInfoSha256 ? 32
                    : m_digestAlgorithm == TkInfoMd5  ? 16
                                                      : 20;
  if (m_provider == kProviderCng && m_cngMode == kCngModeGcm) return digest + 28;
  return (digest / 16 + 1) * 16;
}

uint32_t EncryptBase::SignatureTextLength() const { return (EncryptedDigestLength() + 2) / 3 * 4; }

const Buffer* EncryptBase::SessionKeyBytes() const {
  return m_sessionKey != nullptr ? m_sessionKey->GetMaterial() : nullptr;
}

// ---- keys ---------------------------------------------------------------------------------

bool EncryptBase::TakeSessionKey(std::unique_ptr<Buffer> bytes) {
  if (bytes == nullptr) return false;
  auto key = std::unique_ptr<Key>(new (std::nothrow) Key(TkKeyInfoItem, bytes.get()));
  if (key == nullptr) return false;
  bytes.release();  // the key owns them now
  m_sessionKey = std::move(key);
  return m_sessionKey->IsReady();
}

int32_t EncryptBase::MakeIV() {
  randgen generator;
  uint32_t length = 16;
  uint8_t* bytes = generator.IsReady() ? generator.GetBytes(&length) : nullptr;
  if (bytes == nullptr) return kNoKeyMaterial;
  TkMemCopy(m_iv, bytes, 16);
  m_hasIv = true;
  TkFree(bytes);  // wiped on release
  return kSuccess;
}

int32_t EncryptBase::MakeSessionKey(uint32_t keyLength) {
  randgen generator;
  uint32_t length = keyLength;
  uint8_t* bytes = generator.IsReady() && keyLength != 0 ? generator.GetBytes(&length) : nullptr;
  if (bytes == nullptr) return kNoKeyMaterial;
  std::unique_ptr<Buffer> copy = CopyOf(bytes, keyLength);
  TkFree(bytes);  // wiped on release
  return TakeSessionKey(std::move(copy)) ? kSuccess : kNoKeyMaterial;
}

int32_t EncryptBase::EnsureIVAndKey(uint32_t keyLength) {
  if (!m_hasIv) {
    int32_t status = MakeIV();
    if (status != kSuccess) return status;
  }
  if (SessionKeyBytes() == nullptr) return MakeSessionKey(keyLength);
  return kSuccess;
}

std::unique_ptr<Key> EncryptBase::KeyFromText(Buffer* text, TkKeyInfoType form) const {
  Decode decode;
  Buffer* der = decode.DecodeBuffer(text);
  if (der == nullptr) return nullptr;
  auto key = std::unique_ptr<Key>(new (std::nothrow) Key(form, der));
  if (key == nullptr) {
    delete der;
    return nullptr;
  }
  return key->IsReady() ? std::move(key) : nullptr;
}

int32_t EncryptBase::LoadRsaKey(const char* keyFileName) {
  TkKeyInfoType form =
      IsPrivateScheme(m_rsaScheme) ? TkKeyInfoRsaPrivateBer : TkKeyInfoRsaPublicBer;
  if (keyFileName != nullptr && keyFileName[0] != '\0') {
    uint32_t length = 0;
    uint8_t* text = ReadKeyFile(keyFileName, &length);
    if (text == nullptr) return kNoKeyMaterial;
    std::unique_ptr<Buffer> body = WithoutArmour(text, length);
    TkFree(text);  // wiped on release
    if (body != nullptr) m_rsaKey = KeyFromText(body.get(), form);
    return m_rsaKey != nullptr ? kSuccess : kNoKeyMaterial;
  }
  std::unique_ptr<Buffer>* shares =
      form == TkKeyInfoRsaPrivateBer ? m_privateShares : m_publicShares;
  bool complete = shares[0] != nullptr && shares[1] != nullptr && shares[2] != nullptr &&
                  shares[0]->GetLength() != 0 && shares[1]->GetLength() == shares[0]->GetLength() &&
                  shares[2]->GetLength() == shares[0]->GetLength();
  if (complete) {
    const uint8_t* parts[3] = {shares[0]->GetData(), shares[1]->GetData(), shares[2]->GetData()};
    uint32_t length = shares[0]->GetLength();
    secretSplitter splitter;
    uint8_t* joined = splitter.Join(3, parts, length, &length);
    if (joined != nullptr) {
      std::unique_ptr<Buffer> text = CopyOf(joined, length);
      TkFree(joined);  // wiped on release
      if (text != nullptr) m_rsaKey = KeyFromText(text.get(), form);
    }
  }
  if (m_rsaKey == nullptr && m_keyText != nullptr) m_rsaKey = KeyFromText(m_keyText.get(), form);
  return m_rsaKey != nullptr ? kSuccess : kNoKeyMaterial;
}

// ---- steps --------------------------------------------------------------------------------

int32_t EncryptBase::EncodeText(Buffer* buffer, std::unique_ptr<Buffer>* text) {
  Encode encode(buffer);
  text->reset(encode.GetOutput());
  return *text != nullptr ? kSuccess : kEncodeFailed;
}

bool EncryptBase::FromText(Buffer** input, std::unique_ptr<Buffer>* decoded) const {
  if (!Has(kFlagText)) return true;
  Decode decode;
  decoded->reset(decode.DecodeBuffer(*input));
  *input = decoded->get();
  return *decoded != nullptr;
}

int32_t EncryptBase::SymEncrypt(uint32_t keyLength, Buffer* input,
                                std::unique_ptr<Buffer>* result) {
  int32_t status = EnsureIVAndKey(keyLength);
  if (status != kSuccess) return status;
  auto adapter = MakeEncryptor(input, m_sessionKey.get(), SessionKeyBytes(), m_iv, m_provider,
                               m_cngMode, m_cipherAlgorithm, &status);
  if (adapter == nullptr) return status;
  std::unique_ptr<Buffer> out(adapter->Process());
  if (out == nullptr) {
    int32_t reported = adapter->GetStatus();
    return reported == kAdapterFailed ? kEncryptFailed : reported;
  }
  if (Has(kFlagText)) return EncodeText(out.get(), result);
  *result = std::move(out);
  return kSuccess;
}

int32_t EncryptBase::SymDecrypt(uint32_t keyLength, Buffer* input,
                                std::unique_ptr<Buffer>* result) {
  std::unique_ptr<Buffer> decoded;
  if (!FromText(&input, &decoded)) return kDecodeFailed;
  int32_t status = EnsureIVAndKey(keyLength);
  if (status != kSuccess) return status;
  auto adapter = MakeDecryptor(input, m_sessionKey.get(), SessionKeyBytes(), m_iv, m_provider,
                               m_cngMode, m_cipherAlgorithm, &status);
  if (adapter == nullptr) return status;
  result->reset(adapter->Process());
  return *result != nullptr ? kSuccess : kDecryptFailed;
}

int32_t EncryptBase::RsaEncrypt(const char* keyFileName, Buffer* input,
                                std::unique_ptr<Buffer>* result) {
  int64_t k = m_modulusBits / 8;
  int64_t limit = IsOaep(m_rsaScheme) ? (m_modulusBits != 0 ? k - 42 : 86)
                                      : (m_modulusBits != 0 ? k - 11 : 117);
  if (input == nullptr || int64_t{input->GetLength()} > limit) return kTooLong;
  if (m_rsaKey == nullptr && LoadRsaKey(keyFileName) != kSuccess) return kNoKeyMaterial;
  Encrypt encrypt(input, m_rsaKey.get(), m_rsaScheme, nullptr);
  std::unique_ptr<Buffer> out(encrypt.Process());
  if (out == nullptr) return kEncryptFailed;
  if (Has(kFlagText)) return EncodeText(out.get(), result);
  *result = std::move(out);
  return kSuccess;
}

int32_t EncryptBase::RsaDecrypt(const char* keyFileName, Buffer* input,
                                std::unique_ptr<Buffer>* result) {
  if (m_rsaKey == nullptr && LoadRsaKey(keyFileName) != kSuccess) return kNoKeyMaterial;
  std::unique_ptr<Buffer> decoded;
  if (!FromText(&input, &decoded)) return kDecodeFailed;
  Decrypt decrypt(input, m_rsaKey.get(), m_rsaScheme, nullptr);
  result->reset(decrypt.Process());
  return *result != nullptr ? kSuccess : kDecryptFailed;
}

int32_t EncryptBase::DigestInput(Buffer* input) {
  Digest digest(m_digestAlgorithm);
  m_digest.reset(digest.DigestBuffer(input));
  return m_digest != nullptr ? kSuccess : kDigestFailed;
}

int32_t EncryptBase::VerifyDigest() {
  Digest digest(m_digestAlgorithm);
  std::unique_ptr<Buffer> computed(digest.DigestBuffer(m_output.get()));
  if (computed == nullptr) return kDigestFailed;
  if (Buffer::Equals(computed.get(), m_digest.get())) return kSuccess;
  m_output.reset();  // wiped by the buffer; nothing of it leaves
  return kDigestMismatch;
}

int32_t EncryptBase::MakeSignatureHeader(uint32_t version, uint32_t tag,
                                         std::unique_ptr<Buffer>* header) {
  SecureVersionSignature signature(static_cast<uint16_t>(version), tag);
  Buffer* record = nullptr;
  int32_t status = signature.Serialize(&record);
  if (status != kSuccess) return status;
  std::unique_ptr<Buffer> owned(record);
  if (Has(kFlagText)) return EncodeText(owned.get(), header);
  *header = std::move(owned);
  return kSuccess;
}

int32_t EncryptBase::CheckSignatureHeader(Buffer* input, uint32_t version, uint32_t tag,
                                          std::unique_ptr<Buffer>* rest) {
  uint32_t length = Has(kFlagText) ? 8 : 6;
  if (input->GetLength() <= length) return kTooShort;
  std::unique_ptr<Buffer> head;
  if (!SplitAt(input, length, &head, rest)) return kSplitFailed;
  if (Has(kFlagText)) {
    Decode decode;
    head.reset(decode.DecodeBuffer(head.get()));
    if (head == nullptr || head->GetLength() < 6) return kBadHeader;
  }
  SecureVersionSignature signature;
  signature.Load(head->GetData());
  if (signature.GetVersion() != static_cast<uint16_t>(version) || signature.GetTag() != tag) {
    rest->reset();
    return kBadHeader;
  }
  return kSuccess;
}

int32_t EncryptBase::SplitRsaSignature(Buffer* input, std::unique_ptr<Buffer>* part,
                                       std::unique_ptr<Buffer>* rest) {
  uint32_t k = m_modulusBits > 0 ? static_cast<uint32_t>(m_modulusBits) / 8 : 128;
  uint32_t length = Has(kFlagText) ? (k + 2) / 3 * 4 : k;
  if (input->GetLength() <= length) return kTooShort;
  return SplitAt(input, length, part, rest) ? kSuccess : kSplitFailed;
}

int32_t EncryptBase::SplitSymSignature(Buffer* input, std::unique_ptr<Buffer>* part,
                                       std::unique_ptr<Buffer>* rest) {
  uint32_t length = Has(kFlagText) ? SignatureTextLength() : EncryptedDigestLength();
  if (input->GetLength() <= length) return kTooShort;
  return SplitAt(input, length, part, rest) ? kSuccess : kSplitFailed;
}

int32_t EncryptBase::ParseKeyBlock(Buffer* block, uint32_t keyLength) {
  uint32_t digest_length = DigestLength();
  if (block->GetLength() <= digest_length) return kTooShort;
  std::unique_ptr<Buffer> rest;
  if (!SplitAt(block, digest_length, &m_digest, &rest)) return kSplitFailed;
  std::unique_ptr<Buffer> key_bytes;
  if (!Has(kFlagIvNotCarried)) {
    if (rest->GetLength() <= keyLength) return kTooShort;
    std::unique_ptr<Buffer> iv_part;
    if (!SplitAt(rest.get(), keyLength, &key_bytes, &iv_part)) return kSplitFailed;
    if (iv_part->GetLength() < 16) return kTooShort;
    TkMemCopy(m_iv, iv_part->GetData(), 16);
    m_hasIv = true;
  } else {
    key_bytes = std::move(rest);
  }
  return TakeSessionKey(std::move(key_bytes)) ? kSuccess : kNoKeyMaterial;
}

int32_t EncryptBase::HandOut(int32_t status, uint8_t** result, uint32_t* resultLength) {
  if (status != kSuccess) return status;
  if (m_output == nullptr || result == nullptr || resultLength == nullptr) return kNoMemory;
  auto* block = static_cast<uint8_t*>(TkMalloc(m_output->GetLength()));
  if (block == nullptr) return kNoMemory;
  TkMemCopy(block, m_output->GetData(), m_output->GetLength());
  *result = block;
  *resultLength = m_output->GetLength();
  m_output->Wipe();
  return kSuccess;
}

}  // namespace SCE

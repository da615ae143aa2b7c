// The protect and unprotect pipelines of the cipher classes: which steps run in which order
// for the RSA, AES and RSA+AES classes, and so the layout of the content:
//   [header] T(RSA or AES of the digest, or for RSA+AES of the digest, key and IV)
//            T(the encrypted data, or the data itself)
// where T is base64 text under the text flag. The first failing step ends the pipeline.
#include <new>

#include "crypto/content/base64_codec.h"
#include "crypto/content/content_status.h"
#include "crypto/content/encrypt_base.h"
#include "crypto/content/secure_object.h"

namespace SCE {

namespace {

std::unique_ptr<Buffer> CopyOf(const Buffer* source) {
  auto made =
      std::unique_ptr<Buffer>(new (std::nothrow) Buffer(source->GetData(), source->GetLength()));
  if (made == nullptr || made->GetData() == nullptr) return nullptr;
  return made;
}

std::unique_ptr<Buffer> Joined(const Buffer* a, const Buffer* b) {
  return std::unique_ptr<Buffer>(Buffer::Concat(a, b));
}

}  // namespace

bool EncryptBase::MissesUncarriedKeyMaterial(Pipeline pipeline) const {
  if (pipeline == Pipeline::kRsa) return false;
  bool symmetric = Has(kFlagCipher) || (pipeline == Pipeline::kAes && Has(kFlagDigest));
  if (!symmetric) return false;
  // Only the RSA block of RSA+AES content with digest and cipher carries the session key, and
  // the IV too unless the format fixes it.
  bool key_carried = pipeline == Pipeline::kRsaAes && Has(kFlagDigest) && Has(kFlagCipher);
  bool iv_carried = key_carried && !Has(kFlagIvNotCarried);
  bool uses_iv = !(m_provider == kProviderCng && m_cngMode == kCngModeGcm);
  return (SessionKeyBytes() == nullptr && !key_carried) || (uses_iv && !m_hasIv && !iv_carried);
}

int32_t EncryptBase::Protect(Pipeline pipeline, const uint8_t* data, uint32_t length,
                             const char* keyFileName) {
  m_output.reset();
  m_input.reset(new (std::nothrow) Buffer(data, length));
  if (m_input == nullptr || m_input->GetData() == nullptr) return kNoMemory;
  // Content whose key would be made at random and thrown away could never be read again.
  if (MissesUncarriedKeyMaterial(pipeline)) return kNoKeyMaterial;
  Buffer* input = m_input.get();
  bool text = Has(kFlagText);
  // The input as it goes into the content when it is not encrypted.
  auto plain = [&](std::unique_ptr<Buffer>* out) {
    if (text) return EncodeText(input, out);
    *out = CopyOf(input);
    return *out != nullptr ? kSuccess : kNoMemory;
  };

  std::unique_ptr<Buffer> out;  // empty while the output is still the input
  int32_t status = kSuccess;
  if (Has(kFlagCipher)) {
    status = pipeline == Pipeline::kRsa ? RsaEncrypt(keyFileName, input, &out)
                                        : SymEncrypt(m_keyLength, input, &out);
    if (status != kSuccess) return status;
  }
  if (Has(kFlagDigest)) {
    status = DigestInput(input);
    if (status != kSuccess) return status;
    std::unique_ptr<Buffer> part;
    if (pipeline == Pipeline::kRsa) {
      status = RsaEncrypt(keyFileName, m_digest.get(), &part);
    } else if (pipeline == Pipeline::kAes) {
      status = SymEncrypt(m_keyLength, m_digest.get(), &part);
    } else {
      std::unique_ptr<Buffer> block = CopyOf(m_digest.get());
      if (block != nullptr && Has(kFlagCipher)) {
        block = Joined(block.get(), SessionKeyBytes());
        if (block != nullptr && !Has(kFlagIvNotCarried)) {
          Buffer iv(m_iv, 16);
          // A copy that got no memory would join as nothing.
          block = iv.GetData() != nullptr ? Joined(block.get(), &iv) : nullptr;
        }
      }
      if (block == nullptr) return kJoinFailed;
      status = RsaEncrypt(keyFileName, block.get(), &part);
    }
    if (status != kSuccess) return status;
    if (out == nullptr) {
      status = plain(&out);
      if (status != kSuccess) return status;
    }
    out = Joined(part.get(), out.get());
    if (out == nullptr) return kJoinFailed;
  }
  if (Has(kFlagHeader)) {
    std::unique_ptr<Buffer> header;
    status = MakeSignatureHeader(m_version, m_tag, &header);
    if (status != kSuccess) return status;
    if (out == nullptr) {
      status = plain(&out);
      if (status != kSuccess) return status;
    }
    out = Joined(header.get(), out.get());
    if (out == nullptr) return kJoinFailed;
  }
  if (out == nullptr) {
    status = plain(&out);
    if (status != kSuccess) return status;
  }
  m_output = std::move(out);
  return kSuccess;
}

int32_t EncryptBase::Unprotect(Pipeline pipeline, const uint8_t* data, uint32_t length,
                               const char* keyFileName) {
  m_output.reset();
  m_input.reset(new (std::nothrow) Buffer(data, length));
  if (m_input == nullptr || m_input->GetData() == nullptr) return kNoMemory;
  Buffer* current = m_input.get();
  std::unique_ptr<Buffer> rest;
  int32_t status = kSuccess;
  if (Has(kFlagHeader)) {
    status = CheckSignatureHeader(current, m_version, m_tag, &rest);
    if (status != kSuccess) return status;
    current = rest.get();
  }
  if (Has(kFlagDigest)) {
    std::unique_ptr<Buffer> part, after;
    status = pipeline == Pipeline::kAes ? SplitSymSignature(current, &part, &after)
                                        : SplitRsaSignature(current, &part, &after);
    if (status != kSuccess) return status;
    if (pipeline == Pipeline::kRsa) {
      status = RsaDecrypt(keyFileName, part.get(), &m_digest);
    } else if (pipeline == Pipeline::kAes) {
      status = SymDecrypt(m_keyLength, part.get(), &m_digest);
    } else {
      std::unique_ptr<Buffer> block;
      status = RsaDecrypt(keyFileName, part.get(), &block);
      if (status == kSuccess) {
        if (Has(kFlagCipher)) {
          status = ParseKeyBlock(block.get(), m_keyLength);
        } else {
          m_digest = std::move(block);
        }
      }
    }
    if (status != kSuccess) return status;
    rest = std::move(after);
    current = rest.get();
  }
  std::unique_ptr<Buffer> out;
  if (Has(kFlagCipher)) {
    status = pipeline == Pipeline::kRsa ? RsaDecrypt(keyFileName, current, &out)
                                        : SymDecrypt(m_keyLength, current, &out);
  } else if (Has(kFlagText)) {
    Decode decode;
    out.reset(decode.DecodeBuffer(current));
    if (out == nullptr) status = kDecodeFailed;
  } else {
    out = CopyOf(current);
    if (out == nullptr) status = kNoMemory;
  }
  if (status != kSuccess) return status;
  m_output = std::move(out);
  if (Has(kFlagDigest)) return VerifyDigest();
  return kSuccess;
}

int32_t EncryptBase::ProtectRsa(const uint8_t* data, uint32_t length, const char* keyFileName) {
  return Protect(Pipeline::kRsa, data, length, keyFileName);
}

int32_t EncryptBase::ProtectAes(const uint8_t* data, uint32_t length) {
  return Protect(Pipeline::kAes, data, length, nullptr);
}

int32_t EncryptBase::ProtectRsaAes(const uint8_t* data, uint32_t length, const char* keyFileName) {
  return Protect(Pipeline::kRsaAes, data, length, keyFileName);
}

int32_t EncryptBase::UnprotectRsa(const uint8_t* data, uint32_t length, const char* keyFileName) {
  return Unprotect(Pipeline::kRsa, data, length, keyFileName);
}

int32_t EncryptBase::UnprotectAes(const uint8_t* data, uint32_t length) {
  return Unprotect(Pipeline::kAes, data, length, nullptr);
}

int32_t EncryptBase::UnprotectRsaAes(const uint8_t* data, uint32_t length,
                                     const char* keyFileName) {
  return Unprotect(Pipeline::kRsaAes, data, length, keyFileName);
}

}  // namespace SCE

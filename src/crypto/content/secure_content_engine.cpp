// The content engine's tag table and its calls. Each call makes the class's shared instance,
// applies the settings, runs one Protect or Unprotect and destroys the instance again, so no
// key, IV or buffer of one call reaches the next.
#include "crypto/content/secure_content_engine.h"

#include <memory>
#include <new>

#include "crypto/content/base64_codec.h"
#include "crypto/content/cipher_classes.h"
#include "crypto/content/content_status.h"
#include "crypto/content/key_file.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"

namespace SCE {

namespace {

// 67,108,864 bytes; a file of exactly this size is still read.
constexpr uint32_t kContentFileLimit = 64u << 20;

// Chooses the cipher class in CreateSecureObject; for all but kBase64 and kRsa the provider
// setting then chooses among three variants.
enum class Family { kRsa, kAes, kRsaAes, kBase64 };

// One kind of content. The scheme is null where there is no RSA step, and the flags go to the
// object unchanged as its mode flags.
struct TagRow {
  uint32_t tag;
  Family family;
  TkAlgInfoType scheme;  // the scheme that unprotects
  uint32_t flags;
};

// FindTag takes the first match, so a tag may appear only once. Schemes are written for
// unprotecting; a new RSA scheme also needs its counterpart in ProtectingScheme, or protecting
// would use the unprotecting one.
const TagRow kTags[] = {
    {0xCABEEF01, Family::kRsa, TkInfoRsaPkcs1Public, 0x1110},
    {0xCABEEF02, Family::kRsa, TkInfoRsaOaepPrivate, 0x1110},
    {0xCABEEF03, Family::kRsa, TkInfoRsaOaepPrivate, 0x1111},
    {0xCABEEF04, Family::kRsa, TkInfoRsaPkcs1Public, 0x1111},
    {0xCABEEF05, Family::kRsa, TkInfoRsaPkcs1Public, 0x101},
    {0xCABEEF20, Family::kAes, nullptr, 0x1110},
    {0xCABEEF21, Family::kAes, nullptr, 0x1111},
    {0xCABEEF22, Family::kAes, nullptr, 0x101110},
    {0xCABEEF23, Family::kAes, nullptr, 0x101111},
    {0xCABEEF40, Family::kRsaAes, TkInfoRsaOaepPrivate, 0x1111},
    {kTagBase64, Family::kBase64, nullptr, 0},
    {0xCACAFE40, Family::kAes, nullptr, 0x1},
    {0xCACAFE60, Family::kRsa, TkInfoRsaOaepPrivate, 0x1},
    {kTagProductMetadata, Family::kRsaAes, TkInfoRsaPkcs1Public, 0x10111},
};

const TagRow* FindTag(uint32_t tag) {
  for (const TagRow& row : kTags) {
    if (row.tag == tag) return &row;
  }
  return nullptr;
}

// Content made with one scheme is read with its counterpart: type-1 padding with the private
// key is removed with the public one, OAEP with the public key with the private one.
TkAlgInfoType ProtectingScheme(TkAlgInfoType unprotecting) {
  if (unprotecting == TkInfoRsaPkcs1Public) return TkInfoRsaPkcs1Private;
  if (unprotecting == TkInfoRsaOaepPrivate) return TkInfoRsaOaepPublic;
  return unprotecting;
}

// An empty block means the caller did not give that setting, so the object is not told about it.
bool Present(const std::vector<uint8_t>& block) { return !block.empty(); }

// Owns the shared engine. ReleaseInstance makes pointers handed out earlier invalid, and the next
// GetInstance makes a new engine.
std::unique_ptr<SecureContentEngine> g_engine;

}  // namespace

SecureContentEngine* SecureContentEngine::GetInstance() {
  // A failed allocation leaves g_engine null, so a later call tries again.
  if (g_engine == nullptr) g_engine.reset(new (std::nothrow) SecureContentEngine);
  return g_engine.get();
}

void SecureContentEngine::ReleaseInstance() { g_engine.reset(); }

uint8_t* SecureContentEngine::ReadContentFile(const char* fileName, uint32_t* length) {
  return ReadBoundedFile(fileName, kContentFileLimit, length);
}

int32_t SecureContentEngine::DecodeSignatureText(const uint8_t* content, uint32_t length,
                                                 uint8_t* header) {
  // Eight base64 characters decode to six bytes, the header's whole size, so the header can be
  // read without decoding the content behind it.
  uint32_t n = length < 8 ? length : 8;
  Buffer text(content, n);
  Decode decode;
  std::unique_ptr<Buffer> decoded(decode.DecodeBuffer(&text));
  if (decoded == nullptr) return kDecodeFailed;
  // Short content fills only part of the header: 4 characters give at most 3 bytes. The rest is
  // left as it was, so the caller must clear the header first.
  uint32_t take = decoded->GetLength() < 6 ? decoded->GetLength() : 6;
  TkMemCopy(header, decoded->GetData(), take);
  return kSuccess;
}

// Finds the tag. One given in the settings wins and the content is not looked at, which is why the
// version is then reported as 0. Otherwise the header is tried as base64 text and then as raw
// bytes.
int32_t SecureContentEngine::ReadVersionSignature(SecureProperty& settings, const uint8_t* content,
                                                  uint32_t length, int32_t* version,
                                                  uint32_t* tag) {
  if (settings.m_tag != kTagFromContent) {
    *version = 0;
    *tag = settings.m_tag;
    return kSuccess;
  }
  if (content == nullptr || length == 0) return kNoObject;
  uint8_t header[6] = {};
  if (DecodeSignatureText(content, length, header) != kSuccess) {
    // Not text: the raw header.
    TkMemSet(header, 0, sizeof header);
    // Content shorter than the header leaves the missing bytes zero, so the tag is still built
    // from defined values.
    TkMemCopy(header, content, length < 6 ? length : 6);
  }
  // The version is narrowed to a signed 16-bit number before it is widened, so 0xFFFF comes out as
  // -1.
  SecureVersionSignature signature;
  signature.Load(header);
  *version = static_cast<int16_t>(signature.GetVersion());
  *tag = signature.GetTag();
  // The tag found replaces kTagFromContent, because ApplyProperty later passes settings.m_tag to
  // the object.
  settings.m_tag = *tag;
  return kSuccess;
}

// Turns a tag into a configured object in a fixed order: resolve the tag, find its row, pick the
// class, set scheme and flags, then apply the settings. The object is the class's shared instance,
// so the user must call Release on it when done, as Run does.
ISecureObject* SecureContentEngine::CreateSecureObject(SecureProperty& settings,
                                                       const uint8_t* content, uint32_t length,
                                                       bool protect) {
  // When protecting, the input is plain data with no header to read a tag from, so the caller has
  // to name the tag.
  if (protect && settings.m_tag == kTagFromContent) return nullptr;
  int32_t version = 0;
  uint32_t tag = 0;
  if (ReadVersionSignature(settings, content, length, &version, &tag) != kSuccess) return nullptr;
  const TagRow* row = FindTag(tag);
  if (row == nullptr) return nullptr;
  // Base64 has no key, scheme or flags, so the object is returned before any of them is set and
  // the settings are not applied.
  if (row->family == Family::kBase64) return RFC1113Encode::GetInstance();

  // Provider 1 selects the toolkit's AES-256 classes, 2 and 3 the CNG ones, and other values the
  // plain AES classes. The RSA family ignores this choice.
  bool toolkit256 = settings.m_provider == 1;
  bool cng = settings.m_provider == 2 || settings.m_provider == 3;
  CipherObject* object = nullptr;
  bool plain_rsa_aes = false;
  switch (row->family) {
    case Family::kRsa:
      object = RSAEncryption::GetInstance();
      break;
    case Family::kAes:
      object = toolkit256 ? static_cast<CipherObject*>(AES256Encryption::GetInstance())
               : cng      ? static_cast<CipherObject*>(AES256CNGEncryption::GetInstance())
                          : static_cast<CipherObject*>(AESEncryption::GetInstance());
      break;
    // Only kRsaAes gets here, as kBase64 has already returned.
    default:
      plain_rsa_aes = !toolkit256 && !cng;
      object = toolkit256 ? static_cast<CipherObject*>(RSAAES256Encryption::GetInstance())
               : cng      ? static_cast<CipherObject*>(RSAAES256CNGEncryption::GetInstance())
                          : static_cast<CipherObject*>(RSAAESEncryption::GetInstance());
      break;
  }
  if (object == nullptr) return nullptr;
  if (row->scheme != nullptr) {
    // The table holds the unprotecting scheme, so protecting swaps it: a TkInfoRsaPkcs1Public row
    // signs with TkInfoRsaPkcs1Private.
    object->SetAlgorithm(kSetRsaScheme, protect ? ProtectingScheme(row->scheme) : row->scheme);
  }
  // Product metadata has a fixed IV, which replaces one given by the caller. This must come before
  // ApplyProperty, which hands the settings over and then wipes them. The 24-byte key length is
  // forced only for the plain class; the 256-bit variants keep the caller's setting.
  if (tag == kTagProductMetadata) {
    settings.SetProperty(kSetIv, kMetadataIv, sizeof kMetadataIv);
    if (plain_rsa_aes) settings.m_keyLength = 24;
  }
  object->SetValue(kSetModeFlags, row->flags);
  ApplyProperty(object, settings);
  return object;
}

// Hands over the settings that are present and then wipes them, so a settings object serves one
// call and must be filled again for the next.
void SecureContentEngine::ApplyProperty(ISecureObject* object, SecureProperty& settings) {
  object->SetValue(kSetTagVersion, settings.m_tag, settings.m_version);
  // Both CNG providers use the same classes, so the object is told which of the two was asked for.
  if (settings.m_provider == 2 || settings.m_provider == 3) {
    object->SetValue(kSetCipherAlgorithm, static_cast<uint32_t>(settings.m_provider));
  }
  // True for lengths other than 0 and 16, for which the object keeps its own value: 16 masks to 0,
  // while 24 leaves 8 and 32 leaves 32, so both are sent.
  if ((settings.m_keyLength & ~uint32_t{0x10}) != 0) {
    object->SetValue(kSetKeyLength, settings.m_keyLength);
  }
  // A block is handed on with its own length, so a short one is never read past its end.
  auto size = [](const std::vector<uint8_t>& block) { return static_cast<uint32_t>(block.size()); };
  if (Present(settings.m_iv)) object->SetBuffer(kSetIv, settings.m_iv.data(), size(settings.m_iv));
  if (Present(settings.m_key)) {
    object->SetBuffer(kSetKey, settings.m_key.data(), size(settings.m_key));
  }
  // The first share decides for all three. The property numbers of the shares must be consecutive,
  // as they are counted up from kSetPrivateShare1.
  if (Present(settings.m_privateShares[0])) {
    for (uint32_t i = 0; i < 3; ++i) {
      object->SetBuffer(kSetPrivateShare1 + i, settings.m_privateShares[i].data(),
                        size(settings.m_privateShares[i]));
    }
    object->SetValue(kSetModulusBits, settings.m_modulusBits);
  }
  if (Present(settings.m_publicShares[0])) {
    for (uint32_t i = 0; i < 3; ++i) {
      object->SetBuffer(kSetPublicShare1 + i, settings.m_publicShares[i].data(),
                        size(settings.m_publicShares[i]));
    }
    // Private shares, public shares and key text all take their size from the one m_modulusBits,
    // so keys given together must have the same modulus size.
    object->SetValue(kSetModulusBits, settings.m_modulusBits);
  }
  if (Present(settings.m_keyText)) {
    object->SetBuffer(kSetKeyText, settings.m_keyText.data(), size(settings.m_keyText));
    object->SetValue(kSetModulusBits, settings.m_modulusBits);
  }
  settings.Wipe();
}

// The common path of Protect and Unprotect: create and configure the object, run it once, release
// it. Standard exceptions are turned into a status here, so callers need to check only the
// returned code.
int32_t SecureContentEngine::Run(bool protect, SecureProperty& settings, const uint8_t* content,
                                 uint32_t length, uint8_t** result, uint32_t* resultLength,
                                 const char* keyFileName) {
  try {
    // Read now because CreateSecureObject wipes the settings once they are applied.
    uint32_t modulus_bits = settings.m_modulusBits;
    ISecureObject* object = CreateSecureObject(settings, content, length, protect);
    if (object == nullptr) return kNoObject;
    // ApplyProperty passes the modulus size only along with shares or key text. A key that comes
    // from a file has neither, so the size is set here; 0 leaves the object's own value.
    if (keyFileName != nullptr && keyFileName[0] != '\0' && modulus_bits != 0) {
      object->SetValue(kSetModulusBits, modulus_bits);
    }
    int32_t status = protect
                         ? object->Protect(content, length, result, resultLength, keyFileName)
                         : object->Unprotect(content, length, result, resultLength, keyFileName);
    // Runs on failure as well as success, since the shared instance must not carry its key into
    // the next call.
    object->Release();
    return status;
  } catch (const std::exception&) {
    return kNoMemory;  // what the standard library throws here is running out of memory
  }
}

int32_t SecureContentEngine::Unprotect(SecureProperty& settings, const uint8_t* content,
                                       uint32_t length, uint8_t** result, uint32_t* resultLength,
                                       const char* keyFileName) {
  return Run(false, settings, content, length, result, resultLength, keyFileName);
}

int32_t SecureContentEngine::Protect(SecureProperty& settings, const uint8_t* data, uint32_t length,
                                     uint8_t** result, uint32_t* resultLength,
                                     const char* keyFileName) {
  return Run(true, settings, data, length, result, resultLength, keyFileName);
}

// Unprotects and then copies the result to add the ending zero: 5 bytes of result need a block of
// 6. No length is returned, so a zero byte inside the content ends the text early for string
// functions.
int32_t SecureContentEngine::UnprotectToText(SecureProperty& settings, const uint8_t* content,
                                             uint32_t length, char** text,
                                             const char* keyFileName) {
  uint8_t* result = nullptr;
  uint32_t result_length = 0;
  int32_t status = Unprotect(settings, content, length, &result, &result_length, keyFileName);
  // A result is handed out only on success, so there is nothing to free here, and *text is left
  // untouched.
  if (status != kSuccess) return status;
  auto* copy = static_cast<char*>(TkMalloc(result_length + 1));
  if (copy != nullptr) {
    TkMemCopy(copy, result, result_length);
    copy[result_length] = '\0';
    *text = copy;
  }
  // The unprotected bytes are freed whether or not the copy got its memory; on success the caller
  // owns only the copy.
  TkFree(result);  // wiped on release
  return copy != nullptr ? kSuccess : kNoMemory;
}

}  // namespace SCE

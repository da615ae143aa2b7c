// The toolkit's adapters: an algorithm object set up once with the key and the chooser of its
// direction, then one update over the whole input and the final, into an output sized for the
// algorithm. RSA encryption with padding takes its random bytes from a generator of its own.
#include "crypto/content/encrypt_adapters.h"

#include <new>

#include "crypto/content/cng_adapters.h"
#include "crypto/content/content_status.h"
#include "crypto/content/key.h"
#include "crypto/content/randgen.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Runs RSA, AES, RC4 and RC5 through the toolkit and chooses between toolkit and CNG adapters.
// MakeEncryptor and MakeDecryptor both go through Make, which picks the adapter by provider. A
// ToolkitCipher is set up in its constructor; Process calls Run, which sizes the output, feeds the
// whole input and finishes, and then releases the output to the caller. The key, the parameter and
// the input are held as plain pointers, so they must outlive the adapter's use of them.
bool IsRsa(TkAlgInfoType a) {
  return a == TkInfoRsaOaepPublic || a == TkInfoRsaOaepPrivate || a == TkInfoRsaPkcs1Private ||
         a == TkInfoRsaPkcs1Public || a == TkInfoRsaPublic || a == TkInfoRsaPrivate ||
         a == TkInfoRsaOaepBer;
}

// PKCS #1 padding made with the public key contains random bytes, but removing it needs none,
// hence the test of the direction. With the private key the padding is fixed, so that type is not
// listed.
bool NeedsRandom(TkAlgInfoType a, bool encrypt) {
  return a == TkInfoRsaOaepPublic || a == TkInfoRsaOaepPrivate || a == TkInfoRsaPublic ||
         a == TkInfoRsaPrivate || (encrypt && a == TkInfoRsaPkcs1Public);
}

}  // namespace

Buffer* ISCEAESEncryptDecrypt::ProcessBuffer(Buffer* input) {
  SetInput(input);
  return Process();
}

ToolkitCipher::ToolkitCipher(Buffer* input, Key* key, TkAlgInfoType algorithm,
                             const void* parameter, bool encrypt)
    : m_encrypt(encrypt),
      m_algorithm(algorithm),
      m_parameter(parameter),
      m_key(key),
      m_input(input) {
  Init();
}

ToolkitCipher::~ToolkitCipher() { TkDestroyAlgObject(&m_object); }

// The same code whatever failed, and also after a success, so it is worth asking only when Process
// gave null.
int32_t ToolkitCipher::GetStatus() const { return SCE::kAdapterFailed; }

bool ToolkitCipher::Init() {
  m_ready = 0;
  if (m_key == nullptr || m_key->GetKeyObject() == nullptr) return false;
  m_needsRandom = NeedsRandom(m_algorithm, m_encrypt) ? 1 : 0;
  if (TkCreateAlgObject(&m_object) != kTkOk) return false;
  // The order matters: the algorithm must be set on the object before the key and the chooser can
  // be bound to it.
  if (TkSetAlgInfo(m_object, m_algorithm, m_parameter) != kTkOk) return false;
  TkStatus status = m_encrypt
                        ? TkEncryptInit(m_object, m_key->GetKeyObject(), TkEncryptChooser, nullptr)
                        : TkDecryptInit(m_object, m_key->GetKeyObject(), TkDecryptChooser, nullptr);
  m_ready = status == kTkOk ? 1 : 0;
  return m_ready != 0;
}

TkAlgObject* ToolkitCipher::GetRandomObject() {
  // Made on first need and kept for later runs, so ciphers that need no random bytes never create
  // one.
  if (m_generator == nullptr) m_generator.reset(new (std::nothrow) randgen);
  return m_generator != nullptr && m_generator->IsReady() ? m_generator->GetRandomObject()
                                                          : nullptr;
}

bool ToolkitCipher::Run() {
  m_ready = 0;
  // Dropping the old output first means that Process returns null after a failed run, not an
  // earlier result.
  m_output.reset();
  if (m_input == nullptr || m_input->GetData() == nullptr || m_input->GetLength() == 0)
    return false;
  uint64_t in = m_input->GetLength();
  // Worked out in 64 bits so that the sums can't wrap: decrypting 3,000,000,000 bytes asks for
  // 6,000,000,000, which the check against UINT32_MAX then refuses.
  uint64_t capacity = 0;
  if (!m_encrypt) {
    capacity = 2 * in;
  } else if (IsRsa(m_algorithm)) {
    capacity = m_key->GetLength();
  } else if (m_algorithm == TkInfoAesCbcPad || m_algorithm == TkInfoAes256CbcPad) {
    // More than padding needs: 100 bytes pad to 112 and get room for 132.
    capacity = in + 32;
  } else if (m_algorithm == TkInfoRc5Cbc || m_algorithm == TkInfoRc5CbcPad) {
    capacity = in + 16;
  } else if (m_algorithm == TkInfoRc4) {
    capacity = in;
  }
  // Lifts small results to the key's length: 5 bytes under RC4 with a key length of 16 get 16. An
  // algorithm not listed above also ends up here, with its 0 replaced.
  if (m_encrypt && capacity < m_key->GetLength()) capacity = m_key->GetLength();
  if (capacity == 0 || capacity > UINT32_MAX) return false;
  TkAlgObject* random = m_needsRandom ? GetRandomObject() : nullptr;
  auto output = std::unique_ptr<Buffer>(new (std::nothrow) Buffer(static_cast<uint32_t>(capacity)));
  if (output == nullptr || output->GetData() == nullptr) return false;
  uint32_t first = 0, last = 0;
  uint32_t room = output->GetCapacity();
  uint8_t* out = output->GetData();
  TkStatus status = m_encrypt ? TkEncryptUpdate(m_object, out, &first, room, m_input->GetData(),
                                                m_input->GetLength(), random, nullptr)
                              : TkDecryptUpdate(m_object, out, &first, room, m_input->GetData(),
                                                m_input->GetLength(), random, nullptr);
  if (status == kTkOk) {
    // The final call writes behind the bytes of the update, so it gets only the room that is left.
    status = m_encrypt
                 ? TkEncryptFinal(m_object, out + first, &last, room - first, random, nullptr)
                 : TkDecryptFinal(m_object, out + first, &last, room - first, random, nullptr);
  }
  // An empty result counts as a failure, so cipher text that decrypts to nothing gives no buffer
  // here, unlike in the CNG CBC adapter.
  if (status != kTkOk || first + last == 0) return false;
  output->SetLength(first + last);
  m_output = std::move(output);
  m_ready = 1;
  return true;
}

Buffer* ToolkitCipher::Process() {
  Run();
  return m_output.release();
}

// Asks for readiness first, so nothing is fed to an object whose set-up failed.
Buffer* Decrypt::Process() {
  if (!IsReady()) return nullptr;
  return ToolkitCipher::Process();
}

namespace {

// The toolkit adapters take the Key object and the cipher type; the CNG ones take the raw key
// bytes and the mode and ignore the cipher. A status of kSuccess says only that an adapter exists:
// a failed set-up shows later, when Process returns null.
std::unique_ptr<ISCEAESEncryptDecrypt> Make(bool encrypt, Buffer* input, Key* sessionKey,
                                            const Buffer* sessionKeyBytes, const uint8_t* iv,
                                            uint32_t provider, uint32_t cngMode,
                                            TkAlgInfoType cipher, int32_t* status) {
  *status = SCE::kSuccess;
  std::unique_ptr<ISCEAESEncryptDecrypt> made;
  if (provider == kProviderToolkit) {
    if (encrypt) {
      made.reset(new (std::nothrow) Encrypt(input, sessionKey, cipher, iv));
    } else {
      made.reset(new (std::nothrow) Decrypt(input, sessionKey, cipher, iv));
    }
  } else if (provider == kProviderCng && (cngMode == kCngModeCbc || cngMode == kCngModeGcm)) {
    made = encrypt ? MakeCngEncryptor(input, sessionKeyBytes, iv, cngMode)
                   : MakeCngDecryptor(input, sessionKeyBytes, iv, cngMode);
  } else {
    *status = SCE::kNoProvider;
    return nullptr;
  }
  if (made == nullptr) *status = SCE::kNoMemory;
  return made;
}

}  // namespace

std::unique_ptr<ISCEAESEncryptDecrypt> MakeEncryptor(Buffer* input, Key* sessionKey,
                                                     const Buffer* sessionKeyBytes,
                                                     const uint8_t* iv, uint32_t provider,
                                                     uint32_t cngMode, TkAlgInfoType cipher,
                                                     int32_t* status) {
  return Make(true, input, sessionKey, sessionKeyBytes, iv, provider, cngMode, cipher, status);
}

std::unique_ptr<ISCEAESEncryptDecrypt> MakeDecryptor(Buffer* input, Key* sessionKey,
                                                     const Buffer* sessionKeyBytes,
                                                     const uint8_t* iv, uint32_t provider,
                                                     uint32_t cngMode, TkAlgInfoType cipher,
                                                     int32_t* status) {
  return Make(false, input, sessionKey, sessionKeyBytes, iv, provider, cngMode, cipher, status);
}

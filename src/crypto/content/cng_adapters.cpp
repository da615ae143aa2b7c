// CNG adapters. Set-up opens the AES provider, reads the key object's and the block's length,
// sets the chaining mode and makes the key from exactly 32 key bytes; each run is allowed by a
// successful set-up or run before it, so a failed adapter does nothing more. Buffers CNG
// writes into are copies, wiped when they go.
#include "crypto/content/cng_adapters.h"

#include <exception>
#include <new>

#include "crypto/content/content_status.h"
#include "crypto/toolkit/memory.h"

namespace {

// Encrypts and decrypts whole buffers with AES-256 through CNG, in CBC or GCM mode. The two
// factories at the end choose the adapter; its constructor stores the borrowed input, key and IV
// and calls Init, and Process then calls Run and gives the result away. Both CBC directions share
// CbcRun, while GCM has a run for each direction because its content also carries the tag and the
// nonce. Failures, standard exceptions included, end as a code in m_status and are not thrown to
// the caller.
constexpr uint32_t kTagLength = 16;
constexpr uint32_t kNonceLength = 12;

// A working copy that is wiped when it goes.
struct WorkBlock {
  std::vector<uint8_t> bytes;
  explicit WorkBlock(size_t n) : bytes(n) {}
  WorkBlock(const uint8_t* data, size_t n) : bytes(data, data + n) {}
  // Being in the destructor, the wipe also covers early returns and exceptions in the runs.
  ~WorkBlock() { TkWipe(bytes.data(), bytes.size()); }
  WorkBlock(const WorkBlock&) = delete;
  WorkBlock& operator=(const WorkBlock&) = delete;
  UCHAR* data() { return bytes.data(); }
  // The blocks here are built from 32-bit lengths, so the cast drops nothing.
  ULONG size() const { return static_cast<ULONG>(bytes.size()); }
};

// GCM's padding information with the 12-byte nonce and the 16-byte tag, no other data.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO AuthInfo(WorkBlock& nonce, WorkBlock& tag) {
  // The structure only points into the two blocks, so both must outlive each CNG call that takes
  // it. Encryption writes the tag through pbTag; decryption reads the expected tag from there.
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = nonce.data();
  info.cbNonce = kNonceLength;
  info.pbTag = tag.data();
  info.cbTag = kTagLength;
  return info;
}

std::unique_ptr<Buffer> BufferOf(const uint8_t* bytes, uint32_t length) {
  auto out = std::unique_ptr<Buffer>(new (std::nothrow) Buffer(bytes, length));
  // The nothrow new covers only the object itself; a Buffer without storage shows as null data.
  // Null data is accepted at length 0, which CBC decryption of a single block of pure padding can
  // produce.
  if (out == nullptr || (length != 0 && out->GetData() == nullptr)) return nullptr;
  return out;
}

}  // namespace

// The status starts as a failure and success never changes it, so it has a meaning only after a
// set-up or run has failed.
CNGBase::CNGBase(const Buffer* keyBytes, const uint8_t* iv)
    : m_keyBytes(keyBytes), m_iv(iv), m_status(SCE::kAdapterFailed) {}

CNGBase::~CNGBase() {
  // The key goes first: it depends on the open provider and lives inside m_keyObject, which may be
  // wiped only once the handle is gone.
  if (m_key != nullptr) BCryptDestroyKey(m_key);
  if (m_algorithm != nullptr) BCryptCloseAlgorithmProvider(m_algorithm, 0);
  TkWipe(m_keyObject.data(), m_keyObject.size());
}

// Called from the bodies of the derived constructors, not from CNGBase's, because GetChainingMode
// is pure virtual here and its override is in place only by then. Those constructors ignore the
// result; m_ready and m_status carry it to the run.
bool CNGBase::Init() {
  m_ready = 0;
  try {
    if (!NT_SUCCESS(BCryptOpenAlgorithmProvider(&m_algorithm, GetAlgorithmId(), nullptr, 0))) {
      // Keeps the destructor from closing a provider that was never opened.
      m_algorithm = nullptr;
      m_status = SCE::kCngOpenFailed;
      return false;
    }
    ULONG objectLength = 0, written = 0;
    if (!NT_SUCCESS(BCryptGetProperty(m_algorithm, BCRYPT_OBJECT_LENGTH,
                                      reinterpret_cast<UCHAR*>(&objectLength), sizeof objectLength,
                                      &written, 0))) {
      m_status = SCE::kCngObjectLengthFailed;
      return false;
    }
    // CNG builds the key inside this block, so it must not be resized or freed while m_key exists.
    m_keyObject.assign(objectLength, 0);
    if (!NT_SUCCESS(BCryptGetProperty(m_algorithm, BCRYPT_BLOCK_LENGTH,
                                      reinterpret_cast<UCHAR*>(&m_blockLength),
                                      sizeof m_blockLength, &written, 0))) {
      m_status = SCE::kCngBlockLengthFailed;
      return false;
    }
    // CbcRun copies m_blockLength bytes from the IV, which has only 16; a longer block would read
    // past its end. AES reports 16.
    if (m_blockLength > 16) {
      m_status = SCE::kCngBlockTooLong;
      return false;
    }
    const WCHAR* mode = GetChainingMode();
    ULONG characters = 0;
    while (mode[characters] != 0) ++characters;
    // The mode must be on the provider before the key is generated, because a key takes over the
    // provider's mode when it is made.
    if (!NT_SUCCESS(BCryptSetProperty(m_algorithm, BCRYPT_CHAINING_MODE,
                                      reinterpret_cast<UCHAR*>(const_cast<WCHAR*>(mode)),
                                      characters * 2, 0))) {
      m_status = SCE::kCngChainingModeFailed;
      return false;
    }
    // Exactly the key length: a shorter key is refused rather than read past its end.
    if (m_keyBytes == nullptr || m_keyBytes->GetData() == nullptr ||
        m_keyBytes->GetLength() != GetKeyLength() ||
        !NT_SUCCESS(BCryptGenerateSymmetricKey(m_algorithm, &m_key, m_keyObject.data(),
                                               objectLength, m_keyBytes->GetData(), GetKeyLength(),
                                               0))) {
      m_key = nullptr;
      m_status = SCE::kCngKeyFailed;
      return false;
    }
  } catch (const std::exception&) {
    // The allocation of the key object block can throw. Handles opened before that are closed by
    // the destructor.
    m_status = SCE::kCngSetupException;
    return false;
  }
  m_ready = 1;
  return true;
}

// The caller owns the returned buffer, and GetOutputLength gives 0 from then on. Run's result is
// dropped: after a failure with no earlier output waiting, the caller gets null and finds the
// reason in GetStatus.
Buffer* SCECNGAdapter::Process() {
  Run();
  return m_output.release();
}

namespace {

// The CBC run of either direction: a size query, then the call into a block of that size.
bool CbcRun(bool encrypt, uint8_t& ready, int32_t& status, Buffer* input, const uint8_t* iv,
            ULONG blockLength, BCRYPT_KEY_HANDLE key, std::unique_ptr<Buffer>& output) {
  if (!ready) return false;
  // Cleared before the work and set again only at the end, so a run that stops on the way bars
  // later ones.
  ready = 0;
  auto call = encrypt ? BCryptEncrypt : BCryptDecrypt;
  try {
    if (input == nullptr || input->GetData() == nullptr || iv == nullptr) {
      status = encrypt ? SCE::kCngEncryptSizeFailed : SCE::kCngDecryptSizeFailed;
      return false;
    }
    // CNG leaves the IV block holding the last cipher block, so it works on a copy.
    WorkBlock vector(iv, blockLength);
    WorkBlock in(input->GetData(), input->GetLength());
    ULONG size = 0;
    // Without an output block the call only reports the size needed. Encrypting 20 bytes asks for
    // 32, and so does encrypting 16, since padding then adds a full block.
    if (!NT_SUCCESS(call(key, in.data(), in.size(), nullptr, vector.data(), vector.size(), nullptr,
                         0, &size, BCRYPT_BLOCK_PADDING))) {
      status = encrypt ? SCE::kCngEncryptSizeFailed : SCE::kCngDecryptSizeFailed;
      return false;
    }
    WorkBlock out(size);
    ULONG written = 0;
    if (!NT_SUCCESS(call(key, in.data(), in.size(), nullptr, vector.data(), vector.size(),
                         out.data(), out.size(), &written, BCRYPT_BLOCK_PADDING))) {
      status = encrypt ? SCE::kEncryptFailed : SCE::kDecryptFailed;
      return false;
    }
    // The length is what was written, not what the query asked for: 32 cipher bytes may ask for 32
    // and yield 20 once the padding is removed.
    output = BufferOf(out.data(), written);
    if (output == nullptr) {
      status = SCE::kNoMemory;
      return false;
    }
  } catch (const std::exception&) {
    status = encrypt ? SCE::kCngEncryptException : SCE::kCngDecryptException;
    return false;
  }
  ready = 1;
  return true;
}

}  // namespace

CNGCBCEncrypt::CNGCBCEncrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv)
    : CNGBase(keyBytes, iv) {
  m_input = input;
  Init();
}

bool CNGCBCEncrypt::Run() {
  return CbcRun(true, m_ready, m_status, m_input, m_iv, m_blockLength, m_key, m_output);
}

CNGCBCDecrypt::CNGCBCDecrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv)
    : CNGBase(keyBytes, iv) {
  m_input = input;
  Init();
}

bool CNGCBCDecrypt::Run() {
  return CbcRun(false, m_ready, m_status, m_input, m_iv, m_blockLength, m_key, m_output);
}

// The IV is handed to the base like in the CBC classes, but the GCM runs don't read it; the nonce
// takes its place.
CNGGCMEncrypt::CNGGCMEncrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv)
    : CNGBase(keyBytes, iv) {
  m_input = input;
  Init();
}

bool CNGGCMEncrypt::MakeNonce(uint8_t* nonce) {
  // The null algorithm handle is valid only together with the flag for the system's preferred
  // generator.
  return NT_SUCCESS(BCryptGenRandom(nullptr, nonce, kNonceLength, BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool CNGGCMEncrypt::Run() {
  if (!m_ready) return false;
  m_ready = 0;
  try {
    // An empty plain text would give content too short to be read back.
    if (m_input == nullptr || m_input->GetData() == nullptr || m_input->GetLength() == 0) {
      m_status = SCE::kEncryptFailed;
      return false;
    }
    // Each run draws a new nonce, because using one twice under the same key breaks GCM's secrecy
    // and its tag.
    WorkBlock nonce(kNonceLength);
    if (!MakeNonce(nonce.data())) {
      m_status = SCE::kNoKeyMaterial;
      return false;
    }
    WorkBlock in(m_input->GetData(), m_input->GetLength());
    WorkBlock tag(kTagLength);
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = AuthInfo(nonce, tag);
    ULONG size = 0;
    if (!NT_SUCCESS(
            BCryptEncrypt(m_key, in.data(), in.size(), &info, nullptr, 0, nullptr, 0, &size, 0))) {
      m_status = SCE::kCngEncryptSizeFailed;
      return false;
    }
    // GCM adds no padding, so 100 bytes of plain text make 128: the tag at 0, the nonce at 16 and
    // the cipher text from 28.
    WorkBlock out(kTagLength + kNonceLength + size);
    ULONG written = 0;
    if (!NT_SUCCESS(BCryptEncrypt(m_key, in.data(), in.size(), &info, nullptr, 0,
                                  out.data() + kTagLength + kNonceLength, size, &written, 0))) {
      m_status = SCE::kEncryptFailed;
      return false;
    }
    // The tag can be copied only now, as the encrypting call above is what fills it.
    TkMemCopy(out.data(), tag.data(), kTagLength);
    TkMemCopy(out.data() + kTagLength, nonce.data(), kNonceLength);
    m_output = BufferOf(out.data(), kTagLength + kNonceLength + written);
    if (m_output == nullptr) {
      m_status = SCE::kNoMemory;
      return false;
    }
  } catch (const std::exception&) {
    m_status = SCE::kCngEncryptException;
    return false;
  }
  m_ready = 1;
  return true;
}

CNGGCMDecrypt::CNGGCMDecrypt(Buffer* input, const Buffer* keyBytes, const uint8_t* iv)
    : CNGBase(keyBytes, iv) {
  m_input = input;
  Init();
}

bool CNGGCMDecrypt::Run() {
  // A missing input returns before the flag is cleared and leaves the status alone, so the adapter
  // can still run after SetInput.
  if (!m_ready || m_input == nullptr) return false;
  m_ready = 0;
  try {
    // Checked before the subtraction below, which would otherwise wrap. 28 bytes are refused; 29
    // leave one byte of cipher text.
    if (m_input->GetData() == nullptr || m_input->GetLength() <= kTagLength + kNonceLength) {
      m_status = SCE::kCngGcmIncomplete;
      return false;
    }
    const uint8_t* at = m_input->GetData();
    WorkBlock tag(at, kTagLength);
    WorkBlock nonce(at + kTagLength, kNonceLength);
    WorkBlock in(at + kTagLength + kNonceLength, m_input->GetLength() - kTagLength - kNonceLength);
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = AuthInfo(nonce, tag);
    ULONG size = 0;
    NTSTATUS status =
        BCryptDecrypt(m_key, in.data(), in.size(), &info, nullptr, 0, nullptr, 0, &size, 0);
    if (!NT_SUCCESS(status)) {
      m_status =
          status == STATUS_AUTH_TAG_MISMATCH ? SCE::kCngTagMismatch : SCE::kCngDecryptSizeFailed;
      return false;
    }
    WorkBlock out(size);
    ULONG written = 0;
    status = BCryptDecrypt(m_key, in.data(), in.size(), &info, nullptr, 0, out.data(), out.size(),
                           &written, 0);
    // On a tag mismatch nothing reaches m_output, and the work block is wiped on return. The
    // separate code tells altered content or a wrong key from other failures.
    if (!NT_SUCCESS(status)) {
      m_status = status == STATUS_AUTH_TAG_MISMATCH ? SCE::kCngTagMismatch : SCE::kDecryptFailed;
      return false;
    }
    m_output = BufferOf(out.data(), written);
    if (m_output == nullptr) {
      m_status = SCE::kNoMemory;
      return false;
    }
  } catch (const std::exception&) {
    m_status = SCE::kCngDecryptException;
    return false;
  }
  m_ready = 1;
  return true;
}

// Null means only that the allocation failed. An adapter whose set-up failed is still returned,
// and its run then gives no output.
std::unique_ptr<ISCEAESEncryptDecrypt> MakeCngEncryptor(Buffer* input, const Buffer* keyBytes,
                                                        const uint8_t* iv, uint32_t cngMode) {
  if (cngMode == kCngModeGcm) {
    return std::unique_ptr<ISCEAESEncryptDecrypt>(new (std::nothrow)
                                                      CNGGCMEncrypt(input, keyBytes, iv));
  }
  return std::unique_ptr<ISCEAESEncryptDecrypt>(new (std::nothrow)
                                                    CNGCBCEncrypt(input, keyBytes, iv));
}

std::unique_ptr<ISCEAESEncryptDecrypt> MakeCngDecryptor(Buffer* input, const Buffer* keyBytes,
                                                        const uint8_t* iv, uint32_t cngMode) {
  // Any mode other than GCM falls through to CBC, so the caller must have checked the mode, as
  // Make in encrypt_adapters.cpp does.
  if (cngMode == kCngModeGcm) {
    return std::unique_ptr<ISCEAESEncryptDecrypt>(new (std::nothrow)
                                                      CNGGCMDecrypt(input, keyBytes, iv));
  }
  return std::unique_ptr<ISCEAESEncryptDecrypt>(new (std::nothrow)
                                                    CNGCBCDecrypt(input, keyBytes, iv));
}

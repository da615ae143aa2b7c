// Memory running out at every allocation of the toolkit's main operations: each run answers
// 518 at the step that could not get its memory, leaks nothing (the sanitizer's leak check
// would say so) and leaves its objects destroyable; the run after the last allocation works.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cipher_test_support.h"
#include "crypto/toolkit/aux_info.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/rsa_key_info.h"
#include "crypto/toolkit/saved_state.h"
#include "crypto/toolkit/toolkit.h"
#include "toy_random.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::KeyObject;

// The first failing status of a run, or 0.
using Run = std::function<TkStatus()>;

// Returns from the enclosing function or lambda, which must therefore return TkStatus. The early
// return runs the destructors of the objects made so far, and this is how half-built objects get
// destroyed. The do-while makes the macro one statement, and the call is evaluated once.
#define TK_STEP(call)                             \
  do {                                            \
    TkStatus step_status = (call);                \
    if (step_status != kTkOk) return step_status; \
  } while (0)

// Fails the first, second, ... allocation of the run until a run gets through.
void FailEachAllocation(const char* name, const Run& run) {
  SCOPED_TRACE(name);
  uint32_t n = 1;
  // A run with three allocations fails at n = 1, 2 and 3 and gets through at n = 4, which ends the
  // loop. This works only if the run can be repeated and allocates in the same order each time.
  for (; n < 2000; ++n) {
    TkTestFailAllocation(n);
    TkStatus status = run();
    // The flag tells whether the n-th allocation was reached at all. It is read before the reset,
    // and the reset comes before anything else so that later work is not hit.
    bool failed = TkTestAllocationFailed();
    TkTestFailAllocation(0);
    if (!failed) {
      EXPECT_EQ(status, kTkOk) << "after the last allocation";
      break;
    }
    // A kTkOk here would mean that an operation swallowed the failure.
    EXPECT_EQ(status, kTkNoMemory) << "allocation " << n;
  }
  // n is still 1 when the very first run met no failure, which means there was nothing to test.
  // Reaching 2000 means that no run ever got through.
  EXPECT_GT(n, 1u) << "the run allocated nothing";
  EXPECT_LT(n, 2000u);
}

TkStatus Digest(TkAlgInfoType type) {
  AlgObject object;
  // A constructor cannot return a status, so created() hands over the one from creating the
  // object, and a failure there counts like one in a later step.
  TK_STEP(object.created());
  TK_STEP(TkSetAlgInfo(object.get(), type, nullptr));
  TK_STEP(TkDigestInit(object.get(), nullptr, TkDigestChooser, nullptr));
  // 100 bytes exceed the 64-byte block of all three digests, so one block is processed and 36
  // bytes are left for the final call.
  const uint8_t data[100] = {};
  TK_STEP(TkDigestUpdate(object.get(), data, sizeof data, nullptr));
  // Sized for SHA-256, the longest of the three digests; MD5 needs 16 bytes and SHA-1 20.
  uint8_t out[32];
  uint32_t written = 0;
  return TkDigestFinal(object.get(), out, &written, sizeof out, nullptr);
}

TEST(OutOfMemoryTest, Digests) {
  FailEachAllocation("MD5", [] { return Digest(TkInfoMd5); });
  FailEachAllocation("SHA-1", [] { return Digest(TkInfoSha1); });
  FailEachAllocation("SHA-256", [] { return Digest(TkInfoSha256); });
}

TEST(OutOfMemoryTest, Base64BothWays) {
  FailEachAllocation("base64", [] {
    AlgObject object;
    TK_STEP(object.created());
    TK_STEP(TkSetAlgInfo(object.get(), TkInfoBase64, nullptr));
    TK_STEP(TkEncodeInit(object.get()));
    // Without the terminating zero the text has 19 bytes, six groups of three and one byte over,
    // so the final call has a partial group to finish.
    const uint8_t text[] = "any carnal pleasure";
    uint8_t out[64];
    uint32_t written = 0;
    TK_STEP(TkEncodeUpdate(object.get(), out, &written, sizeof out, text, sizeof text - 1));
    TK_STEP(TkEncodeFinal(object.get(), out, &written, sizeof out));
    // The same object turns from encoding to decoding with a new Init and no second TkSetAlgInfo.
    TK_STEP(TkDecodeInit(object.get()));
    const uint8_t encoded[] = "YW55IGNhcm5hbCBwbGVhc3VyZQ==";
    TK_STEP(TkDecodeUpdate(object.get(), out, &written, sizeof out, encoded, sizeof encoded - 1));
    return TkDecodeFinal(object.get(), out, &written, sizeof out);
  });
}

TEST(OutOfMemoryTest, RsaKeysFromAndToBer) {
  Bytes pkcs8 = crypto_test::ReadFile(crypto_test::DataPath("rsa1024_3prime_pkcs8.der"));
  Bytes spki = crypto_test::ReadFile(crypto_test::DataPath("rsa1024_spki.der"));
  // The files are read once, outside the runs; a missing file stops the test here instead of
  // showing up as a wrong status.
  ASSERT_FALSE(pkcs8.empty());
  ASSERT_FALSE(spki.empty());
  FailEachAllocation("private key", [&] {
    KeyObject key;
    TK_STEP(key.created());
    TkItem item{pkcs8.data(), static_cast<uint32_t>(pkcs8.size())};
    TK_STEP(TkSetKeyInfo(key.get(), TkKeyInfoRsaPrivateBer, &item));
    void* value = nullptr;
    TK_STEP(TkGetKeyInfo(key.get(), &value, &TkKeyInfoRsaPublic));
    // Both BER forms encoded again from the components.
    for (TkKeyInfoType type : {TkKeyInfoRsaPrivateBer, TkKeyInfoRsaPublicBer}) {
      // Calling the type stores the address of its record, and TkGetKeyInfo is then asked for the
      // form that this record describes.
      const void* record = nullptr;
      type(&record);
      TK_STEP(TkGetKeyInfo(key.get(), &value, static_cast<const TkKeyInfoRecord*>(record)));
    }
    return kTkOk;
  });
  FailEachAllocation("public key", [&] {
    KeyObject key;
    TK_STEP(key.created());
    TkItem item{spki.data(), static_cast<uint32_t>(spki.size())};
    return TkSetKeyInfo(key.get(), TkKeyInfoRsaPublicBer, &item);
  });
}

// A whole message each way; the key as a byte string.
TkStatus CipherBothWays(TkAlgInfoType type, const void* parameters, const Bytes& key_bytes) {
  const Bytes plain(48, 0x33);  // whole blocks, for the ciphers without padding
  // Carries the cipher text from the first pass to the second. Low allocation numbers therefore
  // fail in encryption, and decryption is reached only once encryption has got through.
  Bytes cipher;
  for (int pass = 0; pass < 2; ++pass) {
    // Both objects belong to one pass, so the encrypting pair is destroyed before the decrypting
    // pair is made.
    AlgObject object;
    KeyObject key;
    TK_STEP(object.created());
    TK_STEP(key.created());
    Bytes copy = key_bytes;
    TkItem item{copy.data(), static_cast<uint32_t>(copy.size())};
    TK_STEP(TkSetKeyInfo(key.get(), TkKeyInfoItem, &item));
    TK_STEP(TkSetAlgInfo(object.get(), type, parameters));
    bool encrypt = pass == 0;
    TK_STEP(encrypt ? TkEncryptInit(object.get(), key.get(), TkEncryptChooser, nullptr)
                    : TkDecryptInit(object.get(), key.get(), TkDecryptChooser, nullptr));
    const Bytes& in = encrypt ? plain : cipher;
    // The 48 bytes grow to at most 64, with a full block of AES padding, so the buffer never
    // causes a failure of its own.
    uint8_t out[128];
    uint32_t written = 0, more = 0;
    auto update = encrypt ? TkEncryptUpdate : TkDecryptUpdate;
    auto final = encrypt ? TkEncryptFinal : TkDecryptFinal;
    TK_STEP(update(object.get(), out, &written, sizeof out, in.data(),
                   static_cast<uint32_t>(in.size()), nullptr, nullptr));
    // The final call continues behind what the update wrote and is offered just the room that is
    // left.
    TK_STEP(final(object.get(), out + written, &more, sizeof out - written, nullptr, nullptr));
    if (encrypt) cipher.assign(out, out + written + more);
  }
  return kTkOk;
}

TEST(OutOfMemoryTest, EveryCipher) {
  const uint8_t iv[16] = {1, 2, 3};
  const TkRc2Params rc2{64, iv};
  const TkRc5Params rc5{16, 12, 32, iv};
  struct Case {
    const char* name;
    TkAlgInfoType type;
    // What this points to depends on the type: the bare vector for AES and triple DES, a parameter
    // structure for RC2 and RC5, null for RC4. The compiler cannot check the pairing, so a new row
    // must get it right.
    const void* parameters;
    size_t keyLength;
  };
  const Case kCases[] = {
      {"AES-CBC padded", TkInfoAesCbcPad, iv, 16},
      {"AES-256-CBC padded", TkInfoAes256CbcPad, iv, 32},
      {"AES-CBC", TkInfoAesCbc, iv, 24},
      {"triple DES", TkInfoDes3Cbc, iv, 24},
      {"RC2", TkInfoRc2Cbc, &rc2, 16},
      {"RC4", TkInfoRc4, nullptr, 16},
      {"RC5", TkInfoRc5Cbc, &rc5, 16},
      {"RC5 padded", TkInfoRc5CbcPad, &rc5, 16},
  };
  for (const Case& c : kCases) {
    FailEachAllocation(
        c.name, [&] { return CipherBothWays(c.type, c.parameters, Bytes(c.keyLength, 0x5C)); });
  }
}

// A new vector makes the object store its parameters again at the next Init.
TEST(OutOfMemoryTest, ReplacedVectors) {
  const uint8_t iv[16] = {1, 2, 3};
  const uint8_t other[16] = {4, 5, 6};
  const TkRc5Params rc5{16, 12, 32, iv};
  struct Case {
    const char* name;
    TkAlgInfoType type;
    const void* parameters;
    // The vector's size must match the cipher's block: 16 bytes for AES, 8 for triple DES and RC5.
    TkAlgInfoType aux;
    size_t keyLength;
  };
  const Case kCases[] = {{"AES", TkInfoAesCbcPad, iv, TkAuxInfoIv16, 16},
                         {"triple DES", TkInfoDes3Cbc, iv, TkAuxInfoIv8, 24},
                         {"RC5 padded", TkInfoRc5CbcPad, &rc5, TkAuxInfoIv8, 16}};
  for (const Case& c : kCases) {
    Bytes key_bytes(c.keyLength, 0x11);
    // The object is made with plenty of memory; the failures hit the second Init only.
    AlgObject object;
    KeyObject key;
    TkItem item{key_bytes.data(), static_cast<uint32_t>(key_bytes.size())};
    ASSERT_EQ(TkSetKeyInfo(key.get(), TkKeyInfoItem, &item), kTkOk);
    ASSERT_EQ(TkSetAlgInfo(object.get(), c.type, c.parameters), kTkOk);
    ASSERT_EQ(TkEncryptInit(object.get(), key.get(), TkEncryptChooser, nullptr), kTkOk);
    // Set once, outside the runs, so the new vector has to survive each failed Init until one
    // succeeds.
    ASSERT_EQ(TkSetAlgInfo(object.get(), c.aux, other), kTkOk);
    // Unlike the other tests, the runs share one object, which must stay usable after a failed
    // Init. The last run succeeds and leaves it ready for the update below.
    FailEachAllocation(
        c.name, [&] { return TkEncryptInit(object.get(), key.get(), TkEncryptChooser, nullptr); });
    // The replaced vector is in force: the same as a fresh object made with it.
    const TkRc5Params rc5_other{16, 12, 32, other};
    // RC5 takes its vector inside a parameter structure, while the others take the vector itself.
    const void* fresh = c.type == TkInfoRc5CbcPad ? static_cast<const void*>(&rc5_other) : other;
    const Bytes plain(16, 0x77);
    Bytes expected =
        crypto_test::RunCipher(c.type, fresh, key_bytes, crypto_test::Direction::kEncrypt, plain);
    uint8_t buffer[64];
    uint32_t written = 0;
    ASSERT_EQ(TkEncryptUpdate(object.get(), buffer, &written, sizeof buffer, plain.data(), 16,
                              nullptr, nullptr),
              kTkOk);
    ASSERT_EQ(written, 16u);
    // Only the first 16 bytes are compared, because RunCipher also finishes the message: with
    // padding, expected has 32 bytes for AES and 24 for RC5.
    EXPECT_EQ(Bytes(buffer, buffer + written), Bytes(expected.begin(), expected.begin() + 16));
  }
}

TEST(OutOfMemoryTest, SecretSplitAndJoin) {
  FailEachAllocation("split and join", [] {
    // The generator is made inside the run, so its own allocations are failed as well.
    toy_random::Generator random(5);
    TK_STEP(random.status());
    AlgObject split, join;
    TK_STEP(split.created());
    TK_STEP(join.created());
    uint32_t n = 3;
    TK_STEP(TkSetAlgInfo(split.get(), TkInfoSecretSplit, &n));
    TK_STEP(TkSetAlgInfo(join.get(), TkInfoSecretSplit, &n));
    TK_STEP(TkEncryptInit(split.get(), nullptr, nullptr, nullptr));
    TK_STEP(TkDecryptInit(join.get(), nullptr, nullptr, nullptr));
    const uint8_t secret[20] = {9};
    // A share is one byte longer than the 20-byte secret.
    uint8_t share[21];
    uint32_t written = 0;
    // The whole secret is passed again for each of the three shares, and each share goes straight
    // to the joining object. That one delivers nothing until its final call, hence the null output
    // with size 0.
    for (uint32_t i = 0; i < n; ++i) {
      TK_STEP(TkEncryptUpdate(split.get(), share, &written, sizeof share, secret, 20, random.get(),
                              nullptr));
      TK_STEP(TkDecryptUpdate(join.get(), nullptr, &written, 0, share, 21, nullptr, nullptr));
    }
    TK_STEP(TkEncryptFinal(split.get(), nullptr, &written, 0, random.get(), nullptr));
    uint8_t out[20];
    return TkDecryptFinal(join.get(), out, &written, sizeof out, nullptr, nullptr);
  });
}

TEST(OutOfMemoryTest, SavedStates) {
  FailEachAllocation("SHA-256", [] {
    AlgObject first, second;
    TK_STEP(first.created());
    TK_STEP(second.created());
    TK_STEP(TkSetAlgInfo(first.get(), TkInfoSha256, nullptr));
    TK_STEP(TkDigestInit(first.get(), nullptr, TkDigestChooser, nullptr));
    TkItem state{};
    TK_STEP(TkSaveSha256State(first.get(), &state));
    // The second object never had TkSetAlgInfo or an Init; the restore alone sets it up from the
    // state. The first object lives until the lambda returns, so the state is used while its
    // source still exists.
    return TkRestoreSha256State(second.get(), nullptr, &state, TkDigestChooser);
  });
  FailEachAllocation("RC4", [] {
    crypto_test::Cipher cipher(TkInfoRc4, nullptr, Bytes(8, 1), crypto_test::Direction::kEncrypt);
    // The helper creates, keys and initialises the cipher in its constructor, so a failure in
    // there surfaces through status().
    TK_STEP(cipher.status());
    AlgObject restored;
    TK_STEP(restored.created());
    TkItem state{};
    TK_STEP(TkSaveRc4State(cipher.get(), &state));
    return TkRestoreRc4State(restored.get(), nullptr, &state, TkEncryptChooser);
  });
}

}  // namespace

// The content engine end to end: every tag's layout protected and unprotected on the toolkit
// and on CNG and across them, damaged content refused with nothing handed out, the tag read
// from the content, the settings record's life, and the product metadata format against
// content made independently with OpenSSL.
#include "crypto/content/secure_content_engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hostenv/folders.h"

#include "content_test_support.h"
#include "crypto/content/secure_object.h"
#include "support/host_fixture.h"

namespace {

using content_test::Bytes;
using content_test::Outcome;
using content_test::RunEngine;
using content_test::ToBytes;
using content_test::ToText;

enum class Family { kRsa, kAes, kRsaAes, kBase64 };

struct Layout {
  uint32_t tag;
  Family family;
  bool text;
  bool checked;  // a digest, an RSA block or GCM's tag catches a changed byte
};

const Layout kLayouts[] = {
    {0xCABEEF01, Family::kRsa, true, true},     {0xCABEEF02, Family::kRsa, true, true},
    {0xCABEEF03, Family::kRsa, true, true},     {0xCABEEF04, Family::kRsa, true, true},
    {0xCABEEF05, Family::kRsa, true, true},     {0xCABEEF20, Family::kAes, true, true},
    {0xCABEEF21, Family::kAes, true, true},     {0xCABEEF22, Family::kAes, true, true},
    {0xCABEEF23, Family::kAes, true, true},     {0xCABEEF40, Family::kRsaAes, true, true},
    {0xCACAFE02, Family::kBase64, true, false}, {0xCACAFE40, Family::kAes, false, false},
    {0xCACAFE60, Family::kRsa, false, true},    {0xCACAFE80, Family::kRsaAes, true, true},
};

const char kIv[] = "\x21iv-of-the-test!";
const char kKey[] = "\x42key material of the test";
const char kOtherKey[] = "\x43other key material";

std::string Hex(uint32_t tag) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", tag);
  return text;
}

class SecureContentEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Host::SetSettingsDir(dir_.File("settings")); }

  // A settings record for the layout: both key halves as shares, and for the symmetric
  // layouts an IV and key material.
  static void Fill(SCE::SecureProperty& settings, const Layout& layout, int32_t provider,
                   const char* key = kKey) {
    content_test::SetKeyShares(settings, content_test::Key());
    settings.SetProvider(provider);
    if (layout.family == Family::kAes || layout.family == Family::kRsaAes) {
      settings.SetProperty(SCE::kSetIv, reinterpret_cast<const uint8_t*>(kIv), 16);
      settings.SetProperty(SCE::kSetKey, reinterpret_cast<const uint8_t*>(key),
                           static_cast<uint32_t>(std::strlen(key)));
    }
  }

  static Outcome Protect(const Layout& layout, int32_t provider, const Bytes& data) {
    SCE::SecureProperty settings(layout.tag, 3);
    Fill(settings, layout, provider);
    return RunEngine(true, settings, data);
  }

  static Outcome Unprotect(uint32_t tag, const Layout& layout, int32_t provider,
                           const Bytes& content, const char* key = kKey) {
    SCE::SecureProperty settings(tag, 3);
    Fill(settings, layout, provider, key);
    return RunEngine(false, settings, content);
  }

  LxTest::TempDir dir_;
};

const Bytes kData = ToBytes("Lorvanix product data: editions, channels and countries.");

TEST_F(SecureContentEngineTest, EveryLayoutRoundTripsOnEachBackEnd) {
  for (const Layout& layout : kLayouts) {
    // The RSA and base64 classes have no symmetric back end to choose.
    std::vector<int32_t> providers = {-1};
    if (layout.family == Family::kAes || layout.family == Family::kRsaAes) {
      providers = {-1, 1, 2, 3};
    }
    for (int32_t provider : providers) {
      SCOPED_TRACE(Hex(layout.tag) + " provider " + std::to_string(provider));
      Outcome protect = Protect(layout, provider, kData);
      ASSERT_EQ(protect.status, SCE::kSuccess);
      ASSERT_TRUE(protect.handedOut);
      EXPECT_NE(protect.bytes, kData);
      Outcome back = Unprotect(layout.tag, layout, provider, protect.bytes);
      ASSERT_EQ(back.status, SCE::kSuccess);
      EXPECT_EQ(ToText(back.bytes), ToText(kData));
      if (layout.text) {
        for (uint8_t c : protect.bytes)
          EXPECT_TRUE(std::isalnum(c) || c == '+' || c == '/' || c == '=');
      }
    }
  }
}

// The toolkit's AES-256 (provider 1) and CNG's AES-256-CBC (provider 2) write one layout:
// each reads what the other wrote.
TEST_F(SecureContentEngineTest, ToolkitAndCngReadEachOthersContent) {
  for (const Layout& layout : kLayouts) {
    if (layout.family != Family::kAes && layout.family != Family::kRsaAes) continue;
    for (auto [by, reader] : {std::pair{1, 2}, std::pair{2, 1}}) {
      SCOPED_TRACE(Hex(layout.tag) + " made by " + std::to_string(by));
      Outcome protect = Protect(layout, by, kData);
      ASSERT_EQ(protect.status, SCE::kSuccess);
      Outcome back = Unprotect(layout.tag, layout, reader, protect.bytes);
      ASSERT_EQ(back.status, SCE::kSuccess);
      EXPECT_EQ(back.bytes, kData);
    }
  }
}

TEST_F(SecureContentEngineTest, DamagedContentIsRefusedWithNothingHandedOut) {
  for (const Layout& layout : kLayouts) {
    if (!layout.checked) continue;
    for (int32_t provider : {-1, 3}) {
      if (provider == 3 && layout.family != Family::kAes) continue;
      SCOPED_TRACE(Hex(layout.tag) + " provider " + std::to_string(provider));
      Outcome protect = Protect(layout, provider, kData);
      ASSERT_EQ(protect.status, SCE::kSuccess);
      const Bytes& good = protect.bytes;

      std::vector<std::pair<std::string, Bytes>> damaged;
      for (size_t at : {good.size() / 3, good.size() / 2, good.size() - 5}) {
        Bytes changed = good;
        // Text stays text: a letter becomes another letter.
        changed[at] = layout.text ? (changed[at] == 'A' ? 'B' : 'A') : changed[at] ^ 0x01;
        damaged.push_back({"byte " + std::to_string(at) + " changed", changed});
      }
      damaged.push_back({"cut", Bytes(good.begin(), good.end() - 4)});
      damaged.push_back({"cut to its first part", Bytes(good.begin(), good.begin() + 20)});
      damaged.push_back({"empty", Bytes()});
      for (const auto& [what, content] : damaged) {
        SCOPED_TRACE(what);
        Outcome back = Unprotect(layout.tag, layout, provider, content);
        EXPECT_NE(back.status, SCE::kSuccess);
        EXPECT_FALSE(back.handedOut);
      }
      // Another key: other material, or for the RSA layouts another key pair.
      Outcome wrong_key;
      if (layout.family == Family::kAes) {
        wrong_key = Unprotect(layout.tag, layout, provider, good, kOtherKey);
      } else {
        SCE::SecureProperty settings(layout.tag, 3);
        Fill(settings, layout, provider);
        content_test::SetKeyShares(settings, content_test::Key(1032));
        wrong_key = RunEngine(false, settings, good);
      }
      EXPECT_NE(wrong_key.status, SCE::kSuccess);
      EXPECT_FALSE(wrong_key.handedOut);
    }
  }
}

TEST_F(SecureContentEngineTest, ATagReadFromTheContentOrGivenWrongly) {
  const Layout& aes = kLayouts[6];  // 0xCABEEF21: header, T(AES(D)), T(AES(data))
  Outcome protect = Protect(aes, -1, kData);
  ASSERT_EQ(protect.status, SCE::kSuccess);
  // Tag 1 reads the tag from the header.
  Outcome read = Unprotect(SCE::kTagFromContent, aes, -1, protect.bytes);
  EXPECT_EQ(read.status, SCE::kSuccess);
  EXPECT_EQ(read.bytes, kData);
  // Another tag with a header: the header does not carry it.
  Outcome wrong = Unprotect(0xCABEEF20, aes, -1, protect.bytes);
  EXPECT_EQ(wrong.status, SCE::kBadHeader);
  EXPECT_FALSE(wrong.handedOut);
  // A header of another version.
  SCE::SecureProperty other_version(0xCABEEF21, 4);
  Fill(other_version, aes, -1);
  EXPECT_EQ(RunEngine(false, other_version, protect.bytes).status, SCE::kBadHeader);
  // Tags outside the table have no object.
  for (uint32_t tag : {0xCABEEF06u, 0xCABEEF24u, 0xCACAFE03u, 0u}) {
    SCOPED_TRACE(Hex(tag));
    SCE::SecureProperty settings(tag, 3);
    EXPECT_EQ(RunEngine(false, settings, protect.bytes).status, SCE::kNoObject);
  }
  // Raw content: the tag comes from bytes 2 to 5 of the header as it stands.
  const Layout& raw = kLayouts[12];  // 0xCACAFE60: RSA(data), no header
  Bytes header = {0x01, 0x00, 0x60, 0xFE, 0xCA, 0xCA, 0x00, 0x00};
  SCE::SecureProperty settings(SCE::kTagFromContent, 1);
  int32_t version = 0;
  uint32_t tag = 0;
  SCE::SecureContentEngine* engine = SCE::SecureContentEngine::GetInstance();
  EXPECT_EQ(engine->ReadVersionSignature(settings, header.data(), 8, &version, &tag),
            SCE::kSuccess);
  EXPECT_EQ(tag, raw.tag);
  EXPECT_EQ(version, 1);
  EXPECT_EQ(settings.m_tag, raw.tag);
  SCE::SecureProperty empty(SCE::kTagFromContent, 1);
  EXPECT_EQ(engine->ReadVersionSignature(empty, nullptr, 0, &version, &tag), SCE::kNoObject);
  SCE::SecureContentEngine::ReleaseInstance();
}

TEST_F(SecureContentEngineTest, TheSettingsRecordServesOneCall) {
  const Layout& aes = kLayouts[5];
  SCE::SecureProperty settings(aes.tag, 3);
  Fill(settings, aes, -1);
  ASSERT_EQ(RunEngine(true, settings, kData).status, SCE::kSuccess);
  EXPECT_TRUE(settings.m_iv.empty());
  EXPECT_TRUE(settings.m_key.empty());
  EXPECT_EQ(settings.m_publicShareLength, 0u);
  EXPECT_EQ(settings.m_provider, -1);
  // Neither a tag without object nor the base64 tag touches the record.
  for (uint32_t tag : {0xCABEEF06u, SCE::kTagBase64}) {
    SCE::SecureProperty kept(tag, 3);
    Fill(kept, aes, 2);
    RunEngine(false, kept, ToBytes("aGVsbG8="));
    EXPECT_EQ(kept.m_iv.size(), 16u);
    EXPECT_EQ(kept.m_provider, 2);
  }
}

TEST_F(SecureContentEngineTest, ContentThatCannotCarryItsKeyNeedsOne) {
  // The AES layouts carry neither key nor IV: protecting without them would make content no
  // one can read.
  for (uint32_t tag : {0xCABEEF20u, 0xCABEEF21u, 0xCACAFE40u}) {
    SCOPED_TRACE(Hex(tag));
    SCE::SecureProperty settings(tag, 3);
    Outcome out = RunEngine(true, settings, kData);
    EXPECT_EQ(out.status, SCE::kNoKeyMaterial);
    EXPECT_FALSE(out.handedOut);
  }
  // RSA+AES with digest and cipher carries a random key and IV in its RSA block.
  const Layout& rsa_aes = kLayouts[9];
  SCE::SecureProperty settings(rsa_aes.tag, 3);
  content_test::SetKeyShares(settings, content_test::Key());
  Outcome protect = RunEngine(true, settings, kData);
  ASSERT_EQ(protect.status, SCE::kSuccess);
  SCE::SecureProperty reader(rsa_aes.tag, 3);
  content_test::SetKeyShares(reader, content_test::Key());
  Outcome back = RunEngine(false, reader, protect.bytes);
  EXPECT_EQ(back.status, SCE::kSuccess);
  EXPECT_EQ(back.bytes, kData);
  // Without the RSA key nothing is made.
  SCE::SecureProperty keyless(rsa_aes.tag, 3);
  EXPECT_EQ(RunEngine(true, keyless, kData).status, SCE::kNoKeyMaterial);
}

TEST_F(SecureContentEngineTest, LargerKeysAndTheKeyFile) {
  // A 2048-bit key with its modulus bits given: 344 characters of RSA block.
  const Layout& rsa = kLayouts[3];  // 0xCABEEF04
  SCE::SecureProperty settings(rsa.tag, 3);
  content_test::SetKeyShares(settings, content_test::Key(2048));
  Outcome protect = RunEngine(true, settings, kData);
  ASSERT_EQ(protect.status, SCE::kSuccess);
  SCE::SecureProperty reader(rsa.tag, 3);
  content_test::SetKeyShares(reader, content_test::Key(2048));
  EXPECT_EQ(RunEngine(false, reader, protect.bytes).bytes, kData);
  // Without the modulus bits the blocks are taken as 128 bytes: no reading.
  SCE::SecureProperty short_reader(rsa.tag, 3);
  content_test::SetKeyShares(short_reader, content_test::Key(2048));
  short_reader.SetModulusBits(0);
  EXPECT_NE(RunEngine(false, short_reader, protect.bytes).status, SCE::kSuccess);

  // The key from a key file (PEM armour allowed), the shares then unused.
  std::string file = dir_.File("public.key");
  std::ofstream(file) << "-----BEGIN PUBLIC KEY-----\n"
                      << content_test::Key(2048).pair.publicKey << "\n-----END PUBLIC KEY-----\n";
  SCE::SecureProperty by_file(rsa.tag, 3);
  by_file.SetModulusBits(2048);
  Outcome read = RunEngine(false, by_file, protect.bytes, file.c_str());
  EXPECT_EQ(read.status, SCE::kSuccess);
  EXPECT_EQ(read.bytes, kData);
  SCE::SecureProperty missing(rsa.tag, 3);
  missing.SetModulusBits(2048);
  EXPECT_EQ(RunEngine(false, missing, protect.bytes, dir_.File("none.key").c_str()).status,
            SCE::kNoKeyMaterial);
  // The data must fit one RSA block: 117 bytes with a 1024-bit key and PKCS #1, 86 with OAEP.
  for (auto [tag, limit] : {std::pair{0xCABEEF05u, 117u}, std::pair{0xCACAFE60u, 86u}}) {
    SCOPED_TRACE(Hex(tag));
    for (uint32_t n : {limit, limit + 1}) {
      SCE::SecureProperty block(tag, 3);
      content_test::SetKeyShares(block, content_test::Key());
      EXPECT_EQ(RunEngine(true, block, Bytes(n, 'x')).status,
                n == limit ? SCE::kSuccess : SCE::kTooLong);
    }
  }
}

// The product metadata format, made by the tooling with OpenSSL alone, read with the public
// key's shares as the product information reader reads it.
TEST_F(SecureContentEngineTest, ProductMetadataContentMadeElsewhereIsRead) {
  const content_test::TestKey& key = content_test::Key();
  std::string content, error;
  std::string plain = "[[Format Info]]FormatVersion=1|";
  ASSERT_TRUE(ProductKey::Protect(plain, key.pair.privateKey, &content, &error)) << error;
  auto read = [&](const std::string& text) {
    SCE::SecureProperty settings(SCE::kTagProductMetadata, 1);
    for (uint32_t i = 0; i < 3; ++i) {
      settings.SetProperty(3 + i, key.publicShares[i].data(),
                           static_cast<uint32_t>(key.publicShares[i].size()));
    }
    char* out = nullptr;
    int32_t status = SCE::SecureContentEngine::GetInstance()->UnprotectToText(
        settings, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
        &out, nullptr);
    SCE::SecureContentEngine::ReleaseInstance();
    std::string result = out != nullptr ? out : "";
    TkFree(out);
    EXPECT_EQ(status == SCE::kSuccess, out != nullptr);
    return std::make_pair(status, result);
  };
  EXPECT_EQ(read(content), std::make_pair(SCE::kSuccess, plain));
  EXPECT_EQ(read(content.substr(0, 172)).first, SCE::kTooShort);
  std::string changed = content;
  changed[200] = changed[200] == 'A' ? 'B' : 'A';
  EXPECT_NE(read(changed).first, SCE::kSuccess);
  // The engine makes the same format with the private key, and reads it back.
  SCE::SecureProperty settings(SCE::kTagProductMetadata, 1);
  content_test::SetKeyShares(settings, key);
  Outcome made = RunEngine(true, settings, ToBytes(plain));
  ASSERT_EQ(made.status, SCE::kSuccess);
  EXPECT_EQ(read(ToText(made.bytes)), std::make_pair(SCE::kSuccess, plain));
}

}  // namespace

namespace {

// Memory that runs out at any allocation of the toolkit's fails the call with a status and
// hands nothing out; the sweep ends at the first allocation the call no longer reaches.
TEST_F(SecureContentEngineTest, RunningOutOfMemoryFailsCleanly) {
  for (const Layout& layout : kLayouts) {
    int32_t provider = layout.family == Family::kAes ? 3 : -1;
    SCOPED_TRACE(Hex(layout.tag));
    Outcome good = Protect(layout, provider, kData);
    ASSERT_EQ(good.status, SCE::kSuccess);
    for (bool protect : {true, false}) {
      for (uint32_t n = 1;; ++n) {
        SCE::SecureProperty settings(layout.tag, 3);
        Fill(settings, layout, provider);
        TkTestFailAllocation(n);
        Outcome out = RunEngine(protect, settings, protect ? kData : good.bytes);
        bool failed = TkTestAllocationFailed();
        TkTestFailAllocation(0);
        if (!failed) {
          EXPECT_EQ(out.status, SCE::kSuccess);
          break;
        }
        if (out.status == SCE::kSuccess) {
          // A failure the call could go around: the result is still right.
          Outcome back = protect ? Unprotect(layout.tag, layout, provider, out.bytes) : out;
          EXPECT_EQ(back.bytes, kData) << "allocation " << n;
        } else {
          EXPECT_FALSE(out.handedOut) << "allocation " << n;
        }
      }
    }
  }
}

}  // namespace

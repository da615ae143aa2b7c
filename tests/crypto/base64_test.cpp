// The base64 codec through the encoder entry points: RFC 4648's vectors, streaming in pieces,
// white space, padding rules and the output-capacity contract.
#include <gtest/gtest.h>

#include <string>

#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::AlgObject;

// One algorithm object serves the whole test. Encode and Decode each begin with their own Init, so
// they can be called repeatedly and in turn on the same object.
class Base64Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TkSetAlgInfo(object_.get(), TkInfoBase64, nullptr), kTkOk); }

  // Feeds the text in pieces and joins what each Update and the Final write. The length is
  // overwritten by every call, so the output is appended after each one. An empty text makes no
  // Update, just Init and Final.
  std::string Encode(const std::string& text, size_t piece = std::string::npos) {
    EXPECT_EQ(TkEncodeInit(object_.get()), kTkOk);
    std::string out;
    uint8_t buffer[512];
    uint32_t length = 0;
    // The default is one step longer than the text, so a single Update takes all of it.
    if (piece == std::string::npos) piece = text.size() + 1;
    for (size_t pos = 0; pos < text.size(); pos += piece) {
      std::string part = text.substr(pos, piece);
      EXPECT_EQ(TkEncodeUpdate(object_.get(), buffer, &length, sizeof buffer,
                               reinterpret_cast<const uint8_t*>(part.data()),
                               static_cast<uint32_t>(part.size())),
                kTkOk);
      out.append(reinterpret_cast<char*>(buffer), length);
    }
    EXPECT_EQ(TkEncodeFinal(object_.get(), buffer, &length, sizeof buffer), kTkOk);
    out.append(reinterpret_cast<char*>(buffer), length);
    return out;
  }

  // Decodes the text; the status of the first failing step, or of Final.
  TkStatus Decode(const std::string& text, std::string* out) {
    TkStatus status = TkDecodeInit(object_.get());
    if (status != kTkOk) return status;
    uint8_t buffer[512];
    uint32_t length = 0;
    status = TkDecodeUpdate(object_.get(), buffer, &length, sizeof buffer,
                            reinterpret_cast<const uint8_t*>(text.data()),
                            static_cast<uint32_t>(text.size()));
    if (status != kTkOk) return status;
    // Assigns rather than appends, so a string used for an earlier call starts afresh. If Update
    // fails the string is untouched; if Final fails it holds what Update wrote, without the last
    // group.
    out->assign(reinterpret_cast<char*>(buffer), length);
    status = TkDecodeFinal(object_.get(), buffer, &length, sizeof buffer);
    if (status == kTkOk) out->append(reinterpret_cast<char*>(buffer), length);
    return status;
  }

  AlgObject object_;
};

struct Rfc4648Case {
  const char* plain;
  const char* encoded;
};

// The lengths run from 0 to 6 and so meet each remainder of a three-byte group twice: one byte
// left over gives two "=", two bytes give one, none gives no padding.
const Rfc4648Case kRfc4648[] = {{"", ""},
                                {"f", "Zg=="},
                                {"fo", "Zm8="},
                                {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="},
                                {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}};

TEST_F(Base64Test, EncodesRfc4648Vectors) {
  for (const Rfc4648Case& c : kRfc4648) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(Encode(c.plain), c.encoded);
    // Pieces of 1 to 4 bytes are shorter than, equal to and longer than a group, so bytes must be
    // carried from one Update to the next.
    for (size_t piece = 1; piece <= 4; ++piece) EXPECT_EQ(Encode(c.plain, piece), c.encoded);
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  std::string encoded = Encode(all);
  // 256 bytes are 85 full groups and one byte, so 86 groups of four symbols: 344. The first 252
  // bytes fill 336 symbols, and the tail checked below encodes FC FD FE FF.
  EXPECT_EQ(encoded.size(), 344u);
  EXPECT_EQ(encoded.substr(0, 8), "AAECAwQF");
  EXPECT_EQ(encoded.substr(336), "/P3+/w==");
}

TEST_F(Base64Test, DecodesRfc4648VectorsWithWhiteSpaceAnywhere) {
  for (const Rfc4648Case& c : kRfc4648) {
    SCOPED_TRACE(c.encoded);
    std::string out;
    ASSERT_EQ(Decode(c.encoded, &out), kTkOk);
    EXPECT_EQ(out, c.plain);
    std::string spaced;
    // Four white-space characters go before every symbol, the "=" signs included, and a line feed
    // follows the last one.
    for (char ch : std::string(c.encoded)) spaced += std::string(" \r\n\t") + ch;
    ASSERT_EQ(Decode(spaced + "\n", &out), kTkOk);
    EXPECT_EQ(out, c.plain);
  }
}

TEST_F(Base64Test, UpdatesHoldTheLastGroupForFinal) {
  uint8_t buffer[16];
  // A value no call here would produce, so reading 0 afterwards shows that the call wrote the
  // length.
  uint32_t length = 99;
  ASSERT_EQ(TkEncodeInit(object_.get()), kTkOk);
  const uint8_t one = 'x';
  EXPECT_EQ(TkEncodeUpdate(object_.get(), buffer, &length, sizeof buffer, &one, 1), kTkOk);
  EXPECT_EQ(length, 0u);

  ASSERT_EQ(TkDecodeInit(object_.get()), kTkOk);
  // One complete group, and still nothing comes out of Update: the decoder cannot yet know whether
  // it is the last group, the only one that may hold padding.
  const std::string group = "Zm9v";
  length = 99;
  EXPECT_EQ(TkDecodeUpdate(object_.get(), buffer, &length, sizeof buffer,
                           reinterpret_cast<const uint8_t*>(group.data()), 4),
            kTkOk);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(TkDecodeFinal(object_.get(), buffer, &length, sizeof buffer), kTkOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "foo");
}

TEST_F(Base64Test, RefusesMalformedText) {
  // The decoded text is compared only where kTkOk is expected; in the other rows it is a filler.
  struct Case {
    const char* text;
    TkStatus expected;
    const char* decoded;
  };
  const Case kCases[] = {
      {"Zg==Zm9v", kTkBadData, ""},  // "=" followed by more symbols
      {"Zm9vY", kTkBadLength, ""},   // five symbols
      {"Zm9", kTkBadLength, ""},     // three symbols
      {"Zm9v!A==", kTkBadData, ""},  // outside the alphabet
      {"Zm-v", kTkBadData, ""},      // the URL-safe alphabet is not ours
      {"Z===", kTkBadData, ""},      // "=" second in the last group
      {"====", kTkBadData, ""},      // "=" first
      {"Zg=A", kTkOk, "f"},          // a third "=" makes one byte whatever follows
      {"Zm8=", kTkOk, "fo"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string out;
    EXPECT_EQ(Decode(c.text, &out), c.expected);
    if (c.expected == kTkOk) {
      EXPECT_EQ(out, c.decoded);
    }
  }
}

TEST_F(Base64Test, OutputCapacityIsReportedAndRespected) {
  uint8_t buffer[8];
  uint32_t length = 0;
  const uint8_t three[3] = {1, 2, 3};
  ASSERT_EQ(TkEncodeInit(object_.get()), kTkOk);
  // Three bytes need four symbols and the capacity is three. The call reports the length needed
  // and takes no input, as the same bytes passed again give "AQID" exactly once.
  EXPECT_EQ(TkEncodeUpdate(object_.get(), buffer, &length, 3, three, 3), kTkBufferTooSmall);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(TkEncodeUpdate(object_.get(), buffer, &length, 4, three, 3), kTkOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "AQID");
  ASSERT_EQ(TkEncodeUpdate(object_.get(), buffer, &length, 4, three, 1), kTkOk);
  // The single byte held back is padded to a full group, so Final needs four symbols here too.
  EXPECT_EQ(TkEncodeFinal(object_.get(), buffer, &length, 3), kTkBufferTooSmall);
  EXPECT_EQ(length, 4u);

  // Decoding stops at the group that does not fit, holding five symbols. Calling on without a
  // new Init must not write past them: the held group goes out first.
  ASSERT_EQ(TkDecodeInit(object_.get()), kTkOk);
  const std::string text = "Zm9vYmFyYmF6";  // "foobarbaz"
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  // The fifth symbol proves that the first group is not the last, so its three bytes fall due, but
  // the capacity is two. Four held symbols and that fifth one make the five consumed.
  EXPECT_EQ(TkDecodeUpdate(object_.get(), buffer, &length, 2, in, 12), kTkBufferTooSmall);
  EXPECT_EQ(length, 3u);
  // Goes on after the five symbols already taken, with the seven left. Together they are three
  // groups: two come out as "foobar" and the third waits for Final.
  EXPECT_EQ(TkDecodeUpdate(object_.get(), buffer, &length, 8, in + 5, 7), kTkOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "foobar");
  EXPECT_EQ(TkDecodeFinal(object_.get(), buffer, &length, 2), kTkBufferTooSmall);
  EXPECT_EQ(length, 3u);
  // The failed Final kept its group, so the same call with enough room still delivers it.
  EXPECT_EQ(TkDecodeFinal(object_.get(), buffer, &length, 3), kTkOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "baz");
}

TEST_F(Base64Test, NeedsInitBeforeUse) {
  uint8_t buffer[8];
  uint32_t length = 0;
  const uint8_t byte = 1;
  // SetUp has set the algorithm but no Init has run, so both directions must refuse.
  EXPECT_EQ(TkEncodeUpdate(object_.get(), buffer, &length, 8, &byte, 1), kTkNotInitialised);
  EXPECT_EQ(TkDecodeFinal(object_.get(), buffer, &length, 8), kTkNotInitialised);
  EXPECT_EQ(TkDigestInit(object_.get(), nullptr, TkDigestChooser, nullptr), kTkWrongFamily);
}

}  // namespace

// The BER layer: headers, value codecs, the template decoder with its optional, repeated,
// explicit and indefinite-length elements, streaming input, and the backward-writing encoder.
#include "crypto/toolkit/ber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/toolkit/memory.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::Bytes;
using crypto_test::FromHex;
using crypto_test::ToHex;

// Closes the list of children under a constructed element. Templates that hold a single primitive
// element, such as kUnsigned, have no children and so go without it.
constexpr TkBerTemplate End() { return {kTkBerEnd, nullptr, nullptr, 0, nullptr}; }

uint32_t DecodeWith(const TkBerTemplate* tmpl, const Bytes& data, void** slots,
                    uint32_t* consumed = nullptr) {
  return TkBerDecodeTemplate(tmpl, 0, data.data(), static_cast<uint32_t>(data.size()), consumed,
                             slots);
}

// Encodes and answers the hex text, or "status N" for a failure.
std::string EncodeWith(const TkBerTemplate* tmpl, void** slots) {
  // A failed encoding returns before out is read or freed. On success the output belongs to the
  // caller, so it is freed once its hex text has been copied.
  TkItem out{};
  TkStatus status = TkBerEncodeTemplate(tmpl, 0, slots, &out);
  if (status != kTkOk) return "status " + std::to_string(status);
  std::string hex = ToHex(out.data, out.length);
  TkFree(out.data);
  return hex;
}

TEST(BerHeaderTest, ReadsTagsAndLengths) {
  struct Case {
    const char* hex;
    uint32_t code;
    // Identifier, length octets and contents together: 0481027f00 is 1 + 2 + 2 = 5 bytes.
    uint32_t total;
    // Identifier bytes beyond the first: 1f810100 has the tag number in 81 01, so 2, and its total
    // is 2 + 1 for identifier and 1 for the length.
    uint32_t extra_id_bytes;
  };
  // Running out of input and a bad form get different codes. The element with five length octets
  // announces just 1 byte and has it, yet it is malformed because of the number of octets.
  const Case kCases[] = {
      {"", kTkBerShort, 0, 0},
      {"04", kTkBerShort, 0, 0},
      {"0400", 0, 2, 0},
      {"04027f", kTkBerShort, 0, 0},
      {"0481027f00", 0, 5, 0},  // non-minimal lengths are accepted
      {"048400000001ff", 0, 7, 0},
      {"0484000001000000", kTkBerShort, 0, 0},  // announces 256 bytes
      {"0484ffffffff00", kTkBerShort, 0, 0},    // too long to add up without care
      {"048500000000010000", kTkBerMalformed, 0, 0},
      {"0480", kTkBerMalformed, 0, 0},  // indefinite length on a primitive element
      {"3080", 0, 0, 0},                // indefinite: total 0 until measured
      {"1f810100", 0, 4, 2},            // high tag number form
      {"1f81", kTkBerShort, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hex);
    Bytes data = FromHex(c.hex);
    // total starts at 99 so that the 0 expected for an indefinite length must really have been
    // written by the reader.
    uint32_t total = 99, identifier = 0, extra = 0;
    TkItem content{};
    EXPECT_EQ(TkBerReadTagLength(&total, &identifier, &extra, &content, data.data(),
                                 static_cast<uint32_t>(data.size())),
              c.code);
    // The outputs are compared for successful reads alone; nothing is expected of them after an
    // error.
    if (c.code == 0) {
      EXPECT_EQ(total, c.total);
      EXPECT_EQ(extra, c.extra_id_bytes);
    }
  }
}

TEST(BerHeaderTest, WriteHeaderPicksTheShortestLengthForm) {
  // The lengths sit on both sides of each change of form: 127 fits in one octet, 128 needs 81 80,
  // 65536 needs 83 01 00 00 and 1 << 24 needs 84 and four more.
  const uint32_t kLengths[] = {0, 127, 128, 255, 256, 65535, 65536, 1u << 24};
  const uint32_t kOctets[] = {1, 1, 2, 2, 3, 3, 4, 5};
  for (int i = 0; i < 8; ++i) {
    uint32_t total = 0;
    // With no output buffer and no contents the call just measures the header: for length 255 the
    // total is 1 identifier byte plus 2 length octets, without the 255.
    ASSERT_EQ(TkBerWriteHeader(nullptr, &total, 0, 0x04, nullptr, nullptr, kLengths[i]), 0u);
    EXPECT_EQ(total, 1 + kOctets[i]) << kLengths[i];
  }
  uint8_t out[8];
  uint32_t total = 0;
  const uint8_t contents[2] = {0xAB, 0xCD};
  // Header and contents need 2 + 2 = 4 bytes, so a capacity of 3 is refused and 8 is enough.
  EXPECT_EQ(TkBerWriteHeader(out, &total, 3, 0x04, nullptr, contents, 2), kTkBerOutputTooSmall);
  ASSERT_EQ(TkBerWriteHeader(out, &total, 8, 0x04, nullptr, contents, 2), 0u);
  EXPECT_EQ(ToHex(out, total), "0402abcd");
}

// An entry gives the identifier, the decode function, the encode function, the slot number and a
// name for error paths. These tests number value slots from 1 and leave slot 0 null.
const TkBerTemplate kUnsigned[] = {{0x02, TkBerGetUnsigned, TkBerPutUnsigned, 1, nullptr}};
const TkBerTemplate kUint16[] = {{0x02, TkBerGetUint16, TkBerPutUint16, 1, nullptr}};
const TkBerTemplate kBits[] = {{0x03, TkBerGetBitString, TkBerPutBitString, 1, nullptr}};

TEST(BerCodecTest, UnsignedIntegersStayPositiveAndMinimal) {
  struct Case {
    const char* value;
    const char* encoding;
  };
  // Leading zeros are dropped, then one is put back if the top bit is set: 80 becomes 00 80, while
  // 00007f shrinks to 7f. An empty value and 0000 both come out as the single byte 00.
  const Case kCases[] = {{"", "020100"},     {"80", "02020080"},   {"00007f", "02017f"},
                         {"0000", "020100"}, {"01ff", "020201ff"}, {"ff00", "020300ff00"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    Bytes value = FromHex(c.value);
    TkItem item{value.data(), static_cast<uint32_t>(value.size())};
    void* slots[2] = {nullptr, &item};
    EXPECT_EQ(EncodeWith(kUnsigned, slots), c.encoding);
  }
  TkItem decoded{};
  void* slots[2] = {nullptr, &decoded};
  EXPECT_EQ(DecodeWith(kUnsigned, FromHex("020180"), slots), kTkBadData);  // negative
  // An INTEGER must have at least one content byte, so a length of 0 is an error and does not mean
  // zero.
  EXPECT_EQ(DecodeWith(kUnsigned, FromHex("0200"), slots), kTkBadData);
  Bytes positive = FromHex("02020080");  // decoded items point into the input
  ASSERT_EQ(DecodeWith(kUnsigned, positive, slots), 0u);
  EXPECT_EQ(ToHex(decoded.data, decoded.length), "80");
  // Zero decodes to an empty item because its only byte counts as a leading zero. The encoder
  // turns an empty item back into 020100, so the two directions agree.
  ASSERT_EQ(DecodeWith(kUnsigned, FromHex("020100"), slots), 0u);
  EXPECT_EQ(decoded.length, 0u);
}

TEST(BerCodecTest, SixteenBitIntegers) {
  uint16_t value = 0;
  void* slots[2] = {nullptr, &value};
  // Three content bytes still fit 16 bits when the first is the sign zero: 00 01 00 is 256.
  ASSERT_EQ(DecodeWith(kUint16, FromHex("0203000100"), slots), 0u);
  EXPECT_EQ(value, 256);
  // 01 00 00 is 65536, one more than a uint16_t holds; ff in the next case is negative.
  EXPECT_EQ(DecodeWith(kUint16, FromHex("0203010000"), slots), kTkBadData);
  EXPECT_EQ(DecodeWith(kUint16, FromHex("0201ff"), slots), kTkBadData);
  // The values surround the points where the encoding grows: 0x7F takes one byte, 0x80 needs a
  // sign zero in front, and 0xFFFF takes three bytes for the same reason.
  const uint16_t kValues[] = {0, 1, 0x7F, 0x80, 0x100, 0xFFFF};
  const char* kEncodings[] = {"020100", "020101", "02017f", "02020080", "02020100", "020300ffff"};
  for (int i = 0; i < 6; ++i) {
    value = kValues[i];
    EXPECT_EQ(EncodeWith(kUint16, slots), kEncodings[i]) << kValues[i];
  }
}

TEST(BerCodecTest, BitStrings) {
  TkBerBits bits{};
  void* slots[2] = {nullptr, &bits};
  // The contents are just the count of unused bits, here 0. That is a valid empty string, reported
  // with a null pointer and not with one past the count.
  ASSERT_EQ(DecodeWith(kBits, FromHex("030100"), slots), 0u);
  EXPECT_EQ(bits.length, 0u);
  EXPECT_EQ(bits.bytes, nullptr);
  // Three ways to break the count octet: 8 is outside 0 to 7, 4 unused bits are claimed with no
  // byte to hold them, and in the last the count itself is absent.
  EXPECT_EQ(DecodeWith(kBits, FromHex("030208ff"), slots), kTkBadData);
  EXPECT_EQ(DecodeWith(kBits, FromHex("030104"), slots), kTkBadData);
  EXPECT_EQ(DecodeWith(kBits, FromHex("0300"), slots), kTkBadData);
  Bytes four_unused = FromHex("030304abc0");
  ASSERT_EQ(DecodeWith(kBits, four_unused, slots), 0u);
  EXPECT_EQ(bits.unused, 4u);
  // length counts whole bytes without the count octet, so abc0 with 4 unused bits is 2 bytes and
  // not 12 bits.
  EXPECT_EQ(ToHex(bits.bytes, bits.length), "abc0");

  uint8_t three[3] = {0x12, 0x34, 0x5F};
  bits = TkBerBits{three, 3, 4};
  // The encoder clears the unused bits: with 4 of them the last byte 5f is written as 50. With 0
  // unused it stays 5f.
  EXPECT_EQ(EncodeWith(kBits, slots), "030404123450");
  bits = TkBerBits{three, 3, 0};
  EXPECT_EQ(EncodeWith(kBits, slots), "03040012345f");
  // The encoder holds to the same range as the decoder and refuses a count of 8.
  bits = TkBerBits{three, 3, 8};
  EXPECT_EQ(EncodeWith(kBits, slots), "status 520");
}

// SEQUENCE { OID OPTIONAL [1], NULL [2] }, the NULL kept as its whole encoding.
const TkBerTemplate kOptionalOid[] = {
    {0x30, nullptr, nullptr, 0, nullptr},
    {0x06 | kTkBerOptional, TkBerGetRaw, TkBerPutItem, 1, nullptr},
    {0x05, nullptr, nullptr, 2, nullptr},
    End(),
};

TEST(BerDecoderTest, AbsentOptionalElementLeavesItsPlaceToTheNext) {
  // Both items start out null, so a slot the decoder never touches can be told from one it filled.
  TkItem oid{nullptr, 0}, null_element{nullptr, 0};
  void* slots[3] = {nullptr, &oid, &null_element};
  Bytes without_oid = FromHex("30020500");
  ASSERT_EQ(DecodeWith(kOptionalOid, without_oid, slots), 0u);
  EXPECT_EQ(oid.data, nullptr);
  // The NULL entry has a slot but no decode function, which stores the element with its header,
  // 0500. The OID goes through TkBerGetRaw and keeps its contents alone, 55.
  EXPECT_EQ(ToHex(null_element.data, null_element.length), "0500");
  Bytes with_oid = FromHex(
      "3005060155"
      "0500");
  ASSERT_EQ(DecodeWith(kOptionalOid, with_oid, slots), 0u);
  EXPECT_EQ(ToHex(oid.data, oid.length), "55");
}

TEST(BerDecoderTest, ContentsAndTemplateMustAgree) {
  TkItem oid{}, null_element{};
  void* slots[3] = {nullptr, &oid, &null_element};
  // The slots are shared between cases because just the returned code is compared.
  struct Case {
    const char* hex;
    uint32_t code;
  };
  const Case kCases[] = {
      {"300405000500", kTkBerLengthMismatch},  // contents longer than the children
      {"3000", kTkBerMissing},                 // required NULL absent
      {"30020400", kTkBerWrongTag},            // an OCTET STRING where the NULL belongs
      {"31020500", kTkBerWrongTag},            // a SET for the SEQUENCE
      {"3003050000", kTkBerLengthMismatch},    // the NULL with contents: its length disagrees
      {"30050500", kTkBerShort},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(DecodeWith(kOptionalOid, FromHex(c.hex), slots), c.code);
  }
}

TEST(BerDecoderTest, IndefiniteLengthDecodesLikeDefinite) {
  // The outer length 0x11 is 17: 11 bytes for the inner SEQUENCE with its header and 6 for the BIT
  // STRING.
  const std::string kDefinite =
      "3011"
      "300906052b0e03021a0500"
      "0304"
      "00abcdef";
  // Both SEQUENCEs are left open and closed by 0000. The inner one ends in 0500 0000, so the end
  // has to be found element by element: a search for the first two zero bytes would stop inside
  // the NULL.
  const std::string kIndefinite =
      "3080"
      "308006052b0e03021a05000000"
      "030400abcdef"
      "0000";
  std::string results[2];
  const std::string* inputs[2] = {&kDefinite, &kIndefinite};
  for (int i = 0; i < 2; ++i) {
    Bytes data = FromHex(*inputs[i]);
    TkItem input{data.data(), static_cast<uint32_t>(data.size())};
    TkItem algorithm{}, parameters{}, key_bits{};
    ASSERT_EQ(TkBerDecodeSubjectPublicKeyInfo(&algorithm, &parameters, &key_bits, &input), kTkOk)
        << i;
    // The items point into data, which dies at the end of this pass, so their contents are turned
    // into text here. The slashes keep the three fields apart.
    results[i] = ToHex(algorithm.data, algorithm.length) + "/" +
                 ToHex(parameters.data, parameters.length) + "/" +
                 ToHex(key_bits.data, key_bits.length);
  }
  // The key bits come without their count octet: 00abcdef yields abcdef. The parameters keep their
  // header, 0500.
  EXPECT_EQ(results[0], "2b0e03021a/0500/abcdef");
  EXPECT_EQ(results[1], results[0]);

  // A bit string with unused bits is no key.
  Bytes data = FromHex("3011300906052b0e03021a0500030401abcdee");
  TkItem input{data.data(), static_cast<uint32_t>(data.size())};
  TkItem algorithm{}, parameters{}, key_bits{};
  EXPECT_EQ(TkBerDecodeSubjectPublicKeyInfo(&algorithm, &parameters, &key_bits, &input),
            kTkBadData);
}

TEST(BerDecoderTest, DeeplyNestedIndefiniteDataIsRefused) {
  // 100000 SEQUENCE headers of indefinite length, one inside the other and none closed. Following
  // them by unbounded recursion could exhaust the stack.
  Bytes data;
  for (int i = 0; i < 100000; ++i) {
    data.push_back(0x30);
    data.push_back(0x80);
  }
  uint32_t total = 0;
  // The expected code is malformed, not short: the nesting is refused although the data also lacks
  // its end markers.
  EXPECT_EQ(TkBerIndefiniteLength(&total, data.data(), static_cast<uint32_t>(data.size())),
            kTkBerMalformed);
}

// A repeated element whose items a decode function collects.
uint32_t CollectItem(const TkBerElement* element, void* slot) {
  auto* items = static_cast<std::vector<std::string>*>(slot);
  // The hex text is a copy, so the collected items do not depend on the input buffer's lifetime.
  items->push_back(ToHex(element->content, element->contentLength));
  return 0;
}

// The repeated flag on the parent makes its one child stand for any number of items. The names in
// the last field go into the error path.
const TkBerTemplate kNamedList[] = {
    {0x30 | kTkBerRepeated, nullptr, nullptr, 0, "Keys"},
    {0x02, CollectItem, nullptr, 1, "Key"},
    End(),
};

TEST(BerDecoderTest, RepeatedElementsApplyTheirChildToEveryItem) {
  std::vector<std::string> items;
  void* slots[2] = {nullptr, &items};
  // The 9 content bytes are three INTEGERs of 3 bytes; CollectItem runs once for each, with the
  // vector from slot 1.
  ASSERT_EQ(DecodeWith(kNamedList, FromHex("3009020101020102020103"), slots), 0u);
  EXPECT_EQ(items, (std::vector<std::string>{"01", "02", "03"}));

  // The error path names the failing item.
  Bytes bad = FromHex("3009020101020102040103");
  char* path = nullptr;
  uint32_t consumed = 0;
  EXPECT_EQ(TkBerDecode(kNamedList, 0, bad.data(), static_cast<uint32_t>(bad.size()), nullptr,
                        &consumed, slots, &path),
            kTkBerWrongTag);
  ASSERT_NE(path, nullptr);
  // The index counts from 0: the third item has tag 04 instead of 02, so it is Keys[2]. The list's
  // name is used here, not the child's.
  EXPECT_STREQ(path, "Keys[2]");
  // The decoder allocates the path and the caller has to release it with TkFree.
  TkFree(path);
}

// Reads from a byte string in chunks of at most 1000 bytes.
struct MemoryReader {
  // Must stay the first member: the decoder hands back a pointer to it, which ReadChunk casts to
  // the whole MemoryReader.
  TkBerReader base;
  // Borrowed; the byte string has to outlive the reader.
  const Bytes* data;
  size_t pos;
};

uint32_t ReadChunk(TkBerReader* reader, uint8_t* destination, uint32_t* count, uint32_t room) {
  auto* r = reinterpret_cast<MemoryReader*>(reader);
  // The chunk is the least of the room offered, 1000 and what is left. At the end of the data it
  // is 0 bytes with a success code, which is how the decoder learns that the input has ended.
  size_t n = std::min<size_t>({room, 1000, r->data->size() - r->pos});
  std::memcpy(destination, r->data->data() + r->pos, n);
  r->pos += n;
  *count = static_cast<uint32_t>(n);
  return 0;
}

const TkBerReaderOps kMemoryReaderOps = {nullptr, ReadChunk};

const TkBerTemplate kWrappedOctets[] = {
    {0x30, nullptr, nullptr, 0, nullptr},
    {0x04, TkBerGetRaw, TkBerPutItem, 1, nullptr},
    End(),
};

TEST(BerDecoderTest, StreamedElementLargerThanTheBufferGrowsIt) {
  // 40000 bytes do not fit the 32000 the input buffer starts with, so the buffer has to grow in
  // the middle of an element.
  Bytes contents(40000);
  // The pattern repeats after 256 bytes, and 1000 is no multiple of that, so a chunk stored one
  // place too early or late would show in the comparison.
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>(i);
  TkItem item{contents.data(), static_cast<uint32_t>(contents.size())};
  void* slots[2] = {nullptr, &item};
  TkItem encoded{};
  ASSERT_EQ(TkBerEncodeTemplate(kWrappedOctets, 0, slots, &encoded), kTkOk);
  Bytes data(encoded.data, encoded.data + encoded.length);
  TkFree(encoded.data);
  // Each of the two headers takes 4 bytes, an identifier and 82 with two length octets: 40000 + 4
  // + 4.
  ASSERT_EQ(data.size(), 40008u);

  MemoryReader reader{{&kMemoryReaderOps}, &data, 0};
  TkBerInput input{};
  // With a reader set, the data pointer and length given to TkBerDecode are null and 0, and the
  // bytes come through ReadChunk.
  input.reader = &reader.base;
  TkItem decoded{};
  // The slot array still points at the item that was encoded; without this the decoder would
  // overwrite the expected value.
  slots[1] = &decoded;
  char* path = nullptr;
  uint32_t consumed = 0;
  ASSERT_EQ(TkBerDecode(kWrappedOctets, 0, nullptr, 0, &input, &consumed, slots, &path), 0u);
  EXPECT_EQ(consumed, 40008u);
  ASSERT_EQ(decoded.length, 40000u);
  // Compared before TkBerInputFree, because the decoded item points into the input's buffer.
  EXPECT_EQ(0, std::memcmp(decoded.data, contents.data(), 40000));
  TkBerInputFree(&input);
}

// A header may claim far more than the input holds: the buffer grows only with what arrives,
// and never past the caller's limit.
TEST(BerDecoderTest, StreamedLengthsGrowTheBufferOnlyAsBytesArrive) {
  static const TkBerTemplate kOctets[] = {{0x04, TkBerGetRaw, TkBerPutItem, 1, nullptr}};
  // The lengths are 0x9c44 = 40004 for the SEQUENCE and 0x9c40 = 40000 for the string, so the
  // resize to 40008 completes the element exactly.
  Bytes forty_thousand = FromHex(
      "30829c44"
      "04829c40");
  forty_thousand.resize(40008, 0x11);
  // An indefinite-length SEQUENCE that is never closed: small strings follow until more than
  // 100000 bytes are there, twice the limit used for it.
  Bytes endless = FromHex("3080");
  while (endless.size() < 100000) endless.insert(endless.end(), {0x04, 0x02, 0xAA, 0xBB});
  // Three length octets, 10 00 00, claim 1048576 bytes, of which 95 follow the 5-byte header.
  Bytes short_claim = FromHex("048310000000");
  short_claim.resize(100, 0x22);
  struct Case {
    const char* name;
    const TkBerTemplate* element;
    Bytes data;
    uint32_t limit;
    uint32_t code;
    // An upper bound for the buffer after the call, checked on failures as well as on success.
    uint32_t most_capacity;
  };
  // The limit is inclusive: 40008 bytes pass with a limit of 40008 and fail with 40000, there
  // without the buffer growing beyond 32000. Buffers that do grow may end up to 50 bytes above the
  // limit, hence 40058 and 50050.
  const Case kCases[] = {
      {"4 GB claimed by 7 bytes", kOctets, FromHex("0484ffffff0000"), 0, kTkBerShort, 32000},
      {"1 MB claimed by 100 bytes", kOctets, short_claim, 0, kTkBerShort, 32000},
      {"longer than the limit", kWrappedOctets, forty_thousand, 40000, kTkBerShort, 32000},
      {"as long as the limit", kWrappedOctets, forty_thousand, 40008, 0, 40058},
      {"no end of contents", kWrappedOctets, endless, 50000, kTkBerShort, 50050},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new reader and input, since both keep their position and buffer from one
    // call to the next.
    MemoryReader reader{{&kMemoryReaderOps}, &c.data, 0};
    TkBerInput input{};
    input.reader = &reader.base;
    input.limit = c.limit;
    TkItem decoded{};
    void* slots[2] = {nullptr, &decoded};
    char* path = nullptr;
    uint32_t consumed = 0;
    EXPECT_EQ(TkBerDecode(c.element, 0, nullptr, 0, &input, &consumed, slots, &path), c.code);
    EXPECT_LE(input.capacity, c.most_capacity);
    TkFree(path);
    TkBerInputFree(&input);
  }
}

// lengths[i] and more[i] describe the i-th call of CollectPiece, while bytes joins the contents of
// the calls in order.
struct Pieces {
  std::vector<uint32_t> lengths;
  std::vector<bool> more;
  Bytes bytes;
};

uint32_t CollectPiece(const TkBerElement* element, void* slot) {
  auto* pieces = static_cast<Pieces*>(slot);
  pieces->lengths.push_back(element->contentLength);
  // The decoder keeps the piecewise flag in the identifier as long as more pieces follow and
  // clears it for the last, so a consumer can tell when it is done.
  pieces->more.push_back((element->identifier & kTkBerPiecewise) != 0);
  pieces->bytes.insert(pieces->bytes.end(), element->content,
                       element->content + element->contentLength);
  return 0;
}

const TkBerTemplate kPiecewiseOctets[] = {
    {0x04 | kTkBerPiecewise, CollectPiece, nullptr, 1, nullptr}};

TEST(BerDecoderTest, PiecewiseContentsArriveInPieces) {
  // 0x011170 is 70000, and the header takes 5 bytes, which gives the 70005 consumed below.
  Bytes data = FromHex("0483011170");  // 70000 bytes of contents
  for (uint32_t i = 0; i < 70000; ++i) data.push_back(static_cast<uint8_t>(i * 3));
  Pieces pieces;
  void* slots[2] = {nullptr, &pieces};
  MemoryReader reader{{&kMemoryReaderOps}, &data, 0};
  TkBerInput input{};
  input.reader = &reader.base;
  char* path = nullptr;
  uint32_t consumed = 0;
  ASSERT_EQ(TkBerDecode(kPiecewiseOctets, 0, nullptr, 0, &input, &consumed, slots, &path), 0u);
  EXPECT_EQ(consumed, 70005u);
  ASSERT_GE(pieces.lengths.size(), 3u);
  // The first piece is what the 32000-byte buffer holds after the 5-byte header, 31995 bytes. The
  // 38005 left over do not fit one more buffer, so at least three pieces are needed.
  EXPECT_EQ(pieces.lengths[0], 32000u - 5);
  EXPECT_FALSE(pieces.more.back());
  EXPECT_TRUE(pieces.more.front());
  EXPECT_EQ(Bytes(data.begin() + 5, data.end()), pieces.bytes);
  TkBerInputFree(&input);

  // Without a streaming input the same element cannot be read.
  Pieces none;
  slots[1] = &none;
  // The 100 bytes also cut the element short, but the lack of a stream is what gets reported.
  Bytes head(data.begin(), data.begin() + 100);
  EXPECT_EQ(DecodeWith(kPiecewiseOctets, head, slots), kTkBerNoStream);
}

TEST(BerEncoderTest, RsaPublicKeyRoundTripsOpenSslsEncoding) {
  Bytes spki = crypto_test::ReadFile(crypto_test::DataPath("rsa1024_spki.der"));
  ASSERT_EQ(spki.size(), 162u);
  TkItem input{spki.data(), static_cast<uint32_t>(spki.size())};
  TkItem algorithm{}, parameters{}, key_bits{};
  ASSERT_EQ(TkBerDecodeSubjectPublicKeyInfo(&algorithm, &parameters, &key_bits, &input), kTkOk);
  EXPECT_EQ(ToHex(algorithm.data, algorithm.length), "2a864886f70d010101");
  EXPECT_EQ(ToHex(parameters.data, parameters.length), "0500");

  // The key bits are themselves an encoded SEQUENCE of two INTEGERs, which a second decoding takes
  // apart into slots 1 and 2.
  TkItem modulus{}, exponent{};
  void* slots[3] = {nullptr, &modulus, &exponent};
  ASSERT_EQ(
      TkBerDecodeTemplate(kTkBerRsaPublicKey, 0, key_bits.data, key_bits.length, nullptr, slots),
      0u);
  // 1024 bits are 128 bytes: the sign zero in front of the modulus is dropped on decoding, and
  // encoding has to put it back for the next comparison to hold.
  EXPECT_EQ(modulus.length, 128u);
  EXPECT_EQ(ToHex(exponent.data, exponent.length), "010001");
  EXPECT_EQ(EncodeWith(kTkBerRsaPublicKey, slots), ToHex(key_bits.data, key_bits.length));

  TkItem rebuilt{};
  // The parameters go in as they came out, as a whole encoding, so the NULL is passed as 0500 and
  // not as an empty item.
  ASSERT_EQ(TkBerEncodeSubjectPublicKeyInfo(&rebuilt, &algorithm, &parameters, &key_bits), kTkOk);
  EXPECT_EQ(ToHex(rebuilt.data, rebuilt.length), ToHex(spki));
  TkFree(rebuilt.data);
}

// Two children share the tag 04, so sorting by tag alone would not settle their order.
const TkBerTemplate kSet[] = {
    {0x31, nullptr, nullptr, 0, nullptr},
    {0x04, TkBerGetRaw, TkBerPutItem, 1, nullptr},
    {0x02, TkBerGetUnsigned, TkBerPutUnsigned, 2, nullptr},
    {0x04, TkBerGetRaw, TkBerPutItem, 3, nullptr},
    End(),
};

TEST(BerEncoderTest, SetElementsAreSortedByTheirEncodings) {
  uint8_t long_octets[2] = {0x01, 0x00};
  uint8_t short_octets[1] = {0x01};
  uint8_t five = 5;
  TkItem a{long_octets, 2}, b{&five, 1}, c{short_octets, 1};
  void* slots[4] = {nullptr, &a, &b, &c};
  // The template order is a, b, c and the output order b, c, a. 02 sorts before 04, and of the two
  // strings 04 01 01 comes before 04 02 01 00 because the length octet decides.
  EXPECT_EQ(EncodeWith(kSet, slots),
            "310a"
            "020105"
            "040101"
            "04020100");
}

// SEQUENCE OF INTEGER over an array; the encode function steps to the next item.
struct IntegerList {
  std::vector<TkItem> items;
  // Index of the item now in current, not of the one after it.
  size_t next;
  // The child's slot points here for the whole encoding, so moving to another item means
  // overwriting this one.
  TkItem current;
};

uint32_t NextInteger(TkBerEncoder* encoder, uint32_t, const uint8_t*, void* slot) {
  auto* list = static_cast<IntegerList*>(slot);
  // Called after an item has been written, so it advances first. With three items the calls reach
  // 1, 2 and 3, and the third adds the end element that stops the repetition.
  if (++list->next >= list->items.size()) {
    return TkBerAddElement(encoder, kTkBerTagEnd, nullptr, nullptr, 0);
  }
  list->current = list->items[list->next];
  return 0;
}

const TkBerTemplate kIntegers[] = {
    {0x30 | kTkBerRepeated, nullptr, NextInteger, 1, nullptr},
    {0x02, TkBerGetUnsigned, TkBerPutUnsigned, 2, nullptr},
    End(),
};

TEST(BerEncoderTest, RepeatedElementWritesEveryItem) {
  uint8_t values[3] = {1, 0x80, 3};
  IntegerList list{{{&values[0], 1}, {&values[1], 1}, {&values[2], 1}}, 0, {}};
  // The first item must be loaded by hand, since NextInteger starts with the second.
  list.current = list.items[0];
  // Slot 1 drives the repetition and slot 2 is what the child encodes; both lead into the same
  // list.
  void* slots[3] = {nullptr, &list, &list.current};
  EXPECT_EQ(EncodeWith(kIntegers, slots),
            "300a"
            "020101"
            "02020080"
            "020103");
}

struct Collected {
  // First member, so that Collect can cast the writer pointer back to Collected.
  TkBerWriter base;
  std::string hex;
};

uint32_t Collect(TkBerWriter* writer, const uint8_t* bytes, uint32_t length) {
  reinterpret_cast<Collected*>(writer)->hex += ToHex(bytes, length);
  return 0;
}

const TkBerWriterOps kCollectOps = {Collect};

// The flag sits on the INTEGER but acts on the SEQUENCE around it: the parent gets 3080 and a
// closing 0000, while the child keeps its definite length, 020105.
const TkBerTemplate kIndefiniteSequence[] = {
    {0x30, nullptr, nullptr, 0, nullptr},
    {0x02 | kTkBerIndefinite, TkBerGetUnsigned, TkBerPutUnsigned, 1, nullptr},
    {0x04, TkBerGetRaw, TkBerPutItem, 2, nullptr},
    End(),
};

TEST(BerEncoderTest, ChildCanAskForIndefiniteLengthOutput) {
  uint8_t five = 5, octet = 0xAA;
  TkItem integer{&five, 1}, octets{&octet, 1};
  void* slots[3] = {nullptr, &integer, &octets};
  Collected writer{{&kCollectOps}, ""};
  TkBerEncoder encoder;
  // The encoder is set up with a writer, used and then freed; the output goes to the writer and
  // not to a buffer that the caller would release.
  ASSERT_EQ(TkBerEncoderInit(&encoder, &writer.base), 0u);
  const TkBerTemplate* next = nullptr;
  EXPECT_EQ(TkBerEncodeElement(&encoder, kIndefiniteSequence, slots, &next), 0u);
  TkBerEncoderFree(&encoder);
  EXPECT_EQ(writer.hex,
            "3080"
            "020105"
            "0401aa"
            "0000");
}

TEST(BerEncoderTest, MissingRequiredValueFails) {
  TkItem present{nullptr, 0};
  void* slots[3] = {nullptr, nullptr, nullptr};
  // A null slot for an element that is not optional is an error, not a reason to leave it out.
  EXPECT_EQ(EncodeWith(kWrappedOctets, slots), "status 520");
  slots[1] = &present;  // present but empty: an OCTET STRING needs bytes to be written
  // The encode function decides about empty items: TkBerPutItem refuses one, while
  // TkBerPutUnsigned writes it as zero.
  EXPECT_EQ(EncodeWith(kWrappedOctets, slots), "status 520");
}

}  // namespace

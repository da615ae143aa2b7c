// Elliptic curves: the curve parameter info type, the named curves (checked against OpenSSL's
// copies of the same standards) and point multiplication, against NIST's published key-pair
// and key-agreement vectors and against OpenSSL's EC arithmetic as the oracle.
#include "crypto/toolkit/ec.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cipher_test_support.h"
#include "crypto/toolkit/ec_field.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::FromHex;
using crypto_test::ToHex;

TkEcBytes View(const Bytes& bytes) { return {bytes.data(), static_cast<uint32_t>(bytes.size())}; }
Bytes Copy(const TkEcBytes& bytes) { return Bytes(bytes.data, bytes.data + bytes.length); }

// A curve taken into an algorithm object, as a caller of the toolkit uses it.
class Curve {
 public:
  explicit Curve(int32_t id) {
    TkEcCurveRecord request{};
    request.fieldKind = static_cast<uint32_t>(id);
    Take(request);
  }
  explicit Curve(const TkEcCurveRecord& record) { Take(record); }

  const TkEcParams* params() const { return params_; }
  TkStatus status() const { return status_; }
  uint32_t fb() const { return (params_->curve.fieldBits + 7) / 8; }
  // The base point uncompressed, whatever form the record holds it in.
  Bytes Generator() const {
    Bytes g = Copy(params_->curve.basePoint);
    g[0] = 0x04;
    return g;
  }

  uint32_t Multiply(const Bytes& k, const Bytes& point, Bytes* out,
                    const uint8_t* table = nullptr) const {
    out->assign(2 * fb() + 1, 0xEE);
    uint32_t length = 0;
    TkEcBytes scalar = View(k), p = View(point);
    uint32_t code = params_->pointFunction(&scalar, &p, table, out->data(), &length,
                                           static_cast<uint32_t>(out->size()), params_);
    if (code == 0) {
      EXPECT_EQ(length, out->size());
    }
    return code;
  }
  Bytes Times(const Bytes& k, const Bytes& point) const {
    Bytes out;
    EXPECT_EQ(Multiply(k, point, &out), 0u);
    return out;
  }

 private:
  void Take(const TkEcCurveRecord& record) {
    status_ = TkSetAlgInfo(object_.get(), TkAlgEcParams, &record);
    if (status_ != kTkOk) return;
    const void* info = nullptr;
    TkAlgEcParams(&info);
    void* value = nullptr;
    status_ = TkGetAlgInfo(object_.get(), &value, static_cast<const TkAlgInfoRecord*>(info));
    params_ = static_cast<const TkEcParams*>(value);
  }

  AlgObject object_;
  const TkEcParams* params_ = nullptr;
  TkStatus status_ = kTkOk;
};

// ---- OpenSSL as the oracle --------------------------------------------------------------

struct Bn {
  BIGNUM* v = BN_new();
  Bn() = default;
  explicit Bn(const Bytes& b) { BN_bin2bn(b.data(), static_cast<int>(b.size()), v); }
  ~Bn() { BN_free(v); }
  Bn(const Bn&) = delete;
  Bn& operator=(const Bn&) = delete;
  Bytes Fixed(size_t width) const {
    Bytes out(width);
    BN_bn2binpad(v, out.data(), static_cast<int>(width));
    return out;
  }
};

struct Group {
  EC_GROUP* g;
  BN_CTX* ctx = BN_CTX_new();
  explicit Group(int nid) : g(EC_GROUP_new_by_curve_name(nid)) {}
  ~Group() {
    EC_GROUP_free(g);
    BN_CTX_free(ctx);
  }
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  Bytes Encode(const EC_POINT* point, point_conversion_form_t form) const {
    size_t length = EC_POINT_point2oct(g, point, form, nullptr, 0, ctx);
    Bytes out(length);
    EC_POINT_point2oct(g, point, form, out.data(), length, ctx);
    return out;
  }
  // k·P, uncompressed, with the point at infinity as 0x04 and zeros.
  Bytes Times(const Bytes& k, const Bytes& point, size_t fb) const {
    EC_POINT* p = EC_POINT_new(g);
    EC_POINT* r = EC_POINT_new(g);
    Bn scalar(k);
    EC_POINT_oct2point(g, p, point.data(), point.size(), ctx);
    EC_POINT_mul(g, r, nullptr, p, scalar.v, ctx);
    Bytes out(2 * fb + 1, 0);
    out[0] = 0x04;
    if (!EC_POINT_is_at_infinity(g, r)) out = Encode(r, POINT_CONVERSION_UNCOMPRESSED);
    EC_POINT_free(p);
    EC_POINT_free(r);
    return out;
  }
};

struct NamedCurve {
  int32_t id;
  int nid;
  bool secondBase;
};

// The rows OpenSSL knows by name; the second-base-point rows share their curve's group.
const NamedCurve kRows[] = {
    {4096, NID_X9_62_c2pnb163v1, false}, {4097, NID_X9_62_c2pnb163v2, false},
    {4098, NID_X9_62_c2pnb163v3, false}, {4099, NID_X9_62_c2pnb176v1, false},
    {4100, NID_X9_62_c2tnb191v1, false}, {4101, NID_X9_62_c2tnb191v2, false},
    {4102, NID_X9_62_c2tnb191v3, false}, {4105, NID_X9_62_c2pnb208w1, false},
    {4106, NID_X9_62_c2tnb239v1, false}, {4107, NID_X9_62_c2tnb239v2, false},
    {4108, NID_X9_62_c2tnb239v3, false}, {4111, NID_X9_62_c2pnb272w1, false},
    {4112, NID_X9_62_c2pnb304w1, false}, {4113, NID_X9_62_c2tnb359v1, false},
    {4114, NID_X9_62_c2pnb368w1, false}, {4115, NID_X9_62_c2tnb431r1, false},
    {4116, NID_X9_62_prime192v1, false}, {4117, NID_X9_62_prime192v2, false},
    {4118, NID_X9_62_prime192v3, false}, {4119, NID_X9_62_prime239v1, false},
    {4120, NID_X9_62_prime239v2, false}, {4121, NID_X9_62_prime239v3, false},
    {4122, NID_X9_62_prime256v1, false}, {4123, NID_secp224r1, false},
    {4124, NID_secp384r1, false},        {4125, NID_secp521r1, false},
    {4126, NID_sect163k1, false},        {4128, NID_sect163r2, false},
    {4130, NID_sect233k1, false},        {4132, NID_sect233r1, false},
    {4134, NID_sect283k1, false},        {4136, NID_sect283r1, false},
    {4138, NID_sect409k1, false},        {4140, NID_sect409r1, false},
    {4142, NID_sect571k1, false},        {4144, NID_sect571r1, false},
    {4146, NID_X9_62_prime192v1, true},  {4147, NID_secp224r1, true},
    {4148, NID_X9_62_prime256v1, true},  {4149, NID_secp384r1, true},
    {4150, NID_secp521r1, true},
};

Bytes RandomBytes(std::mt19937& random, size_t n) {
  Bytes out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

// ---- the record and the named curves ----------------------------------------------------

TEST(EcCurvesTest, EveryRowHoldsTheParametersOfItsStandard) {
  for (const NamedCurve& row : kRows) {
    SCOPED_TRACE(row.id);
    Curve curve(row.id);
    ASSERT_EQ(curve.status(), kTkOk);
    const TkEcCurveRecord& c = curve.params()->curve;
    EXPECT_EQ(curve.params()->curveId, row.id);
    EXPECT_EQ(c.count, 1u);
    EXPECT_EQ(c.flag, row.id <= 4122 ? 1u : 0u);
    Group group(row.nid);
    ASSERT_NE(group.g, nullptr);
    Bn p, a, b;
    ASSERT_EQ(EC_GROUP_get_curve(group.g, p.v, a.v, b.v, group.ctx), 1);
    bool prime = EC_GROUP_get_field_type(group.g) == NID_X9_62_prime_field;
    EXPECT_EQ(c.fieldKind, prime ? kTkEcPrimeField : kTkEcBinaryPolynomial);
    EXPECT_EQ(c.fieldBits, static_cast<uint32_t>(EC_GROUP_get_degree(group.g)));
    size_t fb = (c.fieldBits + 7) / 8;
    EXPECT_EQ(ToHex(Copy(c.field)), ToHex(p.Fixed(static_cast<size_t>(BN_num_bytes(p.v)))));
    EXPECT_EQ(ToHex(Copy(c.a)), ToHex(a.Fixed(fb)));
    EXPECT_EQ(ToHex(Copy(c.b)), ToHex(b.Fixed(fb)));
    const BIGNUM* order = EC_GROUP_get0_order(group.g);
    Bytes n(static_cast<size_t>(BN_num_bytes(order)));
    BN_bn2bin(order, n.data());
    EXPECT_EQ(ToHex(Copy(c.order)), ToHex(n));
    const BIGNUM* cofactor = EC_GROUP_get0_cofactor(group.g);
    Bytes h(static_cast<size_t>(BN_num_bytes(cofactor)));
    BN_bn2bin(cofactor, h.data());
    EXPECT_EQ(ToHex(Copy(c.cofactor)), ToHex(h));
    // The X9.62 rows give G in hybrid form, the others uncompressed; the second-base rows 2G.
    const EC_POINT* g = EC_GROUP_get0_generator(group.g);
    Bytes expected;
    if (row.secondBase) {
      EC_POINT* twice = EC_POINT_new(group.g);
      EC_POINT_dbl(group.g, twice, g, group.ctx);
      expected = group.Encode(twice, POINT_CONVERSION_UNCOMPRESSED);
      EC_POINT_free(twice);
    } else {
      expected =
          group.Encode(g, row.id <= 4122 ? POINT_CONVERSION_HYBRID : POINT_CONVERSION_UNCOMPRESSED);
    }
    EXPECT_EQ(ToHex(Copy(c.basePoint)), ToHex(expected));
    // Only prime fields have the arithmetic.
    EXPECT_EQ(curve.params()->fieldMethods != nullptr, prime);
    EXPECT_EQ(curve.params()->pointFunction != nullptr, prime);
  }
}

TEST(EcCurvesTest, IdsOutsideTheTableAndExplicitRecords) {
  TkEcCurveRecord record{};
  EXPECT_EQ(TkEcNamedCurve(4096, &record), 0u);
  EXPECT_EQ(TkEcNamedCurve(4150, &record), 0u);
  EXPECT_EQ(TkEcNamedCurve(4095, &record), 1u);
  EXPECT_EQ(TkEcNamedCurve(4151, &record), 1u);
  EXPECT_EQ(TkEcNamedCurve(-1, &record), 1u);
  // The curves of optimal normal basis alone carry no parameters and name no curve.
  for (int32_t id : {4103, 4104, 4109, 4110}) EXPECT_EQ(TkEcNamedCurve(id, &record), 1u);

  // 4122 and 4148: one curve, two base points in two encodings.
  Curve p256(4122), second(4148);
  const TkEcCurveRecord &c1 = p256.params()->curve, &c2 = second.params()->curve;
  EXPECT_EQ(Copy(c1.field), Copy(c2.field));
  EXPECT_EQ(Copy(c1.b), Copy(c2.b));
  EXPECT_EQ(Copy(c1.order), Copy(c2.order));
  EXPECT_EQ(c1.basePoint.data[0], 0x07);  // hybrid, y odd
  EXPECT_EQ(c2.basePoint.data[0], 0x04);
  EXPECT_EQ(second.Generator(), p256.Times({2}, p256.Generator()));

  // A record whose second field is a field kind is taken as the parameters themselves, and
  // the object keeps its own copies of them.
  for (uint32_t kind : {kTkEcPrimeField, kTkEcBinaryNormal, kTkEcBinaryPolynomial}) {
    SCOPED_TRACE(kind);
    TkEcCurveRecord given = c1;
    given.fieldKind = kind;
    Bytes field = Copy(c1.field);
    given.field = View(field);
    Curve curve(given);
    ASSERT_EQ(curve.status(), kTkOk);
    EXPECT_EQ(curve.params()->curveId, kTkEcExplicitCurve);
    EXPECT_NE(curve.params()->curve.field.data, field.data());
    EXPECT_EQ(Copy(curve.params()->curve.field), field);
    EXPECT_EQ(curve.params()->fieldMethods != nullptr, kind == kTkEcPrimeField);
  }

  AlgObject object;
  EXPECT_EQ(TkSetAlgInfo(object.get(), TkAlgEcParams, nullptr), kTkBadParameter);
  // Nor can an object take one of them by its id: it is refused, not kept with empty fields.
  for (int32_t id : {4103, 4104, 4109, 4110}) {
    SCOPED_TRACE(id);
    AlgObject refused;
    TkEcCurveRecord named{};
    named.fieldKind = static_cast<uint32_t>(id);
    EXPECT_EQ(TkSetAlgInfo(refused.get(), TkAlgEcParams, &named), kTkNotSupported);
  }
  // The curve record takes no operation of any family.
  AlgObject curve;
  TkEcCurveRecord by_id{};
  by_id.fieldKind = 4122;
  ASSERT_EQ(TkSetAlgInfo(curve.get(), TkAlgEcParams, &by_id), kTkOk);
  EXPECT_EQ(TkDigestInit(curve.get(), nullptr, TkDigestChooser, nullptr), kTkWrongFamily);
}

// Arithmetic in the type-T Gaussian normal basis of GF(2^m), done in the ring
// GF(2)[x]/(x^p - 1), p = Tm + 1, which holds the field: beta^(2^i) is the sum of x^(2^i u^j)
// over j < T (u of order T modulo p), and an element's coefficient of beta^(2^i) is the ring
// element's coefficient of x^(2^i) once x^0 is written as the sum of every other power.
class NormalBasisField {
 public:
  using Ring = std::vector<uint64_t>;  // p coefficients, bit e that of x^e

  NormalBasisField(int m, int t) : m_(m), p_(t * m + 1), words_((p_ + 63) / 64) {
    int u = 2;
    while (Order(u) != t) ++u;
    powers_.resize(static_cast<size_t>(m));
    for (int i = 0, two = 1; i < m; ++i, two = two * 2 % p_)
      for (int j = 0, e = two; j < t; ++j, e = e * u % p_)
        powers_[static_cast<size_t>(i)].push_back(e);
  }

  // The element whose field-element bytes are given (a_0, the coefficient of beta, highest).
  Ring FromBytes(const uint8_t* bytes, size_t length) const {
    Ring r(words_, 0);
    for (int i = 0; i < m_; ++i) {
      size_t bit = static_cast<size_t>(m_ - 1 - i);  // from the least significant end
      if (!(bytes[length - 1 - bit / 8] >> (bit % 8) & 1)) continue;
      for (int e : powers_[static_cast<size_t>(i)]) Flip(r, e);
    }
    return r;
  }
  Ring Times(const Ring& a, const Ring& b) const {
    // b twice over, so that x^e b is a window of it.
    std::vector<uint64_t> twice(2 * words_ + 1, 0);
    for (int k = 0; k < 2 * p_; ++k)
      if (Bit(b, k % p_)) twice[static_cast<size_t>(k / 64)] |= uint64_t{1} << (k % 64);
    Ring r(words_, 0);
    for (int e = 0; e < p_; ++e) {
      if (!Bit(a, e)) continue;
      int from = p_ - e;  // bit k of x^e b is bit k + p - e of twice
      for (int w = 0; w < words_; ++w) {
        int at = from + 64 * w;
        uint64_t lo = twice[static_cast<size_t>(at / 64)] >> (at % 64);
        uint64_t hi = at % 64 ? twice[static_cast<size_t>(at / 64 + 1)] << (64 - at % 64) : 0;
        r[static_cast<size_t>(w)] ^= lo | hi;
      }
    }
    if (p_ % 64) r.back() &= (uint64_t{1} << (p_ % 64)) - 1;
    return r;
  }
  static Ring Plus(Ring a, const Ring& b) {
    for (size_t w = 0; w < a.size(); ++w) a[w] ^= b[w];
    return a;
  }
  // The element's coefficients a_0 ... a_(m-1).
  std::vector<bool> Coefficients(const Ring& r) const {
    bool one = Bit(r, 0);
    std::vector<bool> out;
    for (int i = 0; i < m_; ++i) out.push_back(Bit(r, powers_[static_cast<size_t>(i)][0]) != one);
    return out;
  }

 private:
  int Order(int u) const {
    int n = 1;
    for (int v = u; v != 1; v = v * u % p_) ++n;
    return n;
  }
  static bool Bit(const Ring& r, int e) { return r[static_cast<size_t>(e / 64)] >> (e % 64) & 1; }
  static void Flip(Ring& r, int e) { r[static_cast<size_t>(e / 64)] ^= uint64_t{1} << (e % 64); }

  int m_;
  int p_;
  int words_;
  std::vector<std::vector<int>> powers_;  // the exponents e of beta^(2^i)
};

// The binary curves of FIPS 186-2 in normal basis: each row is its polynomial-basis twin's
// curve (the same order and cofactor) and its base point lies on y^2 + xy = x^3 + ax^2 + b in
// that basis's arithmetic.
TEST(EcCurvesTest, TheNormalBasisTwinsHoldTheirBasePointsOnTheirCurves) {
  const int kTypes[] = {4, 4, 2, 2, 6, 6, 4, 4, 10, 10};  // the basis type of each field
  for (int row = 0; row < 10; ++row) {
    int32_t id = 4127 + 2 * row;
    SCOPED_TRACE(id);
    TkEcCurveRecord normal{}, twin{};
    ASSERT_EQ(TkEcNamedCurve(id, &normal), 0u);
    ASSERT_EQ(TkEcNamedCurve(id - 1, &twin), 0u);
    EXPECT_EQ(normal.fieldKind, kTkEcBinaryNormal);
    EXPECT_EQ(normal.fieldBits, twin.fieldBits);
    EXPECT_EQ(normal.flag, 0u);
    auto m = static_cast<int>(normal.fieldBits);
    EXPECT_EQ(Copy(normal.field),
              (Bytes{0, 0, static_cast<uint8_t>(m >> 8), static_cast<uint8_t>(m & 0xff)}));
    EXPECT_EQ(Copy(normal.order), Copy(twin.order));
    EXPECT_EQ(Copy(normal.cofactor), Copy(twin.cofactor));
    size_t fb = (static_cast<size_t>(m) + 7) / 8;
    ASSERT_EQ(normal.a.length, fb);
    ASSERT_EQ(normal.b.length, fb);
    ASSERT_EQ(normal.basePoint.length, 2 * fb + 1);
    EXPECT_EQ(normal.basePoint.data[0], 0x04);
    Curve curve(id);
    EXPECT_EQ(curve.status(), kTkOk);

    NormalBasisField field(m, kTypes[row]);
    using Ring = NormalBasisField::Ring;
    Ring a = field.FromBytes(normal.a.data, fb);
    Ring b = field.FromBytes(normal.b.data, fb);
    Ring x = field.FromBytes(normal.basePoint.data + 1, fb);
    Ring y = field.FromBytes(normal.basePoint.data + 1 + fb, fb);
    Ring x2 = field.Times(x, x);
    Ring left = NormalBasisField::Plus(field.Times(y, y), field.Times(x, y));
    Ring right =
        NormalBasisField::Plus(NormalBasisField::Plus(field.Times(x2, x), field.Times(a, x2)), b);
    EXPECT_EQ(field.Coefficients(left), field.Coefficients(right));
    // And not by an accident of the arithmetic: G's y with a bit turned is off the curve.
    Bytes turned(normal.basePoint.data + 1 + fb, normal.basePoint.data + 1 + 2 * fb);
    turned.back() ^= 1;
    Ring other = field.FromBytes(turned.data(), fb);
    Ring otherLeft = NormalBasisField::Plus(field.Times(other, other), field.Times(x, other));
    EXPECT_NE(field.Coefficients(otherLeft), field.Coefficients(right));
  }
}

// ---- point multiplication ---------------------------------------------------------------

const std::string kVectors = "/usr/lib/python3/dist-packages/cryptography_vectors/asymmetric/";

const std::map<std::string, int32_t> kNistPrimeCurves = {
    {"P-192", 4116}, {"P-224", 4123}, {"P-256", 4122}, {"P-384", 4124}, {"P-521", 4125}};

// A number of the vectors as exactly fb bytes (they write P-521's with 66 or 68).
Bytes Coordinate(const Curve& curve, std::string hex) {
  size_t width = 2 * size_t{curve.fb()};
  while (hex.size() > width && hex[0] == '0') hex.erase(0, 1);
  return FromHex(std::string(width - std::min(hex.size(), width), '0') + hex);
}

Bytes Point(const Curve& curve, const std::string& x, const std::string& y) {
  Bytes point{0x04};
  for (const std::string& hex : {x, y}) {
    Bytes c = Coordinate(curve, hex);
    point.insert(point.end(), c.begin(), c.end());
  }
  return point;
}

TEST(EcMultiplyTest, NistKeyPairsAreScalarTimesG) {
  size_t checked = 0;
  for (const char* file : {"ECDSA/FIPS_186-2/KeyPair.rsp", "ECDSA/FIPS_186-3/KeyPair.rsp"}) {
    for (const auto& r : crypto_test::ReadCavp(kVectors + file, "d")) {
      const std::string& name = r.count("OUTER") ? r.at("OUTER") : r.at("SECTION");
      auto curve_id = kNistPrimeCurves.find(name);
      if (curve_id == kNistPrimeCurves.end()) continue;  // the binary curves
      SCOPED_TRACE(std::string(file) + " " + name + " d = " + r.at("d"));
      Curve curve(curve_id->second);
      Bytes expected = Point(curve, r.at("Qx"), r.at("Qy"));
      EXPECT_EQ(ToHex(curve.Times(FromHex(r.at("d")), curve.Generator())), ToHex(expected));
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
  EXPECT_EQ(checked, 100u);  // ten key pairs of five curves in each of the two files
}

// Static-unified key agreement: Z is x of d_IUT · Q_CAVS. The failing records change a public
// key (then off the curve), the private key or Z, and must not come out as given.
TEST(EcMultiplyTest, NistKeyAgreementVectors) {
  const std::map<std::string, int32_t> kSets = {
      {"EA", 4116}, {"EB", 4123}, {"EC", 4122}, {"ED", 4124}, {"EE", 4125}};
  size_t checked = 0;
  for (const char* role : {"init", "resp"}) {
    std::string file =
        std::string("ECDH/KASValidityTest_ECCStaticUnified_NOKC_ZZOnly_") + role + ".fax";
    for (const auto& r : crypto_test::ReadCavp(kVectors + file)) {
      auto set = kSets.find(r.at("SECTION").substr(0, 2));
      if (set == kSets.end() || !r.count("Result")) continue;
      SCOPED_TRACE(file + " " + r.at("SECTION") + " COUNT " + r.at("COUNT"));
      Curve curve(set->second);
      Bytes d = FromHex(r.at("dsIUT"));
      Bytes peer = Point(curve, r.at("QsCAVSx"), r.at("QsCAVSy"));
      Bytes own = Point(curve, r.at("QsIUTx"), r.at("QsIUTy"));
      Bytes expected_z = Coordinate(curve, r.at("Z"));
      const std::string& result = r.at("Result");
      Bytes shared;
      uint32_t code = curve.Multiply(d, peer, &shared);
      Bytes z(shared.begin() + 1, shared.begin() + 1 + curve.fb());
      Bytes public_key;
      uint32_t own_code = curve.Multiply(d, curve.Generator(), &public_key);
      ASSERT_EQ(own_code, 0u);
      if (result[0] == 'P') {
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(ToHex(z), ToHex(expected_z));
        EXPECT_EQ(ToHex(public_key), ToHex(own));
      } else if (result.find("CAVS's Static public key") != std::string::npos) {
        EXPECT_TRUE(code == 5 || code == 264) << "a point off the curve or the field: " << code;
      } else {
        EXPECT_TRUE(code != 0 || z != expected_z || public_key != own);
      }
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
}

TEST(EcMultiplyTest, RandomScalarsAgreeWithOpenSsl) {
  std::mt19937 random(20250117);
  for (const NamedCurve& row : kRows) {
    Curve curve(row.id);
    if (curve.params()->pointFunction == nullptr) continue;
    SCOPED_TRACE(row.id);
    Group group(row.nid);
    Bytes g = curve.Generator();
    for (size_t length : {size_t{1}, size_t{7}, size_t{curve.fb()}, size_t{curve.fb() + 3}}) {
      Bytes k = RandomBytes(random, length);
      EXPECT_EQ(ToHex(curve.Times(k, g)), ToHex(group.Times(k, g, curve.fb())));
      // And on a point that is not the base point.
      Bytes p = curve.Times(RandomBytes(random, 8), g);
      EXPECT_EQ(ToHex(curve.Times(k, p)), ToHex(group.Times(k, p, curve.fb())));
    }
  }
}

TEST(EcMultiplyTest, SpecialScalarsAndPoints) {
  Curve curve(4122);
  Bytes g = curve.Generator();
  Bytes n = Copy(curve.params()->curve.order);
  Bytes infinity(2 * curve.fb() + 1, 0);
  infinity[0] = 0x04;
  Group group(NID_X9_62_prime256v1);

  EXPECT_EQ(curve.Times({1}, g), g);
  EXPECT_EQ(curve.Times({0, 0, 1}, g), g);
  // A one-byte scalar, or one whose only non-zero byte is its first, is no point at infinity.
  EXPECT_EQ(ToHex(curve.Times({5}, g)), ToHex(group.Times({5}, g, curve.fb())));
  EXPECT_EQ(ToHex(curve.Times({5, 0}, g)), ToHex(group.Times({5, 0}, g, curve.fb())));
  EXPECT_EQ(curve.Times({}, g), infinity);
  EXPECT_EQ(curve.Times({0, 0, 0}, g), infinity);
  EXPECT_EQ(curve.Times(n, g), infinity);
  // n − 1 gives −G: the same x, p − y.
  Bytes n1 = n;
  n1.back() -= 1;
  Bytes minus = curve.Times(n1, g);
  EXPECT_EQ(Bytes(minus.begin(), minus.begin() + 33), Bytes(g.begin(), g.begin() + 33));
  EXPECT_EQ(ToHex(minus), ToHex(group.Times(n1, g, curve.fb())));
  Bytes n2 = n;
  n2.back() += 1;
  EXPECT_EQ(curve.Times(n2, g), g);
  // 2·(n − 1)·G wraps through the sum of a point and its negation.
  Bytes two_n_minus_two;
  {
    Bn a(n1), two;
    BN_set_word(two.v, 2);
    BN_mul(a.v, a.v, two.v, group.ctx);
    two_n_minus_two = a.Fixed(static_cast<size_t>(BN_num_bytes(a.v)));
  }
  EXPECT_EQ(ToHex(curve.Times(two_n_minus_two, g)),
            ToHex(group.Times(two_n_minus_two, g, curve.fb())));

  // The point at infinity, given as zeros, stays there.
  EXPECT_EQ(curve.Times({7}, infinity), infinity);

  Bytes out;
  EXPECT_EQ(curve.Multiply({7}, Bytes(g.begin(), g.end() - 1), &out), 5u);
  Bytes longer = g;
  longer.push_back(0);
  EXPECT_EQ(curve.Multiply({7}, longer, &out), 5u);
  Bytes off_curve = g;
  off_curve.back() ^= 1;
  EXPECT_EQ(curve.Multiply({7}, off_curve, &out), 5u);
  Bytes beyond = g;
  std::fill(beyond.begin() + 1, beyond.begin() + 33, 0xFF);
  EXPECT_EQ(curve.Multiply({7}, beyond, &out), 264u);

  uint32_t length = 0;
  Bytes small(2 * curve.fb());
  TkEcBytes k{nullptr, 0}, p = View(g);
  EXPECT_EQ(TkEcMultiply(&k, &p, nullptr, small.data(), &length, 2 * curve.fb(), curve.params()),
            10u);

  // A binary curve has no arithmetic here.
  Curve binary(4126);
  EXPECT_EQ(binary.params()->pointFunction, nullptr);
  Bytes bg = binary.Generator();
  TkEcBytes bp = View(bg);
  Bytes big(bg.size());
  EXPECT_EQ(TkEcMultiply(&k, &bp, nullptr, big.data(), &length, static_cast<uint32_t>(big.size()),
                         binary.params()),
            kTkIntNotAvailable);
}

TEST(EcMultiplyTest, ExplicitCurvesWithSpecialCoefficients) {
  // secp256k1 (a = 0) and a = 1 on the same prime, beside the NIST curves (a = p − 3).
  Group k1(NID_secp256k1);
  Bn p, a, b;
  EC_GROUP_get_curve(k1.g, p.v, a.v, b.v, k1.ctx);
  Bytes field = p.Fixed(32), a_bytes = a.Fixed(32), b_bytes = b.Fixed(32);
  Bytes g = k1.Encode(EC_GROUP_get0_generator(k1.g), POINT_CONVERSION_UNCOMPRESSED);
  Bytes n(32);
  BN_bn2bin(EC_GROUP_get0_order(k1.g), n.data());
  Bytes h{1};
  TkEcCurveRecord record{
      1,  kTkEcPrimeField, View(field), View(a_bytes), View(b_bytes), View(g), View(n), View(h), 0,
      256};
  Curve curve(record);
  ASSERT_EQ(curve.status(), kTkOk);
  std::mt19937 random(7);
  for (int i = 0; i < 4; ++i) {
    Bytes k = RandomBytes(random, 32);
    EXPECT_EQ(ToHex(curve.Times(k, g)), ToHex(k1.Times(k, g, 32)));
  }

  // a = 1: y² = x³ + x + 7 over the same prime, at a point found by a square root.
  Bytes one(32, 0);
  one.back() = 1;
  Bn b_seven, x, y, rhs;
  BN_set_word(b_seven.v, 7);
  EC_GROUP* group = EC_GROUP_new_curve_GFp(p.v, BN_value_one(), b_seven.v, k1.ctx);
  EC_POINT* q = EC_POINT_new(group);
  for (BN_set_word(x.v, 2);; BN_add_word(x.v, 1)) {
    if (EC_POINT_set_compressed_coordinates(group, q, x.v, 0, k1.ctx) == 1) break;
  }
  Bytes point(65);
  EC_POINT_point2oct(group, q, POINT_CONVERSION_UNCOMPRESSED, point.data(), 65, k1.ctx);
  Bytes seven = b_seven.Fixed(32);
  TkEcCurveRecord a1{1,           kTkEcPrimeField, View(field), View(one), View(seven),
                     View(point), View(n),         View(h),     0,         256};
  Curve curve_a1(a1);
  ASSERT_EQ(curve_a1.status(), kTkOk);
  EC_POINT* r = EC_POINT_new(group);
  for (int i = 0; i < 3; ++i) {
    Bytes k = RandomBytes(random, 32);
    Bn scalar(k);
    EC_POINT_mul(group, r, nullptr, q, scalar.v, k1.ctx);
    Bytes expected(65);
    ASSERT_EQ(
        EC_POINT_point2oct(group, r, POINT_CONVERSION_UNCOMPRESSED, expected.data(), 65, k1.ctx),
        65u);
    EXPECT_EQ(ToHex(curve_a1.Times(k, point)), ToHex(expected));
  }
  EC_POINT_free(q);
  EC_POINT_free(r);
  EC_GROUP_free(group);
}

// A fixed-base table of the point for windows of w bits, made with OpenSSL: each point in
// Montgomery form (x·R mod p, R = 2^(64·words of p)).
Bytes FixedBaseTable(const Curve& curve, const Group& group, const Bytes& point, uint32_t w) {
  static const uint32_t kMultiples[] = {1,  3,  4,  5,  7,  9,  11, 12, 13, 15, 16,
                                        17, 19, 20, 21, 23, 25, 27, 28, 29, 31};
  uint32_t t = w == 2 ? 2 : w == 4 ? 5 : w == 5 ? 11 : 21;
  uint32_t bits = curve.params()->curve.fieldBits;
  uint32_t d = (bits + w - 1) / w;
  size_t fb = curve.fb();
  Bn p(Copy(curve.params()->curve.field)), r, x, y;
  BN_one(r.v);
  BN_lshift(r.v, r.v, 64 * ((BN_num_bits(p.v) + 63) / 64));
  Bytes table{static_cast<uint8_t>(1u << w)};
  EC_POINT* base = EC_POINT_new(group.g);
  EC_POINT* m = EC_POINT_new(group.g);
  EC_POINT_oct2point(group.g, base, point.data(), point.size(), group.ctx);
  auto add = [&](uint32_t block, uint32_t multiple) {
    Bn k;
    BN_set_word(k.v, multiple);
    BN_lshift(k.v, k.v, static_cast<int>(w * block));
    EC_POINT_mul(group.g, m, nullptr, base, k.v, group.ctx);
    EC_POINT_get_affine_coordinates(group.g, m, x.v, y.v, group.ctx);
    for (BIGNUM* c : {x.v, y.v}) {
      BN_mod_mul(c, c, r.v, p.v, group.ctx);
      Bytes bytes(fb);
      BN_bn2binpad(c, bytes.data(), static_cast<int>(fb));
      table.insert(table.end(), bytes.begin(), bytes.end());
    }
  };
  for (uint32_t j = 0; j < d; ++j) {
    for (uint32_t i = 0; i < t; ++i) add(j, kMultiples[i]);
  }
  add(d, 1);
  EC_POINT_free(base);
  EC_POINT_free(m);
  return table;
}

TEST(EcMultiplyTest, FixedBaseTablesGiveTheLadderResult) {
  std::mt19937 random(99);
  for (int32_t id : {4122, 4125, 4116}) {
    SCOPED_TRACE(id);
    Curve curve(id);
    int nid = id == 4122 ? NID_X9_62_prime256v1 : id == 4125 ? NID_secp521r1 : NID_X9_62_prime192v1;
    Group group(nid);
    Bytes g = curve.Generator();
    for (uint32_t w : {2u, 4u, 5u, 6u}) {
      SCOPED_TRACE(w);
      Bytes table = FixedBaseTable(curve, group, g, w);
      std::vector<Bytes> scalars = {{7}, {9}, {10}, {6}, {8}, {16}, {0}, {0xFF, 0xFF}};
      for (int i = 0; i < 3; ++i) scalars.push_back(RandomBytes(random, curve.fb()));
      scalars.push_back(Copy(curve.params()->curve.order));
      for (const Bytes& k : scalars) {
        SCOPED_TRACE(ToHex(k));
        Bytes with_table;
        ASSERT_EQ(curve.Multiply(k, g, &with_table, table.data()), 0u);
        EXPECT_EQ(ToHex(with_table), ToHex(group.Times(k, g, curve.fb())));
      }
    }
    // A table that does not fit is left aside: another first byte, another first point, or
    // a scalar with bits above the windows.
    Bytes table = FixedBaseTable(curve, group, g, 4);
    Bytes k = RandomBytes(random, curve.fb());
    Bytes expected = group.Times(k, g, curve.fb());
    Bytes wrong_width = table;
    wrong_width[0] = 8;
    Bytes out;
    ASSERT_EQ(curve.Multiply(k, g, &out, wrong_width.data()), 0u);
    EXPECT_EQ(ToHex(out), ToHex(expected));
    Bytes other = curve.Times({3}, g);
    Bytes three_k = group.Times(k, other, curve.fb());
    ASSERT_EQ(curve.Multiply(k, other, &out, table.data()), 0u);
    EXPECT_EQ(ToHex(out), ToHex(three_k));
    Bytes wide = RandomBytes(random, curve.fb() + 2);
    ASSERT_EQ(curve.Multiply(wide, g, &out, table.data()), 0u);
    EXPECT_EQ(ToHex(out), ToHex(group.Times(wide, g, curve.fb())));
  }
}

TEST(EcMultiplyTest, RunningOutOfMemoryFailsCleanly) {
  Curve reference(4125);
  Bytes k(66, 0x5C);
  Bytes expected = reference.Times(k, reference.Generator());
  for (uint32_t n = 1;; ++n) {
    TkTestFailAllocation(n);
    TkAlgObject* object = nullptr;
    uint32_t code = 0;
    Bytes out(133);
    TkStatus status = TkCreateAlgObject(&object);
    TkEcCurveRecord record{};
    record.fieldKind = 4125;
    if (status == kTkOk) status = TkSetAlgInfo(object, TkAlgEcParams, &record);
    void* value = nullptr;
    const void* info = nullptr;
    TkAlgEcParams(&info);
    if (status == kTkOk) {
      status = TkGetAlgInfo(object, &value, static_cast<const TkAlgInfoRecord*>(info));
    }
    if (status == kTkOk) {
      auto* params = static_cast<const TkEcParams*>(value);
      Bytes g = reference.Generator();
      TkEcBytes scalar = View(k), point = View(g);
      uint32_t length = 0;
      code = TkEcMultiply(&scalar, &point, nullptr, out.data(), &length, 133, params);
    }
    bool failed = TkTestAllocationFailed();
    TkTestFailAllocation(0);
    TkDestroyAlgObject(&object);
    if (!failed) {
      EXPECT_EQ(out, expected);
      break;
    }
    EXPECT_TRUE(status == kTkNoMemory || code == kTkIntNoMemory) << "allocation " << n;
  }
}

}  // namespace

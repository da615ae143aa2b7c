// The loopback directory update service of the tests.
#include "support/fidir_server.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

#include "host/utilcore/ini.h"

namespace LxTest {

namespace {

// Plays the directory update service for the updater: a reply text is built, signed with an EC key
// made in the constructor, and set as the fixed answer for one path of the TLS server, which
// serves it until Answer is called again. The public half of the first key goes to a PEM file that
// Configure and IniLines name to the client; the second key's public half is written nowhere, so
// its signatures do not verify there. The issue time is read while a reply is built, so SetIssued
// has to come before Answer.
constexpr const char* kPath = "/bin/onld/updatedir4.cgi";

EVP_PKEY* NewKey() {
  std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> ctx(
      EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr), EVP_PKEY_CTX_free);
  // Stays null when a step fails; otherwise the caller owns the key. The curve has to be chosen
  // between the init and the keygen, which cannot make an EC key without one.
  EVP_PKEY* key = nullptr;
  if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 &&
      EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx.get(), NID_X9_62_prime256v1) == 1)
    EVP_PKEY_keygen(ctx.get(), &key);
  return key;
}

}  // namespace

FidirServer::FidirServer() {
  m_key = NewKey();
  m_otherKey = NewKey();
  m_publicKeyFile = m_dir.File("fidir_update.pem");
  if (FILE* out = std::fopen(m_publicKeyFile.c_str(), "w")) {
    PEM_write_PUBKEY(out, static_cast<EVP_PKEY*>(m_key));
    std::fclose(out);
  }
  // Comes last because it already signs a reply, one with no entries, with the key made above.
  Answer(Reply::kCurrent);
}

FidirServer::~FidirServer() {
  EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(m_otherKey));
}

void FidirServer::Configure() const {
  const char* ini = GetLXDataIniFileName();
  std::string address = "https://127.0.0.1:" + std::to_string(m_server.Port());
  _UtilWritePrivateProfileString("FIDirUpdate", "Address", address.c_str(), ini);
  _UtilWritePrivateProfileString("FIDirUpdate", "PublicKeyFile", m_publicKeyFile.c_str(), ini);
  _UtilWritePrivateProfileString("FIDirUpdate", "TrustedRootsFile", m_server.CaFile().c_str(), ini);
}

std::string FidirServer::IniLines() const {
  return "[FIDirUpdate]\nAddress=https://127.0.0.1:" + std::to_string(m_server.Port()) +
         "\nPublicKeyFile=" + m_publicKeyFile + "\nTrustedRootsFile=" + m_server.CaFile() + "\n";
}

std::string FidirServer::Sign(const std::string& data, bool otherKey) const {
  EVP_PKEY* key = static_cast<EVP_PKEY*>(otherKey ? m_otherKey : m_key);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  size_t length = 0;
  // With a null buffer the call gives only an upper bound, since the DER form of an ECDSA
  // signature varies in length; the second call sets the true length, to which the string is cut.
  if (!md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
      EVP_DigestSign(md.get(), nullptr, &length,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
    return {};
  std::string signature(length, '\0');
  EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(data.data()), data.size());
  signature.resize(length);
  // Four characters for each three bytes begun, plus the NUL that EVP_EncodeBlock writes: 71 bytes
  // need 4 * 24 + 1 = 97, of which 96 are kept.
  std::string base64(4 * ((length + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                          reinterpret_cast<const unsigned char*>(signature.data()),
                          static_cast<int>(length));
  base64.resize(static_cast<size_t>(n));
  return base64;
}

std::string FidirServer::Build(const std::vector<File>& files, Reply reply) const {
  std::string text = "LXUD 1\nissued " + m_issued + "\n";
  int type = 1;
  for (const File& f : files) {
    // The heading states the content's size in bytes, so the content may hold line ends of its
    // own.
    text += "entry " + f.name + " " + f.status + " " + std::to_string(type++) + " " +
            std::to_string(f.content.size()) + "\n" + f.content + "\n";
  }
  if (reply == Reply::kUnsigned) return text + "unsigned\n";
  std::string signature = Sign(text, reply == Reply::kWronglySigned);
  if (reply == Reply::kDamaged) return text.substr(0, text.size() / 2);
  if (reply == Reply::kTampered) {
    // A file's bytes changed after signing: the signature no longer matches them.
    size_t at = text.find('\n', text.find("entry "));
    // The line end found closes the first entry's heading, so at + 1 is its first content byte;
    // without any entry the text stays as signed.
    if (at != std::string::npos && at + 1 < text.size()) text[at + 1] ^= 0x20;
  }
  return text + "signature " + signature + "\n";
}

void FidirServer::Answer(Reply reply, std::vector<File> files) {
  if (reply == Reply::kServerError) {
    m_server.SetAnswer(kPath, 500, "text/plain", "the service is down");
    return;
  }
  m_server.SetAnswer(kPath, 200, "application/octet-stream",
                     Build(reply == Reply::kCurrent ? std::vector<File>{} : files, reply));
}

std::string FidirServer::LastRequestBody() const {
  std::vector<OfxServer::Request> requests = m_server.Requests();
  return requests.empty() ? std::string() : requests.back().body;
}

}  // namespace LxTest

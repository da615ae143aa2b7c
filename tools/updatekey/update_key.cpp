// The update key tooling over OpenSSL.
#include "update_key.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

namespace UpdateKey {

namespace {

std::string OpenSslError(const char* what) {
  char text[256] = {};
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return std::string(what) + ": " + text;
}

std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(written));
  return out;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(length));
}

// A new file with the mode from its creation on; one that exists is left alone.
bool WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode,
                  std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    *error = errno == EEXIST ? path +
                                   " exists already: it is not overwritten (move it away to "
                                   "make a new key pair)"
                             : path + " cannot be made: " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool written = done == bytes.size() && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written) {
    ::unlink(path.c_str());
    *error = path + " could not be written";
  }
  return written;
}

}  // namespace

bool Generate(KeyPair* pair, std::string* error) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
      EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
  EVP_PKEY* made = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) {
    *error = OpenSslError("the key pair could not be made");
    return false;
  }
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(made, EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> pub(BIO_new(BIO_s_mem()), BIO_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> priv(BIO_new(BIO_s_mem()), BIO_free);
  if (!pub || !priv || PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1 ||
      PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    *error = OpenSslError("the keys could not be written");
    return false;
  }
  pair->publicPem = BioText(pub.get());
  pair->privatePem = BioText(priv.get());
  return true;
}

bool WriteKeyFiles(const std::string& dir, const KeyPair& pair, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = "the folder " + dir + " cannot be made: " + ec.message();
    return false;
  }
  std::string publicKey = dir + "/update_public.key";
  std::string privateKey = dir + "/update_private.key";
  for (const std::string& path : {publicKey, privateKey}) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
      *error =
          path + " exists already: it is not overwritten (move it away to make a new key pair)";
      return false;
    }
  }
  if (!WriteNewFile(privateKey, pair.privatePem, 0600, error)) return false;
  if (!WriteNewFile(publicKey, pair.publicPem, 0644, error)) {
    ::unlink(privateKey.c_str());
    return false;
  }
  return true;
}

std::string MakePackage(const PackageInfo& info,
                        const std::vector<std::pair<std::string, std::string>>& files) {
  nlohmann::json doc;
  doc["channel"] = info.channel;
  doc["version"] = info.version;
  doc["sequence"] = info.sequence;
  doc["release"] = info.release;
  doc["restart"] = info.restart;
  doc["files"] = nlohmann::json::array();
  for (const auto& [path, bytes] : files)
    doc["files"].push_back({{"path", path}, {"data", Base64(bytes)}});
  return doc.dump();
}

std::string Sign(const std::string& bytes, const std::string& privatePem, std::string* error) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
    *error = "the private key is not an Ed25519 key";
    return "";
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  std::string signature(64, '\0');
  size_t length = signature.size();
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1) {
    *error = OpenSslError("the package could not be signed");
    return "";
  }
  signature.resize(length);
  return Base64(signature);
}

}  // namespace UpdateKey

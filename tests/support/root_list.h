// Root certificates for tests: self-signed certificates made on the spot, and an installation
// folder of the test whose share/lorvanix/ofxroots.ini names the roots a test gives it.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hostenv/folders.h"

namespace LxTest {

// A valid self-signed certificate in DER; a comment of padding bytes makes it larger.
inline std::string SelfSignedDer(const std::string& commonName, size_t padding = 0) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  X509_set_version(cert, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  if (padding) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    std::string comment(padding, 'x');
    X509_EXTENSION* extension =
        X509V3_EXT_conf_nid(nullptr, &context, NID_netscape_comment, comment.c_str());
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  X509_sign(cert, key, EVP_sha256());
  unsigned char* der = nullptr;
  int size = i2d_X509(cert, &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(size > 0 ? size : 0));
  OPENSSL_free(der);
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

// Sets the file's time some seconds away from now (negative: in the past).
inline void SetFileTime(const std::string& path, int seconds) {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  timeval times[2] = {{now.tv_sec + seconds, 0}, {now.tv_sec + seconds, 0}};
  ::utimes(path.c_str(), times);
}

// The host's installation folder moved to folder for the object's life, with a root list
// naming the roots given (each written to roots/<id>.der).
class InstalledRoots {
 public:
  struct Root {
    int id;
    std::string bytes;
  };

  InstalledRoots(const std::string& folder, const std::vector<Root>& roots)
      : m_previous(Host::InstallDir()), m_folder(folder + "/share/lorvanix") {
    std::filesystem::create_directories(m_folder + "/roots");
    Host::SetInstallDir(folder);
    Write(roots);
  }
  ~InstalledRoots() { Host::SetInstallDir(m_previous); }
  InstalledRoots(const InstalledRoots&) = delete;
  InstalledRoots& operator=(const InstalledRoots&) = delete;

  // Writes the list again (dated a moment later than the certificate file, so that the next
  // session builds that again).
  void Write(const std::vector<Root>& roots) {
    std::ofstream list(ListPath(), std::ios::trunc);
    list << "; roots of the test\nofxroots.crt " << roots.size() << "\n";
    for (const Root& root : roots) {
      std::string name = "roots/" + std::to_string(root.id) + ".der";
      std::ofstream(m_folder + "/" + name, std::ios::binary | std::ios::trunc) << root.bytes;
      list << root.id << " " << name << "\n";
    }
    list.close();
    if (std::filesystem::exists(DatabasePath())) {
      SetFileTime(DatabasePath(), -10);
      SetFileTime(ListPath(), -5);
    }
  }
  std::string ListPath() const { return m_folder + "/ofxroots.ini"; }
  std::string DatabasePath() const { return m_folder + "/ofxroots.crt"; }
  const std::string& Folder() const { return m_folder; }

 private:
  std::string m_previous;
  std::string m_folder;
};

}  // namespace LxTest

// Makes the module's list of trusted roots at build time: the public roots of the system's CA
// certificates become DER files roots/2001.der, roots/2002.der ... of root group 2000, named
// by "ofxroots.ini" under its header "ofxroots.crt <count>". Certificate lines of other
// groups already in the list (a bank's private root, a test server's) are kept, and a list
// that would not change is left alone, so its time stays as it was.
//   lxrootlist OUT_FOLDER CA_BUNDLE_OR_FOLDER
#include <dirent.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxCertSize = 6144;
constexpr int kFirstId = 2001;
constexpr int kLastId = 2999;
constexpr size_t kMaxNameLength = 100;

[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "lxrootlist: " << what << "\n";
  std::exit(1);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Writes the file only when its bytes change; the file is the owner's to change alone.
void WriteIfChanged(const std::string& path, const std::string& bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && ReadFile(path) == bytes) {
    ::chmod(path.c_str(), 0644);
    return;
  }
  std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) Fail("cannot write " + temporary);
  }
  ::chmod(temporary.c_str(), 0644);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot write " + path);
}

struct Root {
  std::string der;
  std::string name;
};

std::string NameOf(X509* cert) {
  X509_NAME* subject = X509_get_subject_name(cert);
  for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName}) {
    char text[256] = {};
    if (X509_NAME_get_text_by_NID(subject, nid, text, sizeof text) > 0) {
      std::string name = text;
      for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
      return name.substr(0, kMaxNameLength);
    }
  }
  return "";
}

void AddPemText(const std::string& text, std::vector<Root>& roots, std::set<std::string>& seen) {
  BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
  if (!bio) Fail("out of memory");
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    unsigned char* der = nullptr;
    int size = i2d_X509(cert, &der);
    if (size > 0 && static_cast<size_t>(size) <= kMaxCertSize) {
      std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(size));
      if (seen.insert(bytes).second) roots.push_back({bytes, NameOf(cert)});
    }
    OPENSSL_free(der);
    X509_free(cert);
  }
  ERR_clear_error();  // the end of the text reads as an error
  BIO_free(bio);
}

std::vector<Root> SystemRoots(const std::string& source) {
  std::vector<Root> roots;
  std::set<std::string> seen;
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return roots;  // a machine without CA certificates
  if (S_ISDIR(st.st_mode)) {
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(source.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && (name.ends_with(".pem") || name.ends_with(".crt")))
          files.push_back(source + "/" + name);
      }
      ::closedir(dir);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) AddPemText(ReadFile(file), roots, seen);
  } else {
    AddPemText(ReadFile(source), roots, seen);
  }
  return roots;
}

// The certificate lines of the existing list outside the generated group, as they stand.
std::vector<std::string> KeptLines(const std::string& listPath) {
  std::vector<std::string> kept;
  std::ifstream in(listPath);
  std::string line;
  bool header = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    if (!header) {
      std::string name;
      short count = 0;
      if (words >> name >> count) header = true;
      continue;
    }
    short id = 0;
    std::string file;
    if (!(words >> id >> file)) continue;
    if (id >= 2000 && id <= kLastId) continue;
    kept.push_back(line);
  }
  return kept;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: lxrootlist OUT_FOLDER CA_BUNDLE_OR_FOLDER");
  std::string out = argv[1];
  std::string rootsFolder = out + "/roots";
  ::mkdir(out.c_str(), 0755);
  ::mkdir(rootsFolder.c_str(), 0755);
  ::chmod(out.c_str(), 0755);
  ::chmod(rootsFolder.c_str(), 0755);

  std::vector<Root> roots = SystemRoots(argv[2]);
  if (roots.size() > static_cast<size_t>(kLastId - kFirstId + 1))
    roots.resize(static_cast<size_t>(kLastId - kFirstId + 1));
  std::string listPath = out + "/ofxroots.ini";
  std::vector<std::string> kept = KeptLines(listPath);

  std::ostringstream list;
  list << "; The root certificates the online sessions trust, by root group: 2000 the public\n"
          "; roots of the system's CA certificates (made at build time), 3000 your own.\n"
          "; A line \"<identifier> <certificate file>\" names one certificate (DER or PEM, at\n"
          "; most 6144 bytes; a relative name is found in this folder). To trust a bank's\n"
          "; private root or a test server's, add a line from 3001 on and raise the count of\n"
          "; the header line; the certificate file is built again at the next session.\n";
  list << "ofxroots.crt " << roots.size() + kept.size() << "\n";
  for (size_t i = 0; i < roots.size(); ++i) {
    int id = kFirstId + static_cast<int>(i);
    std::string file = "roots/" + std::to_string(id) + ".der";
    WriteIfChanged(out + "/" + file, roots[i].der);
    list << id << " " << file;
    if (!roots[i].name.empty()) list << " " << roots[i].name;
    list << "\n";
  }
  for (int id = kFirstId + static_cast<int>(roots.size()); id <= kLastId; ++id) {
    std::string stale = rootsFolder + "/" + std::to_string(id) + ".der";
    struct stat st {};
    if (::stat(stale.c_str(), &st) != 0) break;
    std::remove(stale.c_str());
  }
  list << "; Your own roots:\n";
  for (const std::string& line : kept) list << line << "\n";
  WriteIfChanged(listPath, list.str());
  return 0;
}

// The directory update service on the loopback interface: the test bank's TLS server
// answering the service's path with a reply of the service's format, signed with a key made
// at start (or with another key, or not at all, or damaged), so that the updater can be run
// against each kind of reply. Configure() points lxw.ini at it and its key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/ofx_server.h"

namespace LxTest {

class FidirServer {
 public:
  // kDamaged is cut short; kTampered has a file's bytes changed after signing.
  enum class Reply {
    kCurrent,
    kFiles,
    kDamaged,
    kTampered,
    kUnsigned,
    kWronglySigned,
    kServerError
  };
  struct File {
    std::string name;
    std::string content;
    char status = 'u';
  };

  FidirServer();
  ~FidirServer();
  bool Started() const { return m_server.Started(); }
  // Writes [FIDirUpdate] Address, PublicKeyFile and TrustedRootsFile of lxw.ini.
  void Configure() const;
  // What the next requests are answered with.
  void Answer(Reply reply, std::vector<File> files = {});
  // The time the next replies say they were issued (UTC, YYYY-MM-DDTHH:MM:SSZ); a fixed one
  // until a test sets another.
  void SetIssued(std::string issued) { m_issued = std::move(issued); }
  // The reply text of the service's format, signed with the server's key (unless asked not to).
  std::string Build(const std::vector<File>& files, Reply reply) const;
  size_t RequestCount() const { return m_server.RequestCount(); }
  std::string LastRequestBody() const;
  const std::string& PublicKeyFile() const { return m_publicKeyFile; }
  // The lines of lxw.ini that Configure writes, for a console's settings folder.
  std::string IniLines() const;

 private:
  std::string Sign(const std::string& data, bool otherKey) const;
  OfxServer m_server;
  TempDir m_dir;
  std::string m_publicKeyFile;
  void* m_key = nullptr;
  void* m_otherKey = nullptr;
  std::string m_issued = "2026-06-16T08:00:00Z";
};

}  // namespace LxTest

// The tests' update server over the test bank's fixed answers.
#include "support/update_server.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "update_key.h"

namespace LxTest {

namespace {

// Builds the update server's whole answer set from the list of offered channels and counts what
// clients fetched. Every change to that list ends in Publish, which signs each package again and
// rewrites the listing. Configure hands a settings folder the matching public key and CA file, so
// a client run on that folder can check what it gets. Package paths are relative to /update/: the
// listing carries them bare, while the served and counted paths add the prefix.
std::string PackagePath(const std::string& channel) { return "packages/" + channel + ".lxu"; }

// The file is closed before its mode is set, and chmod sets exactly that mode whatever the umask
// is.
void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  ::chmod(path.c_str(), mode);
}

}  // namespace

// The second pair only makes signatures that the published key cannot verify. Publish runs even
// with no channel, so the listing answers with an empty array before the first Offer.
UpdateServer::UpdateServer() {
  UpdateKey::KeyPair pair;
  UpdateKey::KeyPair other;
  std::string error;
  if (UpdateKey::Generate(&pair, &error) && UpdateKey::Generate(&other, &error)) {
    m_publicPem = pair.publicPem;
    m_privatePem = pair.privatePem;
    m_otherPrivatePem = other.privatePem;
  }
  Publish();
}

std::string UpdateServer::UnreachableAddress() { return "https://127.0.0.1:1/update/"; }

void UpdateServer::Configure(const std::string& settingsDir, const std::string& address) const {
  std::filesystem::create_directories(settingsDir);
  std::string key = settingsDir + "/update_public.key";
  WriteFile(key, m_publicPem, 0644);
  std::string ini = settingsDir + "/lxw.ini";
  std::string text;
  {
    // Every section but [Update] is kept line by line, and a new [Update] goes at the end, so
    // calling Configure again replaces the address instead of adding a second section. The inner
    // scope closes the file before it is written over.
    std::ifstream in(ini);
    std::string line;
    bool inUpdate = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') inUpdate = line == "[Update]";
      if (!inUpdate) text += line + "\n";
    }
  }
  text += "[Update]\nAddress=" + (address.empty() ? Address() : address) +
          "\nTrustedRootsFile=" + m_server.CaFile() + "\nPublicKeyFile=" + key + "\n";
  WriteFile(ini, text, 0644);
}

void UpdateServer::Offer(Channel channel) {
  // Withdraw needs the name before the move on the next line empties the channel.
  Withdraw(channel.name);
  m_channels.push_back(std::move(channel));
  Publish();
}

void UpdateServer::Withdraw(const std::string& name) {
  std::erase_if(m_channels, [&](const Channel& c) { return c.name == name; });
  Publish();
}

bool UpdateServer::ListingAsked() const {
  for (const OfxServer::Request& r : m_server.Requests())
    if (r.path == "/update/listing.json") return true;
  return false;
}

size_t UpdateServer::PackageRequests(const std::string& name) const {
  size_t count = 0;
  for (const OfxServer::Request& r : m_server.Requests())
    if (r.path == "/update/" + PackagePath(name)) ++count;
  return count;
}

void UpdateServer::Publish() {
  nlohmann::json listing;
  listing["channels"] = nlohmann::json::array();
  for (const Channel& c : m_channels) {
    nlohmann::json entry = {
        {"name", c.name}, {"version", c.version}, {"package", PackagePath(c.name)}};
    // These come from the listed values alone; the signed package below carries its own restart
    // and release, so a test can make the two disagree.
    if (c.listedRestart) entry["restart"] = *c.listedRestart;
    if (c.listedRelease) entry["release"] = *c.listedRelease;
    if (!c.display.empty()) entry["display"] = c.display;
    if (!c.description.empty()) entry["description"] = c.description;
    listing["channels"].push_back(entry);
    UpdateKey::PackageInfo info;
    info.channel = c.packageChannel.empty() ? c.name : c.packageChannel;
    info.version = c.version;
    info.sequence = c.sequence;
    info.release = c.release;
    info.restart = c.restart;
    std::string package = UpdateKey::MakePackage(info, c.files);
    std::string error;
    std::string signature = UpdateKey::Sign(
        package, c.serve == Serve::kWronglySigned ? m_otherPrivatePem : m_privatePem, &error);
    if (c.serve == Serve::kDamaged) {
      // Signed as it stands, but not a package: the server's copy is broken.
      package = package.substr(0, package.size() / 2);
      // Signing the half again keeps the signature valid, so a client gets past that check and
      // fails on the content.
      signature = UpdateKey::Sign(package, m_privatePem, &error);
    }
    std::string path = "/update/" + PackagePath(c.name);
    // The listing still names the package, so the client learns of the 404 only when it fetches
    // it.
    if (c.serve == Serve::kMissing) {
      m_server.SetAnswer(path, 404, "text/plain", "not found");
      m_server.SetAnswer(path + ".sig", 404, "text/plain", "not found");
    } else {
      m_server.SetAnswer(path, 200, "application/json", package);
      m_server.SetAnswer(path + ".sig", 200, "text/plain", signature);
    }
  }
  m_server.SetAnswer("/update/listing.json", 200, "application/json", listing.dump());
}

}  // namespace LxTest

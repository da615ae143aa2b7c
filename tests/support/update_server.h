// The update server of the tests, on the loopback interface: it lists what it offers per
// channel (listing.json) and serves each channel's package with its signature, made with a key
// pair of its own. A channel's package can be served signed, damaged (signed, but no package),
// wrongly signed (by another key), or not at all; Configure points a settings folder's lxw.ini
// at the server, its CA and its public key.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ofx_server.h"

namespace LxTest {

class UpdateServer {
 public:
  enum class Serve { kSigned, kDamaged, kWronglySigned, kMissing };
  struct Channel {
    std::string name;
    std::string display;
    std::string version;
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    // What the signed package says of itself: its order among the channel's versions, and how
    // it is installed.
    uint32_t sequence = 1;
    bool restart = false;
    int release = 0;
    // What the listing says besides (an older server's listing carried these): nothing, when
    // not set.
    std::optional<bool> listedRestart;
    std::optional<int> listedRelease;
    std::string description;
    Serve serve = Serve::kSigned;
    std::string packageChannel;  // the channel the package names, when not its own
  };

  UpdateServer();
  bool Started() const { return m_server.Started(); }
  // https://127.0.0.1:PORT/update/
  std::string Address() const { return m_server.Url("/update/"); }
  // An address where nothing listens.
  static std::string UnreachableAddress();

  // lxw.ini [Update] of the settings folder: this server (or the address given), its CA and
  // its public key (written into the folder).
  void Configure(const std::string& settingsDir, const std::string& address = "") const;

  // Offers the channel's version (replacing what it offered for it) and lists it.
  void Offer(Channel channel);
  void Withdraw(const std::string& name);
  // How long the server waits before it answers anything.
  void SetDelay(std::chrono::milliseconds delay) { m_server.SetDelay(delay); }
  // Whether the listing was asked for.
  bool ListingAsked() const;
  // How many times the channel's package was asked for.
  size_t PackageRequests(const std::string& name) const;

  const std::string& PublicKeyPem() const { return m_publicPem; }

 private:
  void Publish();

  OfxServer m_server;
  std::string m_publicPem;
  std::string m_privatePem;
  std::string m_otherPrivatePem;
  std::vector<Channel> m_channels;
};

}  // namespace LxTest

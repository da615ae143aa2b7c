// Installing a package into its channel's folder: whole or not at all, and never through a
// link. A channel's folder is rebuilt beside itself (its files linked or copied, the package's
// written over them) and swapped in with one rename; what the folder holds is recorded inside
// it, so that every user of a shared folder reads the same order of versions.
//
// Every function here runs under the agent's lock of the folder root (agent.lock), which is
// where the files go: the settings folder's Update/, or the shared download folder.
#pragma once

#include <cstdint>
#include <string>

#include "delivery/listing.h"

namespace Delivery {

// The record of what a channel's folder holds (.update/installed in it).
struct Installed {
  std::string version;
  uint32_t sequence = 0;  // 0: nothing recorded
  int32_t release = 0;
};
Installed ReadInstalled(const std::string& root, const std::string& channel);

enum class InstallError {
  kNone,
  kUnsafe,  // a link (or a device, a socket, a file ...) where a folder or file goes
  kWrite,   // a file or folder could not be written (no right, a full disk ...)
};

// Installs the package's files into root/channel/ as one step: the folder's other files stay,
// a package staged for the restart is dropped (this one is newer), and the record names the
// package. On any error the folder is as it was.
InstallError InstallPackage(const std::string& root, const std::string& channel,
                            const Package& package);

// Stages the package for the host's next start in root/channel/.update/.target/: its files,
// for the host to read before the restart (ULIP.ini), and the package and its signature as they
// came, checked again when it is installed. Replaces what waited there; the channel's files
// stay as they are.
InstallError StagePackage(const std::string& root, const std::string& channel,
                          const Package& package, const std::string& bytes,
                          const std::string& signature);
// The record of the package that waits for the restart (sequence 0: none waits).
Installed ReadStagedRecord(const std::string& root, const std::string& channel);
// The staged package and its signature; false when none waits.
bool ReadStaged(const std::string& root, const std::string& channel, std::string& bytes,
                std::string& signature);
void DropStaged(const std::string& root, const std::string& channel);

// Puts back what an install cut short (a crash, a lost power) left: the old folder where the
// new one never arrived, and no half-built trees.
void RecoverChannel(const std::string& root, const std::string& channel);

}  // namespace Delivery

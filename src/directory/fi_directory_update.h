// The updater of the directory of financial institutions, as the going-online code runs it
// before a Direct Connect send, and where the directory's list files live.
#pragma once

#include <cstdint>
#include <string>

// The branding file-list folder: the redirected data folder, then components/olb/branding/
// filist/ (the platform's separators).
std::string GetFIListDirectory();
// The directory's list file and blueprint in that folder, as the file system names them.
std::string GetFIListFilePath();
std::string GetFIBlueprintFilePath();
// The installation's bundled directory (share/lorvanix/fidir/) seeds the folder's files that
// are missing; false when one is still missing afterwards.
bool EnsureBundledFIDirectory();

class COLBUpdateFIDIR {
 public:
  // Days between two updates that nobody forces.
  static constexpr int32_t kUpdateIntervalDays = 7;

  // The single updater, made on first use with the directory (later directories are ignored).
  static COLBUpdateFIDIR& GetInstance(const std::string& directory);
  // The updater goes with the module.
  static void DeleteInstance();
  // Updates the directory when its schedule says it is due, always when forced; the time of
  // the update is kept in the data INI ([Online] FIDirUpdated). Answers 0 (no update failed).
  // Not built yet: the download of the directory from the maker's directory service, which
  // comes with the setup wizard's directory; an update that is due records its time only.
  int32_t Execute(bool force);
  const std::string& GetDirectory() const { return m_directory; }

 private:
  explicit COLBUpdateFIDIR(std::string directory) : m_directory(std::move(directory)) {}
  std::string m_directory;
};

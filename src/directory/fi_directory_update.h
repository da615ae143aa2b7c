// The updater of the directory of financial institutions: it decides from the folder's
// index.ini whether an update is due, sends the digests of the current files to the update
// service, shows its progress while the reply downloads, installs the files of a signed
// reply and records the day of the update. It also knows where the directory's files live.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/netclient.h"
#include "host/toollib/dates.h"
#include "host/win.h"

// The branding file-list folder: the redirected data folder, then components/olb/branding/
// filist/ (the platform's separators).
std::string GetFIListDirectory();
// The directory's list file and blueprint in that folder, as the file system names them.
std::string GetFIListFilePath();
std::string GetFIBlueprintFilePath();
// The installation's bundled directory (share/lorvanix/fidir/) seeds the folder's files that
// are missing; false when one is still missing afterwards.
bool EnsureBundledFIDirectory();
// That bundled folder, with its final slash.
std::string BundledFIDirectory();

// index.ini's update frequencies, in their order.
enum FIDirFrequency : int32_t {
  kFrequencyNever = 0,
  kFrequencyAlways = 1,
  kFrequencyDaily = 2,
  kFrequencyWeekly = 3,
  kFrequencyMonthly = 4,
  kFrequencyQuarterly = 5,
};

class COLBUpdateFIDIR {
 public:
  // The single updater, made on first use with the folder (later folders are ignored).
  static COLBUpdateFIDIR& GetInstance(const std::string& directory);
  // The updater goes with the module.
  static void DeleteInstance();
  // Whether the test-server switch is on (the shell hands over its check); the updater then
  // does nothing.
  static void SetTestServerSwitch(std::function<bool()> query);
  // Each progress text as the progress form shows it (the console prints them).
  static void SetProgressObserver(std::function<void(const char* text)> observer);

  // 0 when no update was due, the test server is on, or the update succeeded; -3 for a reply
  // that cannot be unpacked; -37 for any other failure (the files stay as they were).
  int32_t Execute(bool force);
  const std::string& GetDirectory() const { return m_directory; }
  // What the last run did, in words: nothing due, nothing newer, the files it installed, or
  // why it failed.
  const std::string& GetOutcome() const { return m_outcome; }

  // The steps, reachable for the progress form and its message.
  bool ShouldUpdate(bool force);
  // 0 with the frequency and the last update's day; 1 when index.ini does not read so.
  int32_t ReadUpdateSettings(DateType32 today, int32_t& frequency, DateType32& lastUpdate);
  bool AnyFileMissing() const;
  void SendRequest();
  static int DownloadCallback(int kind, const ICSDownloadInfo* info);
  void DownloadFinished(int32_t result);
  void ShowProgress(const char* text);
  void SetProgressText(const char* text);
  const std::vector<std::string>& GetFiles() const { return m_vecFiles; }

  struct Progress {
    int32_t status = 0;
    HWND form = nullptr;
    COLBUpdateFIDIR* updater = nullptr;
  };

 private:
  explicit COLBUpdateFIDIR(std::string directory);
  void ResetFileLists();
  int32_t InitRequest(const char* defaultChannel);
  int32_t CreateRequest();
  int32_t UnpackReply();
  int32_t WriteUpdatedTimeStamp();
  int32_t InstallFiles();
  int32_t Fail(int32_t result, std::string why);
  void RemoveTemporaryFiles();
  std::string Target(const std::string& name) const;

  std::string m_directory;  // ends with '/'
  std::string m_replyFile;
  ICSUDRequest* m_hRequest = nullptr;
  std::vector<std::string> m_vecFiles;
  std::vector<std::string> m_vecTempFiles;  // files this run made in its work folder
  std::string m_tempDir;                    // this run's private work folder, ends with '/'
  std::string m_channel;
  std::string m_url;
  Progress* m_pProgress = nullptr;
  int32_t m_nDownloadStatus = 0;
  DateType32 m_dtToday;
  ICSUDReply* m_pReply = nullptr;
  uint16_t m_nRequestId = 0;
  // The reply's files to install, each by its name and its unpacked file, put in place as one.
  std::vector<std::pair<std::string, std::string>> m_vecStaged;
  std::string m_issued;  // when the service made the reply
  std::string m_outcome;
};

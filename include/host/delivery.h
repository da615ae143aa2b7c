// appbase: the delivery service as the module calls it: the host's update channels with their
// settings, and the update agent that brings their packages from the update server.
//
// A channel is a named stream of update packages ("Patch", "ULIP0", "Message", "Payroll" ...).
// Its settings live in Update/update.ini of the settings folder, each download in its folder
// (Update/<channel>/, or <shared folder>/<channel>/ while downloads are shared). The agent asks
// the update server of lxw.ini ([Update] Address, https only, the server verified) what it
// offers per channel, downloads the packages of the channels asked for, checks each package's
// signature with the public key of the settings ([Update] PublicKeyFile, else
// update_public.key in the settings folder) before anything is written, and installs it:
// at once, or staged in the channel's .update/.target/ folder until the host restarts. The
// agent works on the host's message loop: each of its steps is a deferred message, and its
// events reach the subscribers from there. One agent runs at a time among all processes that
// install into the same folder (the settings folder's Update/, or the shared download folder);
// another process stops it through that folder.
//
// Every operation answers a 32-bit result, 0 for success and negative on failure.
#pragma once

#include <cstdint>

#include "host/win.h"

// Host-internal, named by the contract only as an opaque pointer: not exported.
struct DeliveryPending;

#pragma GCC visibility push(default)

constexpr int32_t kDSOk = 0;
constexpr int32_t kDSFail = static_cast<int32_t>(0x80004005);         // E_FAIL
constexpr int32_t kDSBadArgument = static_cast<int32_t>(0x80070057);  // a null or empty argument
constexpr int32_t kDSNoChannel = static_cast<int32_t>(0x80070490);    // no such (current) channel
constexpr int32_t kDSNoRoom = static_cast<int32_t>(0x8007007A);       // the buffer is too small
// The agent is busy with another update (of this process or another).
constexpr int32_t kDSBusy = static_cast<int32_t>(0x8004F102);
// The settings cannot be written.
constexpr int32_t kDSNoResource = static_cast<int32_t>(0x8004F103);
// No update server or no public key is set: the update program is not fully configured.
constexpr int32_t kDSNotConfigured = static_cast<int32_t>(0x80043AFF);
// The update server could not be reached or answered badly (the error number in the low word,
// as the channels' errors give it: 12029 no connection ...).
constexpr int32_t kDSServerFacility = static_cast<int32_t>(0x80070000);

// The channel's error numbers after an update (GetError): 0 none, the internet errors 12002
// (timeout), 12007 (name not resolved), 12029 (no connection), 12045 (server not trusted) ...,
// and the agent's own: 15101 cancelled, 15202 invalid package, 15204 server problem, 15206 a
// package not newer than the one installed (or waiting), 15209 disk full, 15212 a channel's
// folder that holds a link or cannot be opened, 15215 no key to verify with, 15222 signature
// not valid, 15227 package missing.
constexpr int32_t kDSErrorCancelled = 15101;
constexpr int32_t kDSErrorInvalidPackage = 15202;
constexpr int32_t kDSErrorServer = 15204;
constexpr int32_t kDSErrorOlderPackage = 15206;
constexpr int32_t kDSErrorDiskFull = 15209;
constexpr int32_t kDSErrorUnsafeFolder = 15212;
constexpr int32_t kDSErrorNoKey = 15215;
constexpr int32_t kDSErrorSignature = 15222;
constexpr int32_t kDSErrorMissingPackage = 15227;

// The delivery service's events, as a subscriber receives them (context: what it subscribed
// with). Results are ignored; subscribers of this module answer 0.
class AbstractSubscriber {
 public:
  virtual ~AbstractSubscriber() = default;
  // The agent ended the updates it was asked for (also when they failed or were stopped).
  virtual LONG OnChannelUpdatesComplete(void* context) = 0;
  // A step of the update: a text ("Maintenance Releases") and its progress ("40% of 12 KB").
  virtual LONG OnChannelStatus(void* context, const char* text, const char* progress) = 0;
  virtual LONG OnChannelEvent(void* context) = 0;
};

// The service: its settings and the updates. Settings read from the settings folder at each
// call; a change waits in the object until the commit that names it.
class DeliverySystemServiceManager {
 public:
  DeliverySystemServiceManager();
  virtual ~DeliverySystemServiceManager();
  DeliverySystemServiceManager(const DeliverySystemServiceManager&) = delete;
  DeliverySystemServiceManager& operator=(const DeliverySystemServiceManager&) = delete;

  // ---- settings
  LONG GetDisplayName(const char* channel, char* buffer, DWORD size);
  // Automatic (background) download, for every channel.
  LONG GetGlobalBackgroundDownloadEnabled(BOOL* enabled);
  LONG SetGlobalBackgroundDownloadEnabled(BOOL enabled);  // kept by SetCommitBackgroundState
  LONG SetCommitBackgroundState();
  // The shared download folder and whether downloads go there.
  LONG GetSharedDownloadDir(char* buffer, DWORD size, BOOL* shared);
  LONG SetSharedDownloadDir(const char* folder, BOOL shared);
  // The channel's download folder, ending with '/'; the empty name gives the local folder
  // that holds every channel's.
  LONG GetChannelDownloadDir(const char* channel, char* buffer, DWORD size);
  // Keeps the channel's hidden flag set through SetChannelHidden.
  LONG SetCommitService(const char* channel);
  LONG GetAgentVer(char* buffer, DWORD size);

  // ---- a channel's state after its last update
  LONG GetAlwaysUpdate(const char* channel, BOOL* always);
  // The address of the page that describes the channel ("" when the server gives none).
  LONG GetHTMLDescriptionFile(const char* channel, char* buffer, DWORD size);
  LONG GetError(const char* channel, LONG* error);
  // When the channel was last updated, as "YYYY_MM_DD_hh_mm_ss" in local time ("" never).
  LONG GetLastUpdate(const char* channel, char* buffer, DWORD size);
  LONG GetInstallPending(const char* channel, BOOL* pending);
  // When the channel last received new files, in the form of GetLastUpdate.
  LONG GetNewData(const char* channel, char* buffer, DWORD size);

  // ---- updates
  // Starts an update of the channel, of the channels of a "~"-separated list, or (empty) of
  // the channels selected for foreground download and those always updated. Answers at once;
  // the events follow from the message loop.
  LONG UpdateNow(const char* channels);
  // Forgets what the channel holds, so that its next update downloads it again.
  LONG ResetChannel(const char* channel);
  // Ends the conversation with an agent that is not running (a stop request left behind is
  // dropped).
  LONG GoodbyKiss();
  // Stops the update that runs, in this process or in another one.
  LONG CancelUpdates();
  LONG GetUpdateNowBusy(BOOL* busy);

  // ---- what the server offers (ours: the console's status)
  // Asks the update server what it offers now (a failure answers kDSNotConfigured or
  // kDSServerFacility with the error number).
  LONG CheckAvailable();
  // The version the server offered the channel at the last check ("" when it offers none), and
  // the version the channel holds ("" none).
  LONG GetAvailableVersion(const char* channel, char* buffer, DWORD size);
  LONG GetInstalledVersion(const char* channel, char* buffer, DWORD size);

 protected:
  DeliveryPending* m_pending;  // changes not yet committed
};

// The service seen through a current channel, chosen by index or by name.
class DeliverySystemServiceManagerChannel : public DeliverySystemServiceManager {
 public:
  LONG GetChannelCount(LONG* count);
  LONG SetCurrentChannel(LONG index);
  LONG SetCurrentChannel(const char* name);
  LONG GetChannelName(char* buffer, DWORD size);
  LONG GetChannelHidden(BOOL* hidden);
  LONG SetChannelHidden(BOOL hidden);  // kept by SetCommitService
  LONG GetChannelAlwaysUpdate(BOOL* always);
  LONG GetChannelBackgroundDownloadEnabled(BOOL* enabled);
  LONG SetChannelBackgroundDownloadEnabled(BOOL enabled);  // kept by the commit below
  LONG CommitChannelBackgroundServices();
  LONG GetChannelForegroundDownloadEnabled(BOOL* enabled);
  LONG SetChannelForegroundDownloadEnabled(BOOL enabled);  // kept by the commit below
  LONG CommitChannelForegroundServices();
  // Whether the server offered the channel at its last listing.
  LONG GetChannelActive(BOOL* active);

 private:
  int32_t m_current = -1;
};

// The service with its events: a subscriber is called from the message loop until it is
// removed (or the object that subscribed it is destroyed).
class DeliverySystemServiceManagerChannelWithEvents : public DeliverySystemServiceManagerChannel {
 public:
  ~DeliverySystemServiceManagerChannelWithEvents() override;
  LONG SetReportEventChannelUpdatesComplete(AbstractSubscriber* subscriber, void* context);
  LONG RemoveReportEventChannelUpdatesComplete(AbstractSubscriber* subscriber);
  LONG SetReportEventChannelStatus(AbstractSubscriber* subscriber, void* context);
  LONG RemoveReportEventChannelStatus(AbstractSubscriber* subscriber);
};

// The patches the Patch channel brought.
class PatchType {
 public:
  // Whether a downloaded patch waits to be installed at the next start (kind 1: a
  // maintenance release).
  static BOOL IsNewPatchAvailable(int32_t kind);
  // The release number of that patch, 0 when none waits.
  static int32_t GetDownloadedPatchReleaseNumber();
};

#pragma GCC visibility pop

// The delivery service's objects over the channels' settings and the agent. Settings are read
// at each call; a Set waits in the object until its commit.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/delivery.h"
#include "host/utilcore/strings.h"

#include "delivery/agent.h"
#include "delivery/channel_state.h"

// Answers the service's calls from the stored settings and passes the running of updates and the
// events on to the agent. A call that names a channel resolves it through Known; the channel
// object keeps an index instead and resolves it through Current. Changes to the flags below gather
// in this struct, made and deleted with its manager object, and reach the settings at the matching
// commit; those not committed by then are lost. SetSharedDownloadDir is the exception and writes
// at once. Results are kDS codes, with texts copied out by CopyOut.
struct DeliveryPending {
  // Empty means that no change waits, which differs from a waiting false.
  std::optional<bool> globalBackground;
  // Keyed by the channel's name, not its index, so selecting another channel after a Set does not
  // redirect the change. A second Set for the same channel replaces the first.
  std::map<std::string, bool> background;
  std::map<std::string, bool> foreground;
  // Committed for one channel at a time by SetCommitService, while the two maps above are written
  // out whole.
  std::map<std::string, bool> hidden;
};

namespace {

constexpr const char* kAgentVersion = "1.4.2";

// Cuts a text that does not fit and still returns kDSOk: "Patch" into 5 bytes becomes "Patc" and
// the terminator. A size of 0 must be refused first, as size - 1 would wrap around to a huge
// count.
LONG CopyOut(const std::string& text, char* buffer, DWORD size) {
  if (!buffer || size == 0) return kDSBadArgument;
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return kDSOk;
}

// The channel of the name as the service spells it; "" when there is none.
std::string Known(const char* channel) {
  // A null name counts as unknown, so callers can pass on their argument unchecked.
  if (!channel) return "";
  int32_t index = Delivery::FindChannel(channel);
  return index < 0 ? "" : Delivery::ChannelNames()[static_cast<size_t>(index)];
}

// Any stored value but 0 reads as TRUE; fallback is what counts when the setting has no value. A
// null flag is reported before an unknown channel, and on either error the flag is not written.
LONG ReadFlag(const std::string& channel, const char* key, BOOL* flag, int32_t fallback = 0) {
  if (!flag) return kDSBadArgument;
  if (channel.empty()) return kDSNoChannel;
  *flag = Delivery::ReadChannelInt(channel, key, fallback) != 0 ? TRUE : FALSE;
  return kDSOk;
}

// For an unknown channel the buffer still receives an empty text, so a caller that ignores the
// result reads no stale bytes. The comma drops CopyOut's own result in favour of kDSNoChannel.
LONG ReadText(const char* channel, const char* key, char* buffer, DWORD size) {
  std::string name = Known(channel);
  if (name.empty())
    return buffer && size ? (CopyOut("", buffer, size), kDSNoChannel) : kDSNoChannel;
  return CopyOut(Delivery::ReadChannel(name, key), buffer, size);
}

// Writes each waiting flag of one kind. The write stands left of the && so that one failure does
// not keep the remaining channels from being tried. The map is emptied even then, so after
// kDSNoResource the flags must be set again before another commit.
LONG Commit(std::map<std::string, bool>& pending, const char* key) {
  bool written = true;
  for (const auto& [name, on] : pending)
    written = Delivery::WriteChannelInt(name, key, on ? 1 : 0) && written;
  pending.clear();
  return written ? kDSOk : kDSNoResource;
}

}  // namespace

// ---- DeliverySystemServiceManager ------------------------------------------------------------

DeliverySystemServiceManager::DeliverySystemServiceManager() : m_pending(new DeliveryPending) {}

DeliverySystemServiceManager::~DeliverySystemServiceManager() { delete m_pending; }

LONG DeliverySystemServiceManager::GetDisplayName(const char* channel, char* buffer, DWORD size) {
  return ReadText(channel, "DisplayName", buffer, size);
}

// Background download is on unless the setting is exactly "0"; with nothing stored the default "1"
// applies.
LONG DeliverySystemServiceManager::GetGlobalBackgroundDownloadEnabled(BOOL* enabled) {
  if (!enabled) return kDSBadArgument;
  *enabled = Delivery::ReadService("Background", "1") != "0" ? TRUE : FALSE;
  return kDSOk;
}

LONG DeliverySystemServiceManager::SetGlobalBackgroundDownloadEnabled(BOOL enabled) {
  m_pending->globalBackground = enabled != 0;
  return kDSOk;
}

LONG DeliverySystemServiceManager::SetCommitBackgroundState() {
  // A commit with nothing waiting succeeds without touching the settings.
  if (!m_pending->globalBackground) return kDSOk;
  bool on = *m_pending->globalBackground;
  // Taken out before the write, so a failed write does not leave the change waiting for a second
  // commit.
  m_pending->globalBackground.reset();
  return Delivery::WriteService("Background", on ? "1" : "0") ? kDSOk : kDSNoResource;
}

// The flag is filled before the buffer is checked: with a null buffer the result is
// kDSBadArgument, yet shared already holds its answer.
LONG DeliverySystemServiceManager::GetSharedDownloadDir(char* buffer, DWORD size, BOOL* shared) {
  if (!shared) return kDSBadArgument;
  *shared = Delivery::ReadService("Shared", "0") == "1" ? TRUE : FALSE;
  return CopyOut(Delivery::ReadService("SharedDir"), buffer, size);
}

LONG DeliverySystemServiceManager::SetSharedDownloadDir(const char* folder, BOOL shared) {
  if (!folder) return kDSBadArgument;
  if (std::strchr(folder, '\n') || std::strchr(folder, '\r')) return kDSBadArgument;
  // The folder goes first. If that write fails, the flag is not touched, so sharing is not
  // switched on for a folder that was not recorded. If only the second write fails, the new folder
  // stays with the old flag.
  bool written = Delivery::WriteService("SharedDir", folder) &&
                 Delivery::WriteService("Shared", shared ? "1" : "0");
  return written ? kDSOk : kDSNoResource;
}

LONG DeliverySystemServiceManager::GetChannelDownloadDir(const char* channel, char* buffer,
                                                         DWORD size) {
  // A null or empty channel asks ChannelFolder for the folder of no particular channel. Known also
  // gives "" for an unknown name, so the next line must tell the two apart.
  std::string name = channel && *channel ? Known(channel) : "";
  if (channel && *channel && name.empty()) return kDSNoChannel;
  return CopyOut(Delivery::ChannelFolder(name), buffer, size);
}

// Writes only the hidden flag, and only for this channel. With no change waiting it returns kDSOk.
LONG DeliverySystemServiceManager::SetCommitService(const char* channel) {
  std::string name = Known(channel);
  if (name.empty()) return kDSNoChannel;
  auto it = m_pending->hidden.find(name);
  if (it == m_pending->hidden.end()) return kDSOk;
  // Copied before the erase, which invalidates the iterator.
  bool hidden = it->second;
  m_pending->hidden.erase(it);
  return Delivery::WriteChannelInt(name, "Hidden", hidden ? 1 : 0) ? kDSOk : kDSNoResource;
}

LONG DeliverySystemServiceManager::GetAgentVer(char* buffer, DWORD size) {
  return CopyOut(kAgentVersion, buffer, size);
}

LONG DeliverySystemServiceManager::GetAlwaysUpdate(const char* channel, BOOL* always) {
  return ReadFlag(Known(channel), "AlwaysUpdate", always);
}

LONG DeliverySystemServiceManager::GetHTMLDescriptionFile(const char* channel, char* buffer,
                                                          DWORD size) {
  return ReadText(channel, "Description", buffer, size);
}

// Two results: the return value tells whether the question could be answered, and error receives
// the code recorded for the channel, 0 when none is stored.
LONG DeliverySystemServiceManager::GetError(const char* channel, LONG* error) {
  if (!error) return kDSBadArgument;
  std::string name = Known(channel);
  if (name.empty()) return kDSNoChannel;
  *error = Delivery::ReadChannelInt(name, "Error", 0);
  return kDSOk;
}

LONG DeliverySystemServiceManager::GetLastUpdate(const char* channel, char* buffer, DWORD size) {
  return ReadText(channel, "LastUpdate", buffer, size);
}

LONG DeliverySystemServiceManager::GetInstallPending(const char* channel, BOOL* pending) {
  return ReadFlag(Known(channel), "InstallPending", pending);
}

LONG DeliverySystemServiceManager::GetNewData(const char* channel, char* buffer, DWORD size) {
  return ReadText(channel, "NewData", buffer, size);
}

// Builds the list of channels and hands it to the agent. A null or empty text selects those with
// Foreground or AlwaysUpdate set to 1; otherwise the names are separated by '~', and unknown ones
// are skipped without an error. The list can therefore be empty when StartUpdate gets it.
LONG DeliverySystemServiceManager::UpdateNow(const char* channels) {
  std::vector<std::string> names;
  std::string list = channels ? channels : "";
  if (list.empty()) {
    for (const std::string& name : Delivery::ChannelNames())
      if (Delivery::ReadChannelInt(name, "Foreground", 0) == 1 ||
          Delivery::ReadChannelInt(name, "AlwaysUpdate", 0) == 1)
        names.push_back(name);
  } else {
    size_t at = 0;
    // The <= also takes the piece after a last '~'. For "Patch~" the pieces are "Patch" and an
    // empty one; then at is 7, past the size of 6, and the loop ends.
    while (at <= list.size()) {
      size_t tilde = list.find('~', at);
      if (tilde == std::string::npos) tilde = list.size();
      std::string name = Known(list.substr(at, tilde - at).c_str());
      // Compared in the service's own spelling, so "Patch~Patch" starts the channel once.
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
      at = tilde + 1;
    }
  }
  return Delivery::StartUpdate(names);
}

// Clears what is recorded about the channel, in a function handed to DropStagedPackage along with
// the name. Its result tells whether every write worked. The channel's flags, such as Foreground
// and Hidden, are left alone.
LONG DeliverySystemServiceManager::ResetChannel(const char* channel) {
  std::string name = Known(channel);
  if (name.empty()) return kDSNoChannel;
  // Refused during an update, before anything is dropped or cleared.
  if (Delivery::UpdateRunning()) return kDSBusy;
  // The next update installs the channel's version whole again, even one it holds already.
  return Delivery::DropStagedPackage(name, [&name] {
    // Gathers the results without stopping at a failure: each write comes before the &&, so the
    // remaining keys are still tried.
    bool written = true;
    for (const char* key : {"Version", "Staged", "LastUpdate", "NewData"})
      written = Delivery::WriteChannel(name, key, "") && written;
    // For the channel Patch, clearing InstallPending also makes IsNewPatchAvailable answer FALSE.
    for (const char* key : {"Error", "InstallPending", "Release"})
      written = Delivery::WriteChannelInt(name, key, 0) && written;
    return Delivery::WriteChannelInt(name, "Reset", 1) && written;
  });
}

// Only drops a leftover stop request; changes waiting in this object are neither written nor
// discarded.
LONG DeliverySystemServiceManager::GoodbyKiss() {
  Delivery::DropStaleStopRequest();
  return kDSOk;
}

LONG DeliverySystemServiceManager::CancelUpdates() { return Delivery::StopUpdate(); }

// A snapshot: an update can start or end as soon as the call has returned.
LONG DeliverySystemServiceManager::GetUpdateNowBusy(BOOL* busy) {
  if (!busy) return kDSBadArgument;
  *busy = Delivery::UpdateRunning() ? TRUE : FALSE;
  return kDSOk;
}

LONG DeliverySystemServiceManager::CheckAvailable() { return Delivery::CheckAvailable(); }

// ResetChannel does not clear this setting, though it does clear the one GetInstalledVersion
// reads.
LONG DeliverySystemServiceManager::GetAvailableVersion(const char* channel, char* buffer,
                                                       DWORD size) {
  return ReadText(channel, "Available", buffer, size);
}

LONG DeliverySystemServiceManager::GetInstalledVersion(const char* channel, char* buffer,
                                                       DWORD size) {
  return ReadText(channel, "Version", buffer, size);
}

// ---- DeliverySystemServiceManagerChannel -----------------------------------------------------

namespace {

// Asks for the names anew at each call, so an index that is no longer in range gives "" instead of
// reading past the list. The test for a negative index must precede the cast to size_t.
std::string Current(int32_t index) {
  std::vector<std::string> names = Delivery::ChannelNames();
  return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                 : "";
}

}  // namespace

LONG DeliverySystemServiceManagerChannel::GetChannelCount(LONG* count) {
  if (!count) return kDSBadArgument;
  *count = static_cast<LONG>(Delivery::ChannelNames().size());
  return kDSOk;
}

// Accepts 0 up to the channel count less one. A refused index leaves the earlier selection in
// place.
LONG DeliverySystemServiceManagerChannel::SetCurrentChannel(LONG index) {
  if (Current(index).empty()) return kDSNoChannel;
  m_current = index;
  return kDSOk;
}

LONG DeliverySystemServiceManagerChannel::SetCurrentChannel(const char* name) {
  int32_t index = name ? Delivery::FindChannel(name) : -1;
  if (index < 0) return kDSNoChannel;
  m_current = index;
  return kDSOk;
}

LONG DeliverySystemServiceManagerChannel::GetChannelName(char* buffer, DWORD size) {
  std::string name = Current(m_current);
  if (name.empty()) return kDSNoChannel;
  return CopyOut(name, buffer, size);
}

// Reads the stored flag, not the waiting one: after SetChannelHidden the old value is returned
// until SetCommitService has written the new one.
LONG DeliverySystemServiceManagerChannel::GetChannelHidden(BOOL* hidden) {
  return ReadFlag(Current(m_current), "Hidden", hidden);
}

LONG DeliverySystemServiceManagerChannel::SetChannelHidden(BOOL hidden) {
  std::string name = Current(m_current);
  if (name.empty()) return kDSNoChannel;
  m_pending->hidden[name] = hidden != 0;
  return kDSOk;
}

LONG DeliverySystemServiceManagerChannel::GetChannelAlwaysUpdate(BOOL* always) {
  return ReadFlag(Current(m_current), "AlwaysUpdate", always);
}

// The channel's own flag alone, off by default; the global background setting is not consulted
// here.
LONG DeliverySystemServiceManagerChannel::GetChannelBackgroundDownloadEnabled(BOOL* enabled) {
  return ReadFlag(Current(m_current), "Background", enabled);
}

LONG DeliverySystemServiceManagerChannel::SetChannelBackgroundDownloadEnabled(BOOL enabled) {
  std::string name = Current(m_current);
  if (name.empty()) return kDSNoChannel;
  m_pending->background[name] = enabled != 0;
  return kDSOk;
}

// Covers every channel changed through this object since the last commit, not just the selected
// one.
LONG DeliverySystemServiceManagerChannel::CommitChannelBackgroundServices() {
  return Commit(m_pending->background, "Background");
}

LONG DeliverySystemServiceManagerChannel::GetChannelForegroundDownloadEnabled(BOOL* enabled) {
  return ReadFlag(Current(m_current), "Foreground", enabled);
}

LONG DeliverySystemServiceManagerChannel::SetChannelForegroundDownloadEnabled(BOOL enabled) {
  std::string name = Current(m_current);
  if (name.empty()) return kDSNoChannel;
  m_pending->foreground[name] = enabled != 0;
  return kDSOk;
}

// Once written, this flag decides whether UpdateNow without names includes the channel.
LONG DeliverySystemServiceManagerChannel::CommitChannelForegroundServices() {
  return Commit(m_pending->foreground, "Foreground");
}

// The fallback of 1 makes a channel active until a 0 is stored, whereas the other channel flags
// default to off.
LONG DeliverySystemServiceManagerChannel::GetChannelActive(BOOL* active) {
  return ReadFlag(Current(m_current), "Active", active, 1);
}

// ---- events -----------------------------------------------------------------------------------

DeliverySystemServiceManagerChannelWithEvents::~DeliverySystemServiceManagerChannelWithEvents() {
  // Ends the subscriptions registered with this object as their owner, so none outlives it.
  Delivery::UnsubscribeOwner(this);
}

LONG DeliverySystemServiceManagerChannelWithEvents::SetReportEventChannelUpdatesComplete(
    AbstractSubscriber* subscriber, void* context) {
  if (!subscriber) return kDSBadArgument;
  // The last argument names this object as the owner, which the destructor's UnsubscribeOwner
  // relies on.
  Delivery::Subscribe(Delivery::EventKind::kUpdatesComplete, subscriber, context, this);
  return kDSOk;
}

LONG DeliverySystemServiceManagerChannelWithEvents::RemoveReportEventChannelUpdatesComplete(
    AbstractSubscriber* subscriber) {
  // Goes by event kind and subscriber; neither the context nor the owner is passed. A subscription
  // to the status event has its own kind and must be removed separately.
  Delivery::Unsubscribe(Delivery::EventKind::kUpdatesComplete, subscriber);
  return kDSOk;
}

LONG DeliverySystemServiceManagerChannelWithEvents::SetReportEventChannelStatus(
    AbstractSubscriber* subscriber, void* context) {
  if (!subscriber) return kDSBadArgument;
  Delivery::Subscribe(Delivery::EventKind::kStatus, subscriber, context, this);
  return kDSOk;
}

LONG DeliverySystemServiceManagerChannelWithEvents::RemoveReportEventChannelStatus(
    AbstractSubscriber* subscriber) {
  Delivery::Unsubscribe(Delivery::EventKind::kStatus, subscriber);
  return kDSOk;
}

// ---- patches ----------------------------------------------------------------------------------

BOOL PatchType::IsNewPatchAvailable(int32_t kind) {
  // Kind 1 is the only one answered; any other, or a service without a Patch channel, gives FALSE
  // before a setting is read.
  if (kind != 1 || Delivery::FindChannel("Patch") < 0) return FALSE;
  return Delivery::ReadChannelInt("Patch", "InstallPending", 0) != 0 ? TRUE : FALSE;
}

// The number counts only while an install is pending. 0 therefore means either that no patch waits
// or that the waiting one has no release number recorded.
int32_t PatchType::GetDownloadedPatchReleaseNumber() {
  if (!IsNewPatchAvailable(1)) return 0;
  return Delivery::ReadChannelInt("Patch", "Release", 0);
}

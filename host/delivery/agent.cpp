// The update agent. An update is a job of steps, each a deferred message: the listing first,
// then one channel per step, then the completion event. A channel's package is downloaded
// with its signature, the signature checked, the package read and its order checked against
// what the channel's folder holds, and only then installed whole (install.h), or staged for
// the host's restart, which installs it as the host starts (InstallStagedUpdates).
//
// One job runs at a time among the processes that install into one folder root (the settings
// folder's Update/, or the shared download folder): the job holds the lock of root/agent.lock
// (flock, released with the process); root/stop.request asks the job of another process to
// stop.
#include "delivery/agent.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/appbase.h"
#include "host/olengine/net.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/folders.h"

#include "delivery/channel_state.h"
#include "delivery/install.h"
#include "hostenv/internal.h"
#include "hostenv/updates.h"

namespace Delivery {

namespace {

// ---- subscribers ------------------------------------------------------------------------------

struct Subscription {
  EventKind kind;
  AbstractSubscriber* subscriber;
  void* context;
  const void* owner;
};

std::vector<Subscription>& Subscriptions() {
  static std::vector<Subscription> list;
  return list;
}

bool Subscribed(const Subscription& s) {
  for (const Subscription& other : Subscriptions())
    if (other.kind == s.kind && other.subscriber == s.subscriber) return true;
  return false;
}

// Each subscriber of the kind, as the list stands; one that left meanwhile is skipped.
template <class Call>
void Notify(EventKind kind, Call call) {
  std::vector<Subscription> now;
  for (const Subscription& s : Subscriptions())
    if (s.kind == kind) now.push_back(s);
  for (const Subscription& s : now)
    if (Subscribed(s)) call(s);
}

void NotifyStatus(const std::string& text, const std::string& progress) {
  Notify(EventKind::kStatus, [&](const Subscription& s) {
    s.subscriber->OnChannelStatus(s.context, text.c_str(), progress.c_str());
  });
}

class CompleteEvent : public AppMsg {
 public:
  void ProcessMsg() override {
    Notify(EventKind::kUpdatesComplete,
           [](const Subscription& s) { s.subscriber->OnChannelUpdatesComplete(s.context); });
  }
};

// ---- settings of lxw.ini ------------------------------------------------------------------

std::string DataIni(const char* key) {
  char value[1024];
  _UtilGetPrivateProfileString("Update", key, "", value, sizeof value, GetLXDataIniFileName());
  return Host::Trimmed(value);
}

// The server's address, ending with '/'; "" when none (or no https one) is set.
std::string ServerAddress() {
  std::string address = DataIni("Address");
  if (address.rfind("https://", 0) != 0) return "";
  if (address.back() != '/') address += '/';
  return address;
}

std::string PublicKeyFile() {
  std::string file = DataIni("PublicKeyFile");
  return file.empty() ? Host::SettingsDir() + "/update_public.key" : file;
}

// ---- the lock among processes ----------------------------------------------------------------

// The folder the channels' files go to, where the lock lives too.
std::string Root() { return ChannelFolder(""); }
std::string LockFile(const std::string& root) { return root + "agent.lock"; }
std::string StopFile(const std::string& root) { return root + "stop.request"; }

// The lock this process holds (-1: none), and its root.
int g_lockFd = -1;
std::string g_lockRoot;

// False when the lock is not had; busy tells whether another process holds it.
bool TakeLock(const std::string& root, bool& busy) {
  busy = false;
  if (g_lockFd >= 0 || !Host::MakeDirectories(root)) return false;
  int fd = ::open(LockFile(root).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    busy = errno == EWOULDBLOCK;
    ::close(fd);
    return false;
  }
  g_lockFd = fd;
  g_lockRoot = root;
  return true;
}

void ReleaseLock() {
  if (g_lockFd >= 0) ::close(g_lockFd);
  g_lockFd = -1;
  g_lockRoot.clear();
}

bool OtherAgentRuns(const std::string& root) {
  if (g_lockFd >= 0 && g_lockRoot == root) return false;
  int fd = ::open(LockFile(root).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// ---- fetching -------------------------------------------------------------------------------

struct Fetched {
  int32_t error = 0;  // the channel's error number; 0 when the body came whole
  std::string body;
};

// The error number of a failed exchange, as the internet client reports it.
int32_t ErrorOf(const OENetResult& result, bool package) {
  switch (result.error) {
    case OENetError::kOk:
      return 0;
    case OENetError::kBadAddress:
      return 12006;
    case OENetError::kSetup:
      return 12004;
    case OENetError::kResolve:
      return 12007;
    case OENetError::kConnect:
      return 12029;
    case OENetError::kNotTrusted:
      return 12045;
    case OENetError::kHandshake:
      return 12157;
    case OENetError::kTimeout:
      return 12002;
    case OENetError::kCutShort:
      return 12030;
    case OENetError::kTooLarge:
      return kDSErrorInvalidPackage;
    case OENetError::kAborted:
      return kDSErrorCancelled;
    case OENetError::kHttpStatus:
      return package && result.httpStatus == 404 ? kDSErrorMissingPackage : kDSErrorServer;
  }
  return kDSErrorServer;
}

struct Progress {
  std::string text;
  int lastPercent = -1;
  bool (*stop)() = nullptr;
  std::chrono::steady_clock::time_point lastCheck{};
  bool stopped = false;
};

void OnProgress(void* context, uint64_t received, uint64_t total) {
  auto* p = static_cast<Progress*>(context);
  if (!p) return;
  if (total == 0) {  // a server that does not say the size: every 64 KB
    int step = static_cast<int>(std::min<uint64_t>(received / 65536, 1 << 20));
    if (received == 0 || step == p->lastPercent) return;
    p->lastPercent = step;
    NotifyStatus(p->text, std::to_string((received + 1023) / 1024) + " KB received");
    return;
  }
  int percent = static_cast<int>(std::min<uint64_t>(100, received * 100 / total));
  if (percent < 100 && p->lastPercent >= 0 && percent - p->lastPercent < 10) return;
  if (percent == p->lastPercent) return;
  p->lastPercent = percent;
  NotifyStatus(p->text,
               std::to_string(percent) + "% of " + std::to_string((total + 1023) / 1024) + " KB");
}

short OnAbortCheck(void* context) {
  auto* p = static_cast<Progress*>(context);
  if (!p || !p->stop) return 0;
  auto now = std::chrono::steady_clock::now();
  if (!p->stopped && now - p->lastCheck >= std::chrono::milliseconds(200)) {
    p->lastCheck = now;
    p->stopped = p->stop();
  }
  return p->stopped ? 1 : 0;
}

Fetched Fetch(const std::string& url, size_t limit, bool package, Progress* progress) {
  Fetched out;
  VFNNetRequest request;
  request.SetMethod("GET");
  if (!request.SetURL(url.c_str())) {
    out.error = 12006;
    return out;
  }
  std::string roots = DataIni("TrustedRootsFile");
  if (!roots.empty())
    OENetAddRootsFromPemFile(request, roots.c_str(), 0);
  else
    OENetAddSystemRoots(request);
  if (progress) {
    request.SetProgress(OnProgress, progress);
    request.SetAbortCheck(OnAbortCheck, progress);
  }
  OENetResult result = request.Send();
  out.error = ErrorOf(result, package);
  if (out.error == 0 && result.body.size() > limit) out.error = kDSErrorInvalidPackage;
  if (out.error == 0) out.body = std::move(result.body);
  return out;
}

// ---- the job ----------------------------------------------------------------------------------

// A job holds the lock of its root (g_lockRoot) from its start to its end.
struct Job {
  uint64_t id = 0;
  std::vector<std::string> channels;
  size_t next = 0;
  bool listed = false;
  std::vector<ListedChannel> listing;
  std::string address;
  std::string key;
};

std::unique_ptr<Job>& CurrentJob() {
  static std::unique_ptr<Job> job;
  return job;
}

uint64_t g_jobIds = 0;

// Whether another process asked the job to stop: at the root it holds the lock of, as read once
// at its start.
bool StopRequested() {
  Util::LXStatInfo info;
  return Util::_LX_stat(StopFile(g_lockRoot).c_str(), &info) == 0;
}

class Step : public AppMsg {
 public:
  explicit Step(uint64_t job) : m_job(job) {}
  void ProcessMsg() override;

 private:
  uint64_t m_job;
};

std::string Absolute(const std::string& address, const std::string& path) {
  return path.rfind("https://", 0) == 0 ? path : address + path;
}

bool SameName(const std::string& a, const std::string& b) {
  return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kEqual;
}

void RecordListing(const std::string& address, const std::vector<ListedChannel>& listing) {
  for (const ListedChannel& c : listing) {
    if (!AddChannel(c.name)) continue;
    std::string name = ChannelNames()[static_cast<size_t>(FindChannel(c.name))];
    if (!c.display.empty()) WriteChannel(name, "DisplayName", c.display);
    WriteChannel(name, "Description",
                 c.description.empty() ? "" : Absolute(address, c.description));
    WriteChannel(name, "Available", c.version);
    WriteChannelInt(name, "Active", 1);
  }
  for (const std::string& name : ChannelNames()) {
    bool listed = std::any_of(listing.begin(), listing.end(),
                              [&](const ListedChannel& c) { return SameName(c.name, name); });
    if (!listed) {
      WriteChannelInt(name, "Active", 0);
      WriteChannel(name, "Available", "");
    }
  }
}

void EndJob() {
  CurrentJob().reset();
  ReleaseLock();
  new CompleteEvent();  // the queue owns it
}

// Every channel from the next one on ends with the error.
void EndChannels(Job& job, int32_t error) {
  for (size_t i = job.next; i < job.channels.size(); ++i) {
    WriteChannelInt(job.channels[i], "Error", error);
    WriteChannel(job.channels[i], "LastUpdate", UpdateStamp());
  }
  job.next = job.channels.size();
}

void Log(int level, const std::string& text) {
  Util::GetOps().Log(level, level == Util::kLevelError ? Util::kEventDiagnostic : Util::kEventFlow,
                     LX_HERE, "Update agent: " + text);
}

int32_t ErrorOf(InstallError error) {
  switch (error) {
    case InstallError::kNone:
      return 0;
    case InstallError::kUnsafe:
      return kDSErrorUnsafeFolder;
    case InstallError::kWrite:
      return kDSErrorDiskFull;
  }
  return kDSErrorDiskFull;
}

// The channel's settings once its package is installed (or staged).
void RecordInstalled(const std::string& channel, const Package& package, bool staged,
                     const std::string& stamp) {
  if (staged) {
    WriteChannel(channel, "Staged", package.version);
  } else {
    WriteChannel(channel, "Version", package.version);
    WriteChannel(channel, "Staged", "");
  }
  WriteChannelInt(channel, "Release", package.release);
  WriteChannelInt(channel, "InstallPending", staged ? 1 : 0);
  WriteChannelInt(channel, "Reset", 0);
  WriteChannel(channel, "NewData", stamp);
  WriteChannelInt(channel, "Error", 0);
}

void UpdateChannel(Job& job, const std::string& channel) {
  std::string stamp = UpdateStamp();
  auto entry = std::find_if(job.listing.begin(), job.listing.end(),
                            [&](const ListedChannel& c) { return SameName(c.name, channel); });
  WriteChannel(channel, "LastUpdate", stamp);
  if (entry == job.listing.end()) {  // the server offers nothing for it
    WriteChannelInt(channel, "Error", 0);
    return;
  }
  const std::string& root = g_lockRoot;
  RecoverChannel(root, channel);
  Installed installed = ReadInstalled(root, channel);
  Installed staged = ReadStagedRecord(root, channel);
  bool reset = ReadChannelInt(channel, "Reset", 0) != 0;
  if (!reset && (entry->version == installed.version || entry->version == staged.version)) {
    WriteChannelInt(channel, "Error", 0);
    return;
  }
  Progress progress;
  progress.text = ReadChannel(channel, "DisplayName", channel.c_str());
  progress.stop = StopRequested;
  NotifyStatus(progress.text, "0% of the package");
  std::string url = job.address + entry->package;
  Fetched package = Fetch(url, kMaxPackageSize, true, &progress);
  Fetched signature;
  if (package.error == 0) signature = Fetch(url + ".sig", kMaxSignatureSize, true, nullptr);
  int32_t error = package.error ? package.error : signature.error;
  Package contents;
  std::string why;
  uint32_t floor = std::max(installed.sequence, staged.sequence);
  if (error == 0 && !SignatureIsValid(package.body, signature.body, job.key)) {
    error = kDSErrorSignature;
    why = "the signature of " + channel + "'s package " + entry->version + " is not valid";
  } else if (error == 0 && !ParsePackage(package.body, contents, why)) {
    error = kDSErrorInvalidPackage;
  } else if (error == 0 &&
             (!SameName(contents.channel, channel) || contents.version != entry->version)) {
    error = kDSErrorInvalidPackage;
    why = "the package is " + contents.channel + " " + contents.version + ", not " + channel + " " +
          entry->version;
  } else if (error == 0 && (contents.sequence < floor || (contents.sequence == floor && !reset))) {
    error = kDSErrorOlderPackage;
    why = "the package " + contents.version + " (sequence " + std::to_string(contents.sequence) +
          ") is not newer than the channel's " +
          (staged.sequence > installed.sequence ? staged.version : installed.version) +
          " (sequence " + std::to_string(floor) + ")";
  } else if (error == 0) {
    InstallError installError =
        contents.restart ? StagePackage(root, channel, contents, package.body, signature.body)
                         : InstallPackage(root, channel, contents);
    error = ErrorOf(installError);
    if (installError == InstallError::kUnsafe)
      why = "the folder of " + channel + " in " + root +
            " holds a link, or something else than files and folders";
    else if (error != 0)
      why = "the files of " + channel + " could not be written";
  }
  if (error != 0) {
    WriteChannelInt(channel, "Error", error);
    Log(Util::kLevelError, "channel " + channel + " not updated (" + std::to_string(error) + ")" +
                               (why.empty() ? "" : ": " + why));
    return;
  }
  RecordInstalled(channel, contents, contents.restart, stamp);
  Log(Util::kLevelInfo, "channel " + channel + " received " + contents.version);
  NotifyStatus(progress.text, contents.restart ? "downloaded" : "installed");
}

void Step::ProcessMsg() {
  Job* job = CurrentJob().get();
  if (!job || job->id != m_job) return;  // stopped meanwhile
  if (StopRequested()) {
    LXunlink(StopFile(g_lockRoot).c_str());
    EndChannels(*job, kDSErrorCancelled);
    EndJob();
    return;
  }
  if (!job->listed) {
    NotifyStatus("Update server", "checking what is available");
    Fetched listing = Fetch(job->address + "listing.json", kMaxListingSize, false, nullptr);
    std::string why;
    if (listing.error == 0 && !ParseListing(listing.body, job->listing, why))
      listing.error = kDSErrorServer;
    if (listing.error != 0) {
      Log(Util::kLevelError,
          "no listing (" + std::to_string(listing.error) + ")" + (why.empty() ? "" : ": " + why));
      EndChannels(*job, listing.error);
      EndJob();
      return;
    }
    RecordListing(job->address, job->listing);
    job->listed = true;
  } else if (job->next < job->channels.size()) {
    UpdateChannel(*job, job->channels[job->next++]);
  }
  if (CurrentJob().get() != job) return;  // a subscriber stopped it
  if (job->next < job->channels.size())
    new Step(job->id);  // the queue owns it
  else
    EndJob();
}

}  // namespace

void Subscribe(EventKind kind, AbstractSubscriber* subscriber, void* context, const void* owner) {
  Unsubscribe(kind, subscriber);
  Subscriptions().push_back({kind, subscriber, context, owner});
}

void Unsubscribe(EventKind kind, AbstractSubscriber* subscriber) {
  std::erase_if(Subscriptions(), [&](const Subscription& s) {
    return s.kind == kind && s.subscriber == subscriber;
  });
}

void UnsubscribeOwner(const void* owner) {
  std::erase_if(Subscriptions(), [&](const Subscription& s) { return s.owner == owner; });
}

int32_t StartUpdate(const std::vector<std::string>& channels) {
  if (UpdateRunning()) return kDSBusy;
  auto job = std::make_unique<Job>();
  job->address = ServerAddress();
  std::string why;
  if (job->address.empty()) {
    Log(Util::kLevelError, "no update server: lxw.ini [Update] Address names no https address");
    return kDSNotConfigured;
  }
  if (!ReadPublicKey(PublicKeyFile(), job->key, why)) {
    Log(Util::kLevelError, why);
    return kDSNotConfigured;
  }
  bool busy = false;
  if (!TakeLock(Root(), busy)) return busy ? kDSBusy : kDSNoResource;
  DropStaleStopRequest();
  job->channels = channels;
  job->id = ++g_jobIds;
  new Step(job->id);  // the queue owns it
  CurrentJob() = std::move(job);
  return kDSOk;
}

bool UpdateRunning() { return CurrentJob() != nullptr || OtherAgentRuns(Root()); }

int32_t StopUpdate() {
  if (Job* job = CurrentJob().get()) {
    EndChannels(*job, kDSErrorCancelled);
    EndJob();
    return kDSOk;
  }
  std::string root = Root();
  if (!OtherAgentRuns(root)) return kDSOk;
  return Host::WriteFileAtomically(StopFile(root), std::to_string(::getpid()), 0644)
             ? kDSOk
             : kDSNoResource;
}

void DropStaleStopRequest() {
  std::string root = Root();
  if (!OtherAgentRuns(root)) LXunlink(StopFile(root).c_str());
}

std::vector<Host::StagedUpdate> InstallStagedUpdates() {
  std::vector<Host::StagedUpdate> done;
  Util::LXStatInfo info;
  if (Util::_LX_stat(StateFile().c_str(), &info) != 0 || CurrentJob()) return done;
  std::vector<std::string> waiting;
  for (const std::string& name : ChannelNames())
    if (ReadChannelInt(name, "InstallPending", 0) != 0) waiting.push_back(name);
  if (waiting.empty()) return done;
  std::string root = Root();
  bool busy = false;
  if (!TakeLock(root, busy)) {
    Log(Util::kLevelInfo, "an update runs: what waits for the restart is installed at the next");
    return done;
  }
  std::string key;
  std::string keyWhy;
  bool keyRead = ReadPublicKey(PublicKeyFile(), key, keyWhy);
  for (const std::string& channel : waiting) {
    std::string why;
    RecoverChannel(root, channel);
    Host::StagedUpdate update;
    update.channel = channel;
    update.display = ReadChannel(channel, "DisplayName", channel.c_str());
    std::string bytes;
    std::string signature;
    Package package;
    bool keep = false;  // a failure the next start may not meet again
    Installed installed = ReadInstalled(root, channel);
    std::string staged = ReadChannel(channel, "Staged");
    if (!ReadStaged(root, channel, bytes, signature)) {
      // Installed already, by a start that ended before it could say so.
      package.version = installed.version;
      package.release = installed.release;
      bool took = !staged.empty() && staged == installed.version;
      update.error = took ? 0 : kDSErrorMissingPackage;
      why = "nothing waits in its folder";
    } else if (!keyRead) {
      update.error = kDSErrorNoKey;
      keep = true;
      why = keyWhy;
    } else if (!SignatureIsValid(bytes, signature, key)) {
      update.error = kDSErrorSignature;
      why = "the signature of the package that waits is not valid";
    } else if (!ParsePackage(bytes, package, why) || !SameName(package.channel, channel)) {
      update.error = kDSErrorInvalidPackage;
      if (why.empty()) why = "the package that waits is " + package.channel + "'s";
    } else if (package.sequence < installed.sequence) {
      update.error = kDSErrorOlderPackage;
      why = "a newer version was installed meanwhile";
    } else {
      InstallError error = InstallPackage(root, channel, package);
      update.error = ErrorOf(error);
      keep = error != InstallError::kNone;
      if (keep) why = "its files could not be installed";
    }
    update.version = package.version;
    if (update.error == 0) {
      RecordInstalled(channel, package, false, UpdateStamp());
      Log(Util::kLevelInfo, "channel " + channel + " installed " + package.version +
                                ", which waited for the restart");
    } else {
      WriteChannelInt(channel, "Error", update.error);
      if (!keep) {
        DropStaged(root, channel);
        WriteChannelInt(channel, "InstallPending", 0);
        WriteChannel(channel, "Staged", "");
      }
      Log(Util::kLevelError, "channel " + channel +
                                 ": what waited for the restart is not installed (" +
                                 std::to_string(update.error) + "): " + why);
    }
    done.push_back(update);
  }
  ReleaseLock();
  return done;
}

int32_t DropStagedPackage(const std::string& channel, const std::function<bool()>& writeKeys) {
  std::string root = Root();
  bool busy = false;
  if (!TakeLock(root, busy)) return busy ? kDSBusy : kDSNoResource;
  bool written = writeKeys();
  // Dropped last: a channel whose keys still say a package waits keeps that package.
  if (written) DropStaged(root, channel);
  ReleaseLock();
  return written ? kDSOk : kDSNoResource;
}

int32_t CheckAvailable() {
  std::string address = ServerAddress();
  if (address.empty()) return kDSNotConfigured;
  Fetched listing = Fetch(address + "listing.json", kMaxListingSize, false, nullptr);
  std::vector<ListedChannel> channels;
  std::string why;
  if (listing.error == 0 && !ParseListing(listing.body, channels, why)) {
    Log(Util::kLevelError, "the listing is refused: " + why);
    listing.error = kDSErrorServer;
  }
  if (listing.error != 0) return kDSServerFacility | (listing.error & 0xFFFF);
  RecordListing(address, channels);
  return kDSOk;
}

}  // namespace Delivery

std::vector<Host::StagedUpdate> Host::InstallStagedUpdates() {
  return Delivery::InstallStagedUpdates();
}

// The update agent. An update is a job of steps, each a deferred message: the listing first,
// then one channel per step, then the completion event. A channel's package is downloaded
// with its signature, the signature checked, the package read and only then written: beside
// the channel's files first, then moved into place (or staged for the host's restart), so a
// package that fails any check leaves the channel's files as they were.
//
// One job runs at a time among the processes of the settings folder: the job holds
// Update/agent.lock (its process id); Update/stop.request asks the job of another process to
// stop.
#include "delivery/agent.h"

#include <fcntl.h>
#include <signal.h>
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
#include "hostenv/internal.h"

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

std::string LockFile() { return ServiceFolder() + "agent.lock"; }
std::string StopFile() { return ServiceFolder() + "stop.request"; }

// The process that holds the lock, 0 when none holds it (or the one that did is gone).
int64_t LockHolder() {
  std::string text;
  if (!Host::ReadWholeFile(LockFile(), text)) return 0;
  int64_t pid = std::strtoll(text.c_str(), nullptr, 10);
  if (pid <= 0) return 0;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return 0;
  return pid;
}

bool TakeLock() {
  Host::MakeDirectories(ServiceFolder());
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(LockFile().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      std::string pid = std::to_string(::getpid());
      bool written = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
      ::close(fd);
      if (written) return true;
      LXunlink(LockFile().c_str());
      return false;
    }
    if (errno != EEXIST || LockHolder() != 0) return false;
    LXunlink(LockFile().c_str());  // left by a process that is gone
  }
  return false;
}

bool OtherAgentRuns() {
  int64_t holder = LockHolder();
  return holder != 0 && holder != ::getpid();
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

// ---- installing -------------------------------------------------------------------------------

bool RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  return !ec;
}

bool WriteFiles(const std::string& folder, const Package& package) {
  for (const PackageFile& f : package.files) {
    std::string path = folder + f.path;
    Host::MakeDirectories(path.substr(0, path.find_last_of('/')));
    if (!Host::WriteFileAtomically(path, f.data, 0644)) return false;
  }
  return true;
}

// Writes the package's files beside the channel's, then moves them into place: into the
// staging folder (replacing what waited there) for a package installed at restart, else
// over the channel's files. False when a file cannot be written; the channel's files are then
// as they were.
bool Install(const std::string& channel, const Package& package, bool restart) {
  std::string folder = ChannelFolder(channel);
  std::string incoming = folder + ".update/.incoming/";
  RemoveTree(incoming);
  if (!Host::MakeDirectories(incoming) || !WriteFiles(incoming, package)) {
    RemoveTree(incoming);
    return false;
  }
  if (restart) {
    std::string target = StagingFolder(channel);
    RemoveTree(target);
    std::string incomingFolder = incoming.substr(0, incoming.size() - 1);
    std::string targetFolder = target.substr(0, target.size() - 1);
    if (LXrename(incomingFolder.c_str(), targetFolder.c_str()) != 0) {
      RemoveTree(incoming);
      return false;
    }
    return true;
  }
  bool moved = true;
  for (const PackageFile& f : package.files) {
    std::string to = folder + f.path;
    Host::MakeDirectories(to.substr(0, to.find_last_of('/')));
    moved = LXrename((incoming + f.path).c_str(), to.c_str()) == 0 && moved;
  }
  RemoveTree(incoming);
  return moved;
}

// ---- the job ----------------------------------------------------------------------------------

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

bool StopRequested() {
  Util::LXStatInfo info;
  return Util::_LX_stat(StopFile().c_str(), &info) == 0;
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
    bool listed = std::any_of(listing.begin(), listing.end(), [&](const ListedChannel& c) {
      return Util::CompareStrings(c.name.c_str(), name.c_str(), 0) == Util::kEqual;
    });
    if (!listed) {
      WriteChannelInt(name, "Active", 0);
      WriteChannel(name, "Available", "");
    }
  }
}

void EndJob() {
  CurrentJob().reset();
  if (LockHolder() == ::getpid()) LXunlink(LockFile().c_str());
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

void UpdateChannel(Job& job, const std::string& channel) {
  std::string stamp = UpdateStamp();
  auto entry = std::find_if(job.listing.begin(), job.listing.end(), [&](const ListedChannel& c) {
    return Util::CompareStrings(c.name.c_str(), channel.c_str(), 0) == Util::kEqual;
  });
  WriteChannel(channel, "LastUpdate", stamp);
  if (entry == job.listing.end()) {  // the server offers nothing for it
    WriteChannelInt(channel, "Error", 0);
    return;
  }
  if (ReadChannel(channel, "Version") == entry->version) {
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
  if (error == 0 && !SignatureIsValid(package.body, signature.body, job.key)) {
    error = kDSErrorSignature;
    why = "the signature of " + channel + "'s package " + entry->version + " is not valid";
  } else if (error == 0 && !ParsePackage(package.body, contents, why)) {
    error = kDSErrorInvalidPackage;
  } else if (error == 0 &&
             (Util::CompareStrings(contents.channel.c_str(), channel.c_str(), 0) != Util::kEqual ||
              contents.version != entry->version)) {
    error = kDSErrorInvalidPackage;
    why = "the package is " + contents.channel + " " + contents.version + ", not " + channel + " " +
          entry->version;
  } else if (error == 0 && !Install(channel, contents, entry->restart)) {
    error = kDSErrorDiskFull;
    why = "the files of " + channel + " could not be written";
  }
  WriteChannelInt(channel, "Error", error);
  if (error != 0) {
    Log(Util::kLevelError, "channel " + channel + " not updated (" + std::to_string(error) + ")" +
                               (why.empty() ? "" : ": " + why));
    return;
  }
  WriteChannel(channel, "Version", entry->version);
  WriteChannelInt(channel, "Release", entry->release);
  WriteChannelInt(channel, "InstallPending", entry->restart ? 1 : 0);
  WriteChannel(channel, "NewData", stamp);
  Log(Util::kLevelInfo, "channel " + channel + " received " + entry->version);
  NotifyStatus(progress.text, entry->restart ? "downloaded" : "installed");
}

void Step::ProcessMsg() {
  Job* job = CurrentJob().get();
  if (!job || job->id != m_job) return;  // stopped meanwhile
  if (StopRequested()) {
    LXunlink(StopFile().c_str());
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
  if (!TakeLock()) return OtherAgentRuns() ? kDSBusy : kDSNoResource;
  DropStaleStopRequest();
  job->channels = channels;
  job->id = ++g_jobIds;
  new Step(job->id);  // the queue owns it
  CurrentJob() = std::move(job);
  return kDSOk;
}

bool UpdateRunning() { return CurrentJob() != nullptr || OtherAgentRuns(); }

int32_t StopUpdate() {
  if (Job* job = CurrentJob().get()) {
    EndChannels(*job, kDSErrorCancelled);
    EndJob();
    return kDSOk;
  }
  if (!OtherAgentRuns()) return kDSOk;
  return Host::WriteFileAtomically(StopFile(), std::to_string(::getpid()), 0600) ? kDSOk
                                                                                 : kDSNoResource;
}

void DropStaleStopRequest() {
  if (!OtherAgentRuns()) LXunlink(StopFile().c_str());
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

// The host environment: folders, clock, log file and capture, file helpers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <sstream>

#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "hostenv/internal.h"

namespace Host {
namespace {

std::string DefaultSettingsDir() {
  if (const char* dir = std::getenv("LORVANIX_SETTINGS"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::string(xdg) + "/lorvanix";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/lorvanix";
}

std::string DefaultInstallDir() {
  std::string lib = Util::GetLoadedFile(reinterpret_cast<const void*>(&DefaultInstallDir));
  if (!lib.empty()) {
    size_t slash = lib.find_last_of('/');
    std::string libDir = slash == std::string::npos ? "." : lib.substr(0, slash);
    slash = libDir.find_last_of('/');
    return slash == std::string::npos ? "." : libDir.substr(0, slash);
  }
  return ".";
}

// The shift of the running clock from the real one that LORVANIX_CLOCK asks for; 0 when it
// is unset or not a plain count of seconds.
int64_t ClockShiftFromEnvironment() {
  const char* text = std::getenv("LORVANIX_CLOCK");
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  long long start = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || start <= 0) return 0;
  return static_cast<int64_t>(start) - static_cast<int64_t>(std::time(nullptr));
}

// What lxwdebug.ini's [Log] section asks of the log, read again after any INI file is written
// through the host or the settings folder changes.
struct LogSettings {
  bool loaded = false;
  bool loading = false;
  uint64_t iniGeneration = 0;
  int minimumRank = 1;                  // Level=info: everything but trace lines
  int64_t maxBytes = 10 * 1024 * 1024;  // MaxSizeKB
  int generations = 3;                  // Generations: lorvanix.log.1 to .N
};

// The last line written to the file and how many times it has come again since.
struct LastLine {
  bool present = false;
  LogLine line;
  uint64_t repeats = 0;
};

struct Environment {
  std::string settingsDir = DefaultSettingsDir();
  std::string installDir = DefaultInstallDir();
  int64_t clock = 0;                                 // a fixed clock; 0 while it runs
  int64_t clockShift = ClockShiftFromEnvironment();  // the running clock ahead of the real one
  std::deque<LogLine> capture;
  int captureRank = INT_MAX;  // lines of this rank on are captured whatever the file's level
  FILE* logFile = nullptr;
  std::chrono::steady_clock::time_point lastFlush;
  std::string logPath;
  int64_t logBytes = 0;
  LogSettings logSettings;
  LastLine lastLine;
  std::string userName = "Admin";
  ~Environment();
};

Environment& Env() {
  static Environment env;
  return env;
}

constexpr size_t kCaptureLimit = 20000;

uint64_t g_iniGeneration = 1;

// Trace lines rank below progress, which ranks below warnings and errors.
int Rank(int level) {
  return level == Util::kLevelTrace ? 0 : level == Util::kLevelInfo ? 1 : level;
}

void LoadLogSettings(Environment& env) {
  LogSettings& settings = env.logSettings;
  settings = LogSettings{};
  settings.loading = true;
  // One read of the file for the three keys: the log's settings are read at every start.
  std::string levelText = "info", sizeText, generationsText;
  ReadIniStrings(
      GetLXDebugIniFileName(), "Log",
      {{"Level", &levelText}, {"MaxSizeKB", &sizeText}, {"Generations", &generationsText}});
  auto number = [](const std::string& text, int32_t fallback) {
    return text.empty() ? fallback : static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  };
  const char* level = levelText.c_str();
  struct Named {
    const char* name;
    int rank;
  };
  const Named kLevels[] = {{"trace", 0}, {"info", 1}, {"warning", 3}, {"error", 4}};
  for (const Named& named : kLevels)
    if (Util::CompareStrings(level, named.name, 0) == Util::kEqual)
      settings.minimumRank = named.rank;
  int32_t kilobytes = number(sizeText, 10 * 1024);
  settings.maxBytes = std::clamp<int64_t>(kilobytes, 1, 1024 * 1024) * 1024;
  settings.generations = std::clamp(number(generationsText, 3), 1, 9);
  settings.iniGeneration = g_iniGeneration;
  settings.loading = false;
  settings.loaded = true;
}

const LogSettings& CurrentLogSettings(Environment& env) {
  LogSettings& settings = env.logSettings;
  if (!settings.loading && (!settings.loaded || settings.iniGeneration != g_iniGeneration))
    LoadLogSettings(env);
  return settings;
}

void PrintLine(Environment& env, const LogLine& line, const std::string& text) {
  std::time_t t = static_cast<std::time_t>(Now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  int n = std::fprintf(env.logFile, "%s L%d E%d %s:%d %s: %s\n", stamp, line.level, line.eventType,
                       line.source.c_str(), line.line, line.function.c_str(),
                       Util::Cp1252ToUtf8(text).c_str());
  if (n > 0) env.logBytes += n;
}

// The count of a line that came again and again, written once the run of it ends.
void PrintRepeats(Environment& env) {
  LastLine& last = env.lastLine;
  if (env.logFile && last.present && last.repeats > 0)
    PrintLine(env, last.line,
              "(the line above came " + std::to_string(last.repeats) +
                  (last.repeats == 1 ? " more time)" : " more times)"));
  last.repeats = 0;
}

void CloseLogFile(Environment& env) {
  if (!env.logFile) return;
  PrintRepeats(env);
  std::fclose(env.logFile);
  env.logFile = nullptr;
  env.lastLine = LastLine{};
}

bool OpenLogFile(Environment& env) {
  if (env.logFile) return true;
  MakeDirectories(LogDir());
  env.logPath = LogDir() + "/lorvanix.log";
  int fd = ::open(env.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  env.logFile = ::fdopen(fd, "a");
  if (!env.logFile) {
    ::close(fd);
    return false;
  }
  struct stat st {};
  env.logBytes = ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  return true;
}

// A full log moves to lorvanix.log.1, the older ones one number up, the oldest dropped.
void RotateLogFile(Environment& env, int generations) {
  CloseLogFile(env);
  std::string base = LogDir() + "/lorvanix.log";
  std::remove((base + "." + std::to_string(generations)).c_str());
  for (int n = generations - 1; n >= 1; --n)
    std::rename((base + "." + std::to_string(n)).c_str(),
                (base + "." + std::to_string(n + 1)).c_str());
  std::rename(base.c_str(), (base + ".1").c_str());
}

bool SameLine(const LogLine& a, const LogLine& b) {
  return a.level == b.level && a.eventType == b.eventType && a.line == b.line && a.text == b.text &&
         a.source == b.source && a.function == b.function;
}

Environment::~Environment() { CloseLogFile(*this); }

}  // namespace

void NoteIniWritten() { ++g_iniGeneration; }

bool LogWants(int level) {
  Environment& env = Env();
  return Rank(level) >= std::min(CurrentLogSettings(env).minimumRank, env.captureRank);
}

void CaptureFromLevel(int level) { Env().captureRank = Rank(level); }

void SetSettingsDir(const std::string& dir, bool make) {
  Environment& env = Env();
  CloseLogFile(env);
  env.settingsDir = dir;
  if (make) MakeDirectories(dir);
  env.logSettings.loaded = false;
}

const std::string& SettingsDir() { return Env().settingsDir; }

void SetInstallDir(const std::string& dir) { Env().installDir = dir; }

const std::string& InstallDir() { return Env().installDir; }

std::string LogDir() { return Env().settingsDir + "/Logs"; }

int64_t Now() {
  const Environment& env = Env();
  return env.clock ? env.clock : static_cast<int64_t>(std::time(nullptr)) + env.clockShift;
}

void SetClock(int64_t secondsSince1970) { Env().clock = secondsSince1970; }

void StartClockAt(int64_t secondsSince1970) {
  Env().clockShift =
      secondsSince1970 ? secondsSince1970 - static_cast<int64_t>(std::time(nullptr)) : 0;
}

void SetUserName(const std::string& name) { Env().userName = name; }

const std::string& UserName() { return Env().userName; }

void WriteLogLine(LogLine line) {
  Environment& env = Env();
  const LogSettings& settings = CurrentLogSettings(env);
  const bool toFile = Rank(line.level) >= settings.minimumRank;
  if (!toFile && Rank(line.level) < env.captureRank) return;
  if (toFile && OpenLogFile(env)) {
    LastLine& last = env.lastLine;
    if (last.present && SameLine(last.line, line)) {
      ++last.repeats;
    } else {
      PrintRepeats(env);
      PrintLine(env, line, line.text);
      last.present = true;
      last.line = line;
    }
    // Trace lines, which come many at a time, reach the file with the next other line or at
    // most a second later; every other line at once.
    auto now = std::chrono::steady_clock::now();
    if (line.level != Util::kLevelTrace || now - env.lastFlush >= std::chrono::seconds(1)) {
      std::fflush(env.logFile);
      env.lastFlush = now;
    }
    if (env.logBytes >= settings.maxBytes) RotateLogFile(env, settings.generations);
  }
  env.capture.push_back(std::move(line));
  if (env.capture.size() > kCaptureLimit) env.capture.pop_front();
}

std::vector<LogLine> TakeLogLines() {
  Environment& env = Env();
  std::vector<LogLine> lines(env.capture.begin(), env.capture.end());
  env.capture.clear();
  return lines;
}

bool LogContains(const std::string& text) {
  for (const LogLine& line : Env().capture)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

namespace {

// The name of the folder's entry that is the name but for letter case; false when none is.
bool SpelledInFolder(const std::string& folder, const std::string& name, std::string& spelled) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    if (Util::CompareStrings(entry->d_name, name.c_str(), 0) == Util::kEqual) {
      spelled = entry->d_name;
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string NormalizePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  struct stat st {};
  if (p.empty() || ::stat(p.c_str(), &st) == 0) return p;
  // Most often the folder is there as named and only the file is missing or differs in case:
  // one look in the folder, not a walk.
  size_t slash = p.rfind('/');
  if (slash != std::string::npos && slash > 0 && slash + 1 < p.size() &&
      p.find("//") == std::string::npos) {
    std::string folder = p.substr(0, slash);
    std::string name = p.substr(slash + 1);
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::string spelled;
      return SpelledInFolder(folder, name, spelled) ? folder + "/" + spelled : p;
    }
  }
  // Walk the components; where one is missing, look for it under another case.
  bool absolute = p[0] == '/';
  std::string resolved;
  std::stringstream parts(p);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    auto join = [&](const std::string& name) {
      return resolved.empty() ? (absolute ? "/" + name : name) : resolved + "/" + name;
    };
    std::string candidate = join(part);
    if (::stat(candidate.c_str(), &st) != 0) {
      std::string folder = resolved.empty() ? (absolute ? "/" : ".") : resolved;
      std::string spelled;
      if (SpelledInFolder(folder, part, spelled)) candidate = join(spelled);
    }
    resolved = candidate;
  }
  return resolved.empty() ? p : resolved;
}

bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat existing {};
  if (::stat(dir.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return true;
  std::string partial;
  std::stringstream parts(dir);
  std::string part;
  if (dir[0] == '/') partial = "";
  bool first = true;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) {
      first = false;
      continue;
    }
    partial = (first && dir[0] != '/') ? part : partial + "/" + part;
    first = false;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, int mode) {
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string read;
  char buffer[8192];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      read.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (ok) bytes = std::move(read);
  return ok;
}

}  // namespace Host

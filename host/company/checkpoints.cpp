// A checkpoint copies the log's pages into the file and flushes both to disk, which is most of
// what a long commit waits for. Done by a connection of its own on a thread of its own, it
// overlaps what the command does next; the log is flushed at the same point of its length as
// SQLite's own checkpoint does it, so what a power cut can take is unchanged.
#include "company/checkpoints.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace Company::Checkpoints {
namespace {

constexpr int kLogPages = 1000;  // the log's length that asks for one, as SQLite's default

struct State {
  sqlite3* db = nullptr;  // the connection watched
  std::string path;
  pthread_t thread{};
  pid_t owner = 0;  // the process that started the thread: a child of a fork has none
  bool started = false;
  std::atomic<bool> running{false};
  std::atomic<bool> failed{false};  // the last one on the thread could not run
};

State& Current() {
  static State state;
  return state;
}

void* Run(void* argument) {
  auto* path = static_cast<std::string*>(argument);
  sqlite3* db = nullptr;
  // Passive: it copies what no reader still needs and never waits for a writer; what it
  // leaves, the next one (or the last connection's close) copies.
  // A connection finds the log at its first read: a checkpoint before it copies nothing.
  int rc =
      sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  sqlite3_close_v2(db);
  delete path;
  // Busy: another process checkpoints the same log.
  Current().failed = rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY;
  Current().running = false;
  return nullptr;
}

void Join() {
  State& s = Current();
  if (s.started && s.owner == getpid()) pthread_join(s.thread, nullptr);
  s.started = false;
}

// On the committing connection, as without a thread.
void Inline() {
  sqlite3_wal_checkpoint_v2(Current().db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Start() {
  State& s = Current();
  if (s.running && s.owner == getpid()) return;  // one under way: the next commit asks again
  Join();
  // A thread whose connection could not do it (no file handle left, say) leaves it to the
  // commit, so that the log does not grow for as long as the file stays open.
  if (s.failed.exchange(false)) return Inline();
  s.running = true;
  auto* path = new std::string(s.path);
  if (pthread_create(&s.thread, nullptr, Run, path) == 0) {
    s.owner = getpid();
    s.started = true;
    return;
  }
  // No thread: the commit does it.
  delete path;
  s.running = false;
  Inline();
}

int AfterCommit(void* /*context*/, sqlite3* /*db*/, const char* /*schema*/, int pages) {
  if (pages >= kLogPages) Start();
  return SQLITE_OK;
}

}  // namespace

void Watch(sqlite3* db, const std::string& path) {
  Stop();
  State& s = Current();
  s.db = db;
  // The file's full path, as the connection found it: the thread opens that file whatever
  // the folder the process is in by then.
  const char* full = sqlite3_db_filename(db, "main");
  s.path = full && *full ? full : path;
  sqlite3_wal_hook(db, AfterCommit, nullptr);  // in place of the connection's own checkpoints
}

void Wait() { Join(); }

void Stop() {
  Join();
  State& s = Current();
  s.running = false;
  s.failed = false;
  s.db = nullptr;
  s.path.clear();
}

}  // namespace Company::Checkpoints

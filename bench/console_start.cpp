// Starting the console for a trivial command: "accounts" on the sample company, run as a user
// runs it (a new process that loads the module, opens the company file, lists and closes it),
// beside a bare C listing of the same accounts by SQLite alone, in the same run. The summary
// gives the console's time against the listing's beside the target, and whether the listing
// left the company file as it found it: a command that only reads writes nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace {

constexpr double kTarget = 2.5;  // the console's accounts against the bare listing

std::string g_folder;  // of this program, the console and the yardstick
std::string g_company;
std::string g_settings;
int g_accounts = 0;

// Runs the program with its output going nowhere; true when it exits with 0.
bool Run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Console(const char* command) {
  return {g_folder + "/lorvanix", "--company", g_company, "--settings", g_settings, command};
}

void TimeRuns(benchmark::State& state, const std::vector<std::string>& words) {
  for (auto _ : state) {
    if (!Run(words)) {
      state.SkipWithError((words[0] + " failed").c_str());
      return;
    }
  }
}

void Accounts(benchmark::State& state) { TimeRuns(state, Console("accounts")); }

void Bare(benchmark::State& state) {
  TimeRuns(state, {g_folder + "/bench_console_start_bare", g_company});
}

int CountAccounts(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* q = nullptr;
  int count = 0;
  // Opened as a reader that may write: one that may not would leave the -wal and -shm behind.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts WHERE deleted = 0", -1, &q, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW)
    count = sqlite3_column_int(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(db);
  return count;
}

// What a write would change of the company file: its size and time of change, and the files
// SQLite keeps beside it while it is open.
std::string Footprint() {
  std::string text;
  for (const char* beside : {"", "-wal", "-shm"}) {
    struct stat st {};
    if (::stat((g_company + beside).c_str(), &st) != 0) continue;
    text += std::string(beside) + ":" + std::to_string(st.st_size) + "@" +
            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " ";
  }
  return text;
}

std::string g_before;

void PrintSummary(const Bench::SummaryReporter& runs) {
  double console = runs.Seconds("accounts", g_accounts);
  double bare = runs.Seconds("bare", g_accounts);
  std::printf("\n%10s %12s %12s %20s\n", "accounts", "console ms", "bare ms",
              "console/bare (target)");
  std::printf("%10d %12.2f %12.2f %12.2fx (%.1fx)\n", g_accounts, console * 1e3, bare * 1e3,
              Bench::SummaryReporter::Ratio(console, bare), kTarget);
  std::string after = Footprint();
  std::printf("the company file after the listings: %s\n",
              after == g_before ? "as it was" : ("changed: " + g_before + "-> " + after).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  g_folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  Bench::ScratchDir dir("console-start-bench");
  if (!dir.Made()) return 1;
  g_company = dir.Path() + "/Sample Company.lxc";
  g_settings = dir.Path() + "/settings";
  std::vector<std::string> sample = Console("sample");
  if (!Run(sample) || !Run(Console("accounts"))) {
    std::fprintf(stderr, "the console could not make and list the sample company in %s\n",
                 dir.Path().c_str());
    return 1;
  }
  g_accounts = CountAccounts(g_company);
  g_before = Footprint();
  benchmark::RegisterBenchmark(Bench::Name("accounts", g_accounts).c_str(), Accounts)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(Bench::Name("bare", g_accounts).c_str(), Bare)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  Bench::RunAll(argc, argv, PrintSummary);
  return 0;
}

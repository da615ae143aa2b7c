// The company file's checkpoints, on a thread of their own: the commit that fills the
// write-ahead log leaves the copy of its pages into the file, and the two flushes to disk that
// it needs, to a second connection, and the command goes on.
#pragma once

#include <sqlite3.h>

#include <string>

namespace Company::Checkpoints {

// Takes over the checkpoints of the connection, open to be written at the path in WAL mode.
void Watch(sqlite3* db, const std::string& path);
// Waits for a checkpoint under way.
void Wait();
// Waits for one under way and watches no longer; before the connection closes.
void Stop();

}  // namespace Company::Checkpoints

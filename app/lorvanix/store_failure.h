// Why the company file refused to take a write: the disk is full, the file or its folder is
// read-only, another user has it. The host's own cause comes first where it knows one (a file
// it opened for reading only, a write the disk refused); else the console looks at the file,
// its folder, its disk and who else has it. These are the facts a user can act on, with the
// file named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostenv/company.h"

struct StoreFacts {
  std::string path;                 // the company file
  int fileError = 0;                // errno of a write access test of the file (0: writable)
  int folderError = 0;              // the same for its folder (the journal is written beside it)
  uint64_t freeBytes = UINT64_MAX;  // free on its disk for this user (UINT64_MAX: not known)
  std::vector<Host::SessionInfo> others;  // other sessions of the open file
  bool othersKnown = false;               // the file was open, so its sessions could be read
  Host::StoreCause hostCause = Host::StoreCause::kNone;  // the host's, for the open file
};

// The facts of the company file at path, now.
StoreFacts ProbeCompanyFile(const std::string& path);
// The reason those facts give ("the disk holding F is full", ...), "" when they give none.
std::string StoreFailureReason(const StoreFacts& facts);
// The cause of a write the open company file refused during this run ("the disk holding F is
// full"), once: "" when none was refused, when it was said already, or when the file is open
// for reading only (a change is refused up front then).
std::string UnsaidWriteFailure();
// "WHAT could not be written: REASON", for the open company file; without a reason from the
// facts, the file refused the write and its log tells more.
std::string NotStoredMessage(const std::string& what);

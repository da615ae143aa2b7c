// dbmgr: what the data manager knows of a company file besides its data.
#pragma once

#include <string>

#pragma GCC visibility push(default)

namespace DBMgr {

struct FileMetaData {
  // The file's own GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", made when the file was made
  // and kept with it, so that a copy of the file carries it too.
  std::string guid;
};

// The metadata of the company file at the path; false (metadata emptied) when the path is not
// the open company file's or the file holds no GUID.
bool GetFileMetaData(const char* path, FileMetaData& metaData);

}  // namespace DBMgr

#pragma GCC visibility pop

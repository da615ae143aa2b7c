// The engine's file-name adapter. Exchange and recovery files of the processing centre sit
// beside the company file; the OFX exchange files and connection logs sit in the log folder.
#include "shell/file_adapter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/win.h"

#include "base/boundary.h"
#include "base/record_store.h"

namespace {

// Builds the file names and paths the engine asks for and writes them into the caller's buffers.
// Each getter gives Name a lambda that composes the path; Name empties the buffer, then runs the
// lambda and WritePath under a guard, so a failure leaves an empty string. Paths are worked out on
// every call, so those based on the company file follow whichever one is current. The record
// questions go to short-lived store and account objects instead.
constexpr int kLogFolderId = 11;

// The engine's buffers hold a full path of kLXMaxPath characters.
void WritePath(char* out, const std::string& path) {
  // Longer paths are cut to fit, with the terminator inside kLXMaxPath. That bound applies to
  // every name, even a short one without a folder, so callers must provide the full size.
  if (out) std::snprintf(out, kLXMaxPath, "%s", path.c_str());
}

// The name beside the company file; a non-zero number goes after the base name.
std::string CompanyFolderPath(const char* name, uint32_t number) {
  std::string file = name;
  if (number != 0) {
    GluePathParts parts = GlueSplit(name);
    // With number 42, "NPCXMIT.TMP" becomes "NPCXMIT42.TMP"; with 0 the name is used as it stands.
    file = parts.name + std::to_string(number);
    if (!parts.ext.empty()) file += "." + parts.ext;
  }
  GluePathParts company = GlueSplit(GetLXCurDataFSSpec());
  // No separator is added here, so the folder part has to end with its own.
  return company.drive + company.folder + file;
}

std::string LogFolderPath(const char* name) {
  std::string path = Util::ReDirectFile::GetDirectoryFromId(kLogFolderId);
  if (name && *name) {
    // Avoids a doubled slash: both "logs" and "logs/" give "logs/OFXSEND.DAT". An empty folder
    // gets no slash, which would turn the name into a path from the root.
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
  }
  return path;
}

std::string CompanyBaseName() { return GlueSplit(GetLXCurDataFSSpec()).name; }

template <class MakePath>
void Name(char* out, const Util::SourceContext& context, MakePath&& make) {
  if (!out) return;
  // Cleared before the guarded work, so that the caller never reads old contents as a path after a
  // failure.
  out[0] = 0;
  GuardedVoid(context, "OLB::LXBFile", [&] { WritePath(out, make()); });
}

}  // namespace

uint32_t LXBFile::GetNextMailId() {
  return Guarded(LX_HERE, "OLB::LXBFile::GetNextMailId", uint32_t{0},
                 [] { return LXBStore(nullptr, 0).GetNextEmailID(); });
}

uint32_t LXBFile::GetNextTransferId() {
  return Guarded(LX_HERE, "OLB::LXBFile::GetNextTransferId", uint32_t{0},
                 [] { return LXBStore(nullptr, 0).GetNextXferID(); });
}

short LXBFile::IsAccountRecord(int32_t recordNumber) {
  return Guarded(LX_HERE, "OLB::LXBFile::IsAccountRecord", short{0}, [recordNumber] {
    // Turns the check's outcome into exactly 1 or 0; a failure inside the guard also reads as 0,
    // not an account.
    return static_cast<short>(CAccnt(recordNumber, 16).VerifyRecNum() ? 1 : 0);
  });
}

short LXBFile::PutTransferRecord(int32_t, int32_t, ONLINE_DATE_TYPE&, int32_t) {
  Verify(false, LX_HERE, "LXBFile::PutTransferRecord should not be called");
  return 1;
}

short LXBFile::IsMerchFileInExe() { return 0; }

void LXBFile::GetMerchFileName(char* name) {
  Name(name, LX_HERE, [] {
    // Exactly three letters and the terminator: GetStdMerchExt copies without a bound, so a longer
    // extension needs a larger buffer here. For a company file named "Acme" the result is
    // "Acme.npc", without a folder.
    char ext[4];
    GetStdMerchExt(ext);
    return CompanyBaseName() + "." + ext;
  });
}

void LXBFile::GetNPCErrorRecoveryFileName(uint32_t bid, const OEString&, char* path) {
  Name(path, LX_HERE, [bid] { return CompanyFolderPath("NPCXMIT.TMP", bid); });
}

void LXBFile::GetNPCRecvFileName(char* path) {
  Name(path, LX_HERE, [] { return CompanyFolderPath("RECV.DAT", 0); });
}

void LXBFile::GetNPCSendFileName(char* path) {
  Name(path, LX_HERE, [] { return CompanyFolderPath("SEND.DAT", 0); });
}

void LXBFile::GetNPCLogFileName(char* path) {
  Name(path, LX_HERE, [] { return CompanyFolderPath("~lxnpc32", 0); });
}

void LXBFile::GetNPCOldLogFileName(char* path) {
  Name(path, LX_HERE, [] { return CompanyFolderPath("~lxnpcod", 0); });
}

void LXBFile::GetOFXErrorRecoveryFileName(uint32_t bid, const OEString&, char* path) {
  // The bank's number keeps the recovery files of different banks apart; the name argument plays
  // no part.
  Name(path, LX_HERE, [bid] { return CompanyFolderPath("OFXXMIT.TMP", bid); });
}

void LXBFile::GetOFXRecvFileName(char* path) {
  Name(path, LX_HERE, [] { return LogFolderPath("OFXRECV.DAT"); });
}

void LXBFile::GetOFXSendFileName(char* path) {
  Name(path, LX_HERE, [] { return LogFolderPath("OFXSEND.DAT"); });
}

void LXBFile::GetOFXLogFileName(char* path) {
  Name(path, LX_HERE, [] { return LogFolderPath("~lxofx32"); });
}

void LXBFile::GetOFXOldLogFileName(char* path) {
  Name(path, LX_HERE, [] { return LogFolderPath("~lxofxod"); });
}

short LXBFile::OpenOFXFileInExeDir() { return 0; }

short LXBFile::IsOFXErrorRecoveryInExe() { return 0; }

void LXBFile::GetConnLogFileName(char* path) {
  Name(path, LX_HERE, [] { return LogFolderPath("CONNLOG.TXT"); });
}

void LXBFile::GetOldConnLogFileName(char* path) {
  Name(path, LX_HERE, [] { return LogFolderPath("CONNOLD.TXT"); });
}

short LXBFile::OpenConnLogFileInExeDir() { return 0; }

void LXBFile::GetErrRecoveryFileName(char* name) {
  Name(name, LX_HERE, [] {
    char ext[4];
    GetErrRecoveryExt(ext);
    return CompanyBaseName() + "." + ext;
  });
}

extern "C" LX_EXPORT void GetErrRecoveryExt(char* ext) {
  // The buffer must hold at least four characters, as no size is passed.
  if (ext) std::strcpy(ext, "err");
}

extern "C" LX_EXPORT void GetStdMerchExt(char* ext) {
  if (ext) std::strcpy(ext, "npc");
}

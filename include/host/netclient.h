// netclient: the host's internet client as the module calls it: whether the computer's
// Internet connection still needs setting up, and that setup. Requests themselves go through
// the online engine's network access.
#pragma once

#include "host/win.h"

#pragma GCC visibility push(default)

// The user chose not to set up the connection.
constexpr DWORD kICUserCancelled = 0x4000002;
// The setup could not be recorded.
constexpr DWORD kICSetupFailed = 0x80004005;

// 0 when nothing needs setting up: the data INI's [Internet] "Configured" is not 0 (absent
// counts as configured); non-zero otherwise.
DWORD ICNeedsInternetSetup();
// Asks the user whether Lorvanix may use the computer's connection and records a Yes.
// 0 when the connection is set up (at once when it already was), kICUserCancelled when the
// user said No or gave no answer, kICSetupFailed when the answer could not be recorded.
DWORD ICRunInternetSetup(HWND window, int32_t flags, int32_t options);

// Whether the computer reaches the internet as the bank-feeds service needs it: a connection
// to the host and port of lxw.ini's [BankFeedsService] "Address" opens within three seconds.
// FALSE without an address (the machine counts as offline); flags (when given) receive 0.
BOOL InternetGetConnectedState(DWORD* flags, DWORD reserved);
// The same for the service whose address is "Address" of the INI section ("PayrollService").
BOOL InternetServiceReachable(const char* section);

// The system keeps the connection; these have nothing to do and answer 0 (success).
DWORD ICInitialize(int32_t flags);
DWORD ICSetStayConnected(int32_t stay);
DWORD ICOpenInet();
DWORD ICConnect(int32_t flags);
DWORD ICCloseInet();
// Ends the connection the client opened for a window (flags 0); answers 0.
DWORD ICDisconnect(int32_t flags);

// ---- data requests
// ------------------------------------------------------------------------------- A form post of
// usage metrics to the path on the host's metrics endpoint, the address of [Metrics] PostURL in
// lxw.ini: https only, the server verified. Without an endpoint nothing leaves the machine. The
// request keeps its body and the answer in two work files of the folder, which the completion
// callback names (and may delete).
class ICDataRequest;
struct ICRequestFiles {
  char request[260];
  char response[260];
};
constexpr int kICEventDone = 1;
using ICRequestCallback = int (*)(int event, const ICRequestFiles* files, void* context);
// The request, or null when no endpoint is set or the work files cannot be made.
ICDataRequest* ICSendDataRequest(const char* path, const char* body, size_t length,
                                 const char* workFolder, ICRequestCallback callback, void* context);
void ICSetProtocolInfo(ICDataRequest* request, const char* method, const char* contentType,
                       int32_t timeoutSeconds);
// Sends the request and ends it: the callback has had event 1 when this returns, and the
// request is gone. 0 when the endpoint took the post.
DWORD ICInitiate(ICDataRequest* request);

// ---- the directory update service --------------------------------------------------------
// The update service of the directory of financial institutions: one HTTPS POST (the server
// verified against the system's roots, or the roots file of lxw.ini [FIDirUpdate]
// TrustedRootsFile) carrying the digests of the current files; the reply carries the files
// that changed, signed with the service's key. Its request and reply are described in
// doc/fi-directory.md. The public key that checks the signature is the PEM file lxw.ini names
// in [FIDirUpdate] PublicKeyFile, else fidir_update.pem in the settings folder.

// A file's digest: its name and, when it is there, its size and SHA-256 in hex.
struct ICSFileDigest {
  char name[64];
  char sha256[65];
  uint64_t size;
  bool present;
};
// 0 (the digest filled; a missing file is "not present"); non-zero for a name that does not fit.
DWORD ICSCalcFileDigest(ICSFileDigest* digest, const char* path);

// The request's parameter block: three numbers, a text and the application's version.
struct ICSUDParams {
  uint32_t first;
  uint32_t second;
  uint32_t third;
  const char* text;
  uint16_t appVersion;
};
class ICSUDRequest;
// Null, with error set, when the request cannot be made.
ICSUDRequest* ICSBuildUDRequest(DWORD* error, uint16_t* requestId, const ICSFileDigest* digests,
                                uint16_t count, const char* channel, const ICSUDParams& params);
void ICSFreeRequest(ICSUDRequest* request);

// What the download tells its callback: progress calls (kind kICSProgress) carry the phase
// (0 looking up the name, 1 contacting the host, 2 uploading, 3 downloading, 4 data ready,
// 5 completed) and the bytes read; the final call (kind kICSFinished) carries the file the
// reply was written to (in the work folder). error is 0 unless the download failed.
constexpr int kICSProgress = 0;
constexpr int kICSFinished = 1;
struct ICSDownloadInfo {
  int32_t error;
  void* context;
  int32_t phase;
  int64_t totalRead;
  int64_t subtotalRead;
  const char* replyFile;
};
using ICSDownloadCallback = int (*)(int kind, const ICSDownloadInfo* info);
// Prepares the download of the request's reply from the https address into the work folder;
// its id, 0 (with error set) when it cannot be prepared.
uint32_t ICSSendUpdateRequest(DWORD* error, const char* url, const ICSUDRequest* request,
                              uint16_t requestId, const char* workFolder,
                              ICSDownloadCallback callback, void* context);
// Runs the download: the callback has had its final call when this returns. 0 when it ran
// (its outcome is the final call's error); non-zero for an id it does not know.
DWORD ICSInitiateUpdate(uint32_t transfer);

// One file of a reply. The unpacked file lies in the work folder under tempName, a bare name
// the unpacker made; status 'n' (new) and 'u' (updated) mean it is to be installed.
struct ICSUDReplyEntry {
  int32_t unpackError;
  int32_t type;
  char status;
  char fileName[64];
  char tempName[64];
  int32_t signatureError;  // 0 when the reply's signature verified with the service's key
};
struct ICSUDReply {
  uint16_t count;
  ICSUDReplyEntry* entries;
  int32_t signatureError;  // 0 when the reply as a whole verified (also one without files)
  // When the service made the reply (signed with it), UTC as YYYY-MM-DDTHH:MM:SSZ: such texts
  // sort as their times do.
  char issued[21];
};
// The reply file unpacked into the work folder; null (error set) when it is no reply.
ICSUDReply* ICSUnpackUDReply(DWORD* error, const char* replyFile, const char* workFolder);
void ICSFreeUDReply(ICSUDReply* reply);
// Reports a netclient error to the user (a message of the title with the error's number).
void ICShowError(HWND window, const char* title, DWORD error);

#pragma GCC visibility pop

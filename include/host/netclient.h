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

#pragma GCC visibility pop

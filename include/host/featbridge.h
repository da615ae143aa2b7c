// featbridge: the features bridge, a library of the host that modules load by file name from
// their own folder for single calls. Its web request goes over the host's HTTPS (TLS 1.2 or
// later, the server's certificate and name always verified, no redirect followed).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#pragma GCC visibility push(default)

constexpr const char* kFeatBridgeLibrary = "liblxfeatbridge.so";
constexpr const char* kFeatBridgeSendRequest = "SendRequestWithTimeoutAndGetHttpStausCode";

// Results of the web request.
constexpr int32_t kFeatRequestOk = 0;          // the server answered with a success status
constexpr int32_t kFeatRequestRefused = 1;     // no request went out: a bad address or header
constexpr int32_t kFeatRequestNoAnswer = 2;    // no answer came (name, connection, TLS, time)
constexpr int32_t kFeatRequestHttpStatus = 3;  // the server answered with an error status

// The web request of the features bridge: url is the whole https address; body is sent as it
// is (with every method but GET and HEAD); headers are lines "Name: value", each ended by
// "\n"; method is "GET", "POST" ...; timeout is in seconds (0 or less: the host's default).
// replyBody receives the answer's body, httpStatus its HTTP status as decimal text ("" when no
// answer came). A header line that is not one, or holds a control character, refuses the
// request. An empty address sends nothing.
using FeatSendRequestFn = int32_t (*)(const char* url, const char* body, const char* headers,
                                      const char* method, int32_t timeout, std::string* replyBody,
                                      std::string* httpStatus);

// The plain web request: the address, the body, one header line and the method, with the
// default time-out; response receives the answer's body. Results as above (0: the server
// answered with a success status).
constexpr const char* kFeatBridgeSendRequestPlain = "SendRequest";
using FeatSendRequestPlainFn = int32_t (*)(const char* url, const char* body, const char* header,
                                           const char* method, std::string* response);

// The list id of a chart-of-accounts record (an account's record number): its record number
// as eight hexadecimal digits in capitals ("0000002A"); "" for a record number that names no
// account. The text stays valid until the next call.
constexpr const char* kFeatBridgeGetListIdForCOA = "GetListIDFromInternalRecNumForCOA";
using FeatGetListIdForCOAFn = const char* (*)(int32_t recordNumber);

// The same request with its answer's header lines (names in small letters, the last of a
// name kept) and the answer's status as words: "OK", "UNAUTHORIZED", "FORBIDDEN",
// "NOT_FOUND", "INTERNAL_SERVER_ERROR" ... (the status in decimal for one without a name; ""
// when no answer came). Header text and results as above.
constexpr const char* kFeatBridgeSendRequestWithHeaders =
    "SendRequestWithTimeoutAndGetHttpStatusCodeAndResponseHeaders";
using FeatSendRequestWithHeadersFn = int32_t (*)(const char* url, const char* body,
                                                 const char* headers, const char* method,
                                                 int32_t timeout, std::string* replyBody,
                                                 std::map<std::string, std::string>* replyHeaders,
                                                 std::string* statusText);

// The user's sign-in to the maker's account. The bridge keeps it in the host's token store
// ("BrenvoUserId", "BrenvoAccessToken"; a renewal takes "BrenvoRenewedAccessToken" when the
// store holds one): nothing is signed in until the user signs in or the installation stores
// a sign-in.
constexpr const char* kFeatBridgeGetUserId = "GetIAMUserId";
// The company file's realm id at the service (the company preference "REALM_ID"); "" when
// the company file has none. The text stays valid until the next call.
constexpr const char* kFeatBridgeGetRealmId = "GetRealmId";
using FeatGetRealmIdFn = const char* (*)();
constexpr const char* kFeatBridgeGetOAuth2Header = "GetOAuth2Header";
constexpr const char* kFeatBridgeRefreshOAuth2Header = "RefreshOAuth2Header";
constexpr const char* kFeatBridgePromptUserToLogin = "PromptUserToLogin";
// Whether the computer is online for the payroll service: 1 when a connection to the host and
// port of lxw.ini's [PayrollService] "Address" opens within three seconds, else 0.
constexpr const char* kFeatBridgeGetInternetConnectedState = "GetInternetConnectedStateBridge";
using FeatGetInternetConnectedStateFn = unsigned char (*)();
// The signed-in user's id; "" when nobody is signed in. The text stays valid until the next
// call into the bridge.
using FeatGetUserIdFn = const char* (*)();
// Fills header with "Authorization: Bearer <token>" for the user (no line end); leaves it
// empty when the user is not the one signed in. The third argument is not read.
using FeatGetOAuth2HeaderFn = void (*)(std::string* header, const char* userId, int32_t flags);
// Takes the renewed token when one is waiting; true when the token changed.
using FeatRefreshOAuth2HeaderFn = bool (*)();
// Asks the user to sign in (a form with the user id and the access token); true when the user
// signed in. The four flags and the text are the caller's and not read.
using FeatPromptUserToLoginFn = bool (*)(unsigned char, unsigned char, unsigned char, unsigned char,
                                         const char*);

#pragma GCC visibility pop

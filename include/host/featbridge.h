// featbridge: the features bridge, a library of the host that modules load by file name from
// their own folder for single calls. Its web request goes over the host's HTTPS (TLS 1.2 or
// later, the server's certificate and name always verified, no redirect followed).
#pragma once

#include <cstdint>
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

#pragma GCC visibility pop

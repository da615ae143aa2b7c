// Usage events: what the module tells the host's usage tracker (event code and a text of
// named parts). Without a tracker the events are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/utilcore/tstring.h"

// Builds "Event=...,UserAction=...,AccessPoint=...,PARAMS=...,SessionID=<id of the process>",
// leaving out the parts whose value is empty, and hands it to the tracker with the code.
void LogUsageEvent(int32_t code, const Util::TString& event, const Util::TString& userAction,
                   const Util::TString& accessPoint, const Util::TString& params);

// Hands a text of the caller's own form to the tracker with the code.
void TrackUsageText(int32_t code, const std::string& text);

// A random (version 4) UUID in its text form, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string NewRandomUuid();

// The tracker events go to; an empty one drops them.
using UsageTracker = std::function<void(int32_t code, const std::string& text)>;
void SetUsageTracker(UsageTracker tracker);

// Appends to parts each piece of the text between separators, as delimited lines of a text
// stream: an empty text gives no piece, a trailing separator no empty last piece; empty
// pieces at the start and between two separators remain.
void SplitString(std::string text, char separator, std::vector<std::string>& parts);

extern "C" {
// Writes the path of "olbmtrc.ini", the metrics INI file of sign-ups and set-up routes in the
// folder of the host's data INI file, to buffer.
bool LXGetMetricIniFileName(char* buffer);
}

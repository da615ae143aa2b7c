// E-mail with the bank: the texts of a message as the window shows them and as they are
// stored and sent (a bank not served over OFX takes 18 lines of 60 characters at most), and
// the checks and upkeep of stored messages the host calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/toollib/dates.h"
#include "host/win.h"

#include "lxonline/entry_points.h"
#include "payments/outbox_items.h"

constexpr size_t kNpcLineWidth = 60;
constexpr size_t kNpcMaxLines = 18;

// The stored text of a message for the window: unchanged for an OFX bank, else each line feed
// becomes a carriage return and line feed, stopping at maxLength characters.
std::string WireTextToDisplay(const std::string& text, bool ofxBank, size_t maxLength);
// The window's text as it is stored and sent: unchanged for an OFX bank; else line breaks
// become line feeds (at most maxLength characters) and the text is wrapped to 18 lines of 60
// characters at most. truncated is set when text was dropped (the caller warns).
std::string LXTextToNPCText(const std::string& text, bool ofxBank, size_t maxLength,
                            bool* truncated);

extern "C" {
// Whether a bank with online accounts offers the service; otherwise, unless quiet, warns
// (107/42).
LX_EXPORT unsigned char CanSendMessage(unsigned char quiet, LXBServiceType service);
// 1 when a stored message has a field over its limit (each such field is logged), else 0.
LX_EXPORT unsigned char VerifyOnlineEmail(unsigned char unused);
// Deletes the stored messages dated before the day: broadcast ones when flags has 0x04, and
// the home-banking and inquiry messages the flags select. Answers true.
LX_EXPORT bool PurgeEmail(DateType32 before, MAIL_FLAGS flags);
}

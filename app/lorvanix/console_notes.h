// The console's own lines beside texts of the system that point at a window or a menu of the
// desktop application (the console's command that does it), and beside a refusal caused by the
// user's own other lorvanix process, and beside a setup review table whose column cuts an
// account's number. The system's texts stay as they are.
#pragma once

#include <string>
#include <vector>

#include "hostenv/company.h"
#include "hostenv/hostui.h"

// The lines to show after the text (UTF-8), each starting "lorvanix: ".
std::vector<std::string> ConsoleNotesFor(const std::string& text);
// The prompt as the user reads it, with the console's lines after its text.
std::string DescribeWithNotes(const Host::Prompt& prompt);
// The line telling that the session is the user's own other process; "" when it is another
// user's or another machine's.
std::string OwnProcessNote(const Host::SessionInfo& session);

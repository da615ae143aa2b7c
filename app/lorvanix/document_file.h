// Front-end documents the console reads from files: read whole, within a bound, into host text.
#pragma once

#include <string>

// Reads the document file into host text; false after saying why (on standard error). A
// character host text cannot hold becomes '?', which a note says.
bool ReadDocumentFile(const std::string& file, std::string& text);

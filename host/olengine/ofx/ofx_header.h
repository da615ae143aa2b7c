// The header of an OFX document: the KEY:VALUE block of OFX 1.x or the <?OFX ...?> instruction
// of OFX 2.x, and the charset the values are to be read in.
#pragma once

#include <string>
#include <string_view>

#include "olengine/ofx/ofx_issue.h"
#include "olengine/ofx/ofx_text.h"

namespace Ofx {

struct Header {
  bool present = false;   // a header block or an <?OFX?> instruction was found
  bool xml = false;       // OFX 2.x
  int headerVersion = 0;  // OFXHEADER: 100 for 1.x, 200 for 2.x
  int version = 0;        // VERSION: 102, 103, 151, 160, 200, 211, 220...
  std::string dataKind;   // DATA: "OFXSGML"; "OFXXML" for 2.x
  std::string encoding;   // "USASCII", "UTF-8"; for 2.x the XML declaration's encoding
  std::string charset;    // "1252", "ISO-8859-1", "NONE"; empty for 2.x
  std::string security;
  std::string compression;
  std::string oldFileUid;
  std::string newFileUid;
};

// Reads an OFX 1.x header block: KEY:VALUE entries separated by line ends or blanks, with or
// without the blank line before <OFX>. Text before OFXHEADER (saved HTTP headers) is skipped.
// False when there is no OFXHEADER entry at all.
bool ParseSgmlHeader(std::string_view block, Header& header, IssueList& issues);

// Takes one processing instruction's content (between "<?" and "?>") into the header:
// "xml version=... encoding=..." or "OFX OFXHEADER=... VERSION=...". Others are ignored.
void TakeProcessingInstruction(std::string_view content, Header& header, IssueList& issues);

// The charset the header announces; unknown labels fall back to Windows-1252 with a warning.
Charset DeclaredCharset(const Header& header, IssueList& issues);

}  // namespace Ofx

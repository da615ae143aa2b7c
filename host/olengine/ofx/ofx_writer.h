// Writes an element tree as an OFX document: the engine's requests, and fixtures for tests.
// SGML 1.0.2 form (KEY:VALUE header, leaves left unclosed) or XML 2.x form (header
// instructions, everything closed).
#pragma once

#include <string>

#include "olengine/ofx/ofx_element.h"

namespace Ofx {

enum class WriteFormat { kSgml, kXml };

struct WriteOptions {
  WriteFormat format = WriteFormat::kSgml;
  int version = 0;    // VERSION; 0 means 102 for SGML, 211 for XML
  bool utf8 = false;  // SGML only: ENCODING:UTF-8 instead of USASCII with CHARSET:1252
  std::string security = "NONE";
  std::string oldFileUid = "NONE";
  std::string newFileUid = "NONE";
};

// `root` is the OFX element. An element with children, or a standard aggregate even when
// empty, is written as an aggregate; any other as a leaf. Text is escaped; for SGML in 1252,
// a character that 1252 lacks is written as '?'.
std::string WriteDocument(const Element& root, const WriteOptions& options = {});

}  // namespace Ofx

// The table documents the centre's front end sends (the items to send, for one): any text is
// read into rows or refused without a crash, and a refused one keeps only the rows before it.
#include <cstdint>
#include <string>

#include "host/utilcore/tstring.h"

#include "centre/model/center_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The host string ends at the first NUL, as a document handed over by the front end does.
  std::string text(reinterpret_cast<const char*>(data), size);
  CDataTableCenter table;
  int32_t status =
      COLBCenterXMLConverterRuleEngine::GetInstance()->ParseDataTable(text.c_str(), table);
  if (status != 0 && status != kCenterCannotReadDocument) __builtin_trap();
  if (table.GetRows().size() > kCenterTableMaxRows) __builtin_trap();
  for (const OLBKeyValueMap& row : table.GetRows())
    if (row.size() > kCenterTableMaxCells) __builtin_trap();
  return 0;
}

// The console's doors to the centre's documents: each runs inside the module's boundary, so a
// failure comes back as a code and a log line.
#include "centre/model/center_document.h"

#include <string>

#include "host/win.h"

#include "base/boundary.h"
#include "centre/model/center_xml.h"
#include "lxonline/entry_points.h"

namespace {

CenterDataLoadHook g_loadHook = nullptr;

// A cell's text on one line: line ends and tabs as blanks.
std::string OneLine(const Util::TString& text) {
  std::string line = text.c_str();
  for (char& c : line)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return line;
}

}  // namespace

void SetCenterDataLoadHook(CenterDataLoadHook hook) { g_loadHook = hook; }
CenterDataLoadHook GetCenterDataLoadHook() { return g_loadHook; }

extern "C" LX_EXPORT int32_t LXBCenterWriteDocument(const char* bankName, const char* which,
                                                    LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "AOLB::LXBCenterWriteDocument", kCenterCannotReadDocument, [&] {
    CenterDocumentWriter writer = FindCenterDocumentWriter(which);
    if (!writer) return kCenterUnknownDocument;
    COLBCenterData data;
    // Not built yet: the centre's loading hands in its hook; until it does, the documents hold
    // the empty collections.
    if (CenterDataLoadHook load = g_loadHook) {
      int32_t loaded = load(data, bankName ? bankName : "");
      if (loaded != 0) return loaded;
    }
    Util::TString document;
    int32_t status = (COLBCenterXMLConverterRuleEngine::GetInstance()->*writer)(data, document);
    if (status == 0 && each) each(context, document.c_str());
    return status;
  });
}

extern "C" LX_EXPORT int32_t LXBCenterReadTable(const char* document, LXBFeedsTextFn each,
                                                void* context) {
  return Guarded(LX_HERE, "AOLB::LXBCenterReadTable", kCenterCannotReadDocument, [&] {
    CDataTableCenter table;
    int32_t status = COLBCenterXMLConverterRuleEngine::GetInstance()->ParseDataTable(
        Util::TString(document ? document : ""), table);
    if (!each) return status;
    each(context, ("#" + std::string(table.GetTableName().c_str())).c_str());
    for (const OLBKeyValueMap& row : table.GetRows()) {
      std::string line;
      for (const auto& [key, value] : row)
        line += (line.empty() ? "" : "\t") + std::string(key.c_str()) + "=" + OneLine(value);
      each(context, line.c_str());
    }
    return status;
  });
}

// The "Online Transmission Summary" window of a session and its print job, the last
// session's summary kept in the company file, and the exported sample of the window.
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/values.h"
#include "host/uicmd.h"
#include "host/win.h"

constexpr int32_t kSummaryForm = 176;
constexpr int32_t kSummaryPrintForm = 1835193;
constexpr size_t kSummaryTextLimit = 31990;  // the items text stops at the item past this
constexpr size_t kSummaryTextSize = 31999;   // with its terminating null

// The items text of a summary: each line of tags 3 and 4 on a new line after five blanks, an
// empty line ending an item, each item followed by a line break.
std::string SummaryItemsText(TagBuff& summary);
// Shows the summary's window until it is closed.
void ShowSummaryWindow(TagBuff& summary);

class PrintSummary : public PrintGeneric {
 public:
  explicit PrintSummary(TagBuff* summary);
  short BuildFieldDataToPrint() override;
  short PrintTableData() override;

 private:
  TagBuff* m_summary;  // borrowed for the job
};

// The summary of the last connected session, kept so that it can be shown and printed later.
void SaveLastSummary(const TagBuff& summary);
bool LoadLastSummary(TagBuff& summary);

// Shows the sample summary.
extern "C" LX_EXPORT void OLBDriveSummaryTest();

// The print service's PDF writer: a host report form laid out over the fields of a job.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace PrintPdf {

struct Field {
  uint16_t id;
  std::string text;  // UTF-8
};

// The file name a report of the form gets before its time stamp ("message", "report" ...).
const char* ReportName(int32_t form);
// Writes the report to the open file: the form's fields in its layout, then the rows. The
// PDF's title is the form's heading. False (with why) when cairo cannot write it.
bool WriteReport(FILE* out, int32_t form, double fontSize, const std::vector<Field>& fields,
                 const std::vector<Field>& rows, std::string* why);

}  // namespace PrintPdf

// Print jobs: the job's item block, the data items the print classes add, and printing a job
// to a PDF file of the print folder, owner-only as it may hold account data.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "host/uicmd.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "hostenv/clock.h"
#include "hostenv/folders.h"
#include "hostenv/printing.h"

#include "hostenv/internal.h"
#include "uicmd/print_pdf.h"

namespace {

// Packs a report's data into one item block and prints that block to a PDF. AddDataToPrint
// collects typed items, PlaceDataItems lays them behind a table of descriptors, and PrintForm
// calls BuildPrintData, reads the block back with bounds checks, gathers the table rows and hands
// all of it to PrintPdf. Text is Windows-1252 up to PrintForm and UTF-8 from there on. The print
// folder and the list of finished files are shared by all jobs of the process.
struct PrintState {
  std::string dir;
  std::vector<std::string> printed;
};

PrintState& State() {
  static PrintState state;
  return state;
}

// Low byte first, written one at a time, so neither the alignment of the address nor the machine's
// byte order matters: 0x1234 is stored as 34 12. GetU16 is the inverse.
void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

void LogFailure(const std::string& text) {
  Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE, "Print: " + text);
}

// The text of an item, without the NUL its length counts.
std::string ItemText(const uint8_t* bytes, uint16_t length) {
  std::string text(reinterpret_cast<const char*>(bytes), length);
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return Util::Cp1252ToUtf8(text);
}

// A new file name of the print folder for the report: name-YYYYMMDD-HHMMSS[-n].pdf.
std::string NewOutputPath(const char* name) {
  std::string dir = Host::PrintDir();
  Host::MakeDirectories(dir);
  time_t now = static_cast<time_t>(Host::Now());
  tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = dir + "/" + name + "-" + stamp;
  std::string path = base + ".pdf";
  // A stat result of 0 means the name is taken, so a second report of the same form within one
  // second gets "-2", the next "-3".
  for (int n = 2; Util::_LX_stat(path.c_str()) == 0; ++n)
    path = base + "-" + std::to_string(n) + ".pdf";
  return path;
}

}  // namespace

namespace Host {

void SetPrintDir(const std::string& dir) { State().dir = dir; }

// Worked out at each call, so a new folder applies from the next job on; an empty one goes back to
// the settings folder.
std::string PrintDir() { return State().dir.empty() ? SettingsDir() + "/Prints" : State().dir; }

std::vector<std::string> TakePrintedFiles() {
  std::vector<std::string> printed;
  printed.swap(State().printed);
  return printed;
}

}  // namespace Host

// Each item is a two-byte type, a two-byte length and then the bytes. A five-byte value added to
// empty data gets offset 0 and takes 9 bytes, so the next item starts at 9. Offsets count from the
// start of data until PlaceDataItems shifts them. Returns 0, with nothing added, for a null value
// with a length or when data would outgrow 16-bit offsets.
short AddDataToPrint(std::vector<PrintItemDescriptor>& descriptors, std::vector<uint8_t>& data,
                     const void* value, uint16_t length, uint16_t field, uint16_t type) {
  if (length && !value) return 0;
  if (data.size() + 4 + length > 0xFFFF) return 0;
  descriptors.push_back({field, static_cast<uint16_t>(data.size())});
  size_t at = data.size();
  data.resize(at + 4 + length);
  PutU16(&data[at], type);
  PutU16(&data[at + 2], length);
  if (length) std::copy_n(static_cast<const uint8_t*>(value), length, &data[at + 4]);
  return 1;
}

// A fontSize of 786437 is 12 * 65536 + 5 and gives size 12; a plain 10 stays 10.
PrintGeneric::PrintGeneric(int32_t form, int32_t fontSize, int32_t /*value3*/, int32_t report,
                           int32_t /*value5*/, int32_t /*value6*/, int32_t pageWidth,
                           int32_t /*value8*/, int32_t /*value9*/, int32_t /*value10*/,
                           short stringList, HINSTANCE instance)
    : m_form(form),
      // A setting above 0xFFFF names the size in its high word (the low word is the form's
      // style, which the PDF printer has no use for).
      m_fontSize(fontSize > 0xFFFF ? fontSize >> 16 : fontSize),
      m_report(report),
      m_pageWidth(pageWidth),
      m_stringList(stringList),
      m_instance(instance),
      m_items(kPrintItemBlockSize, 0) {}

PrintGeneric::~PrintGeneric() = default;

// Turns a failed allocation into false, with the block's old contents kept; added bytes are zero.
bool PrintGeneric::ResizeItemBlock(uint32_t size) {
  try {
    m_items.resize(size, 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The descriptor table comes first, so every offset grows by its size: with three descriptors, an
// item at 9 moves to 3 * kPrintDescriptorSize + 9. The limit on total keeps the shifted offsets
// within 16 bits. The block only grows, so bytes beyond total may be left from earlier use. The
// result is the descriptor count, which a reader needs to find where the table ends.
short PrintGeneric::PlaceDataItems(const std::vector<PrintItemDescriptor>& descriptors,
                                   const std::vector<uint8_t>& data) {
  constexpr uint32_t kSlack = 40;
  size_t area = descriptors.size() * kPrintDescriptorSize;
  size_t total = area + data.size();
  if (total > 0xFFFF) return 0;
  if (total > m_items.size() && !ResizeItemBlock(static_cast<uint32_t>(total + kSlack))) return 0;
  for (size_t i = 0; i < descriptors.size(); ++i) {
    uint16_t offset = static_cast<uint16_t>(descriptors[i].offset + area);
    uint8_t* at = m_items.data() + i * kPrintDescriptorSize;
    at[0] = static_cast<uint8_t>(descriptors[i].field);
    at[1] = static_cast<uint8_t>(descriptors[i].field >> 8);
    at[2] = static_cast<uint8_t>(offset);
    at[3] = static_cast<uint8_t>(offset >> 8);
  }
  if (!data.empty()) std::memcpy(m_items.data() + area, data.data(), data.size());
  return static_cast<short>(descriptors.size());
}

short PrintGeneric::PrintRow(uint16_t field, const char* text) {
  m_rows.emplace_back(field, text ? text : "");
  return 1;
}

short PrintGeneric::PrintForm(void* /*printerData*/, int32_t /*flags*/) {
  // Rows of an earlier run would otherwise be printed again when the same object prints twice.
  m_rows.clear();
  short count = BuildPrintData();
  if (count <= 0) return 0;
  std::vector<PrintPdf::Field> fields;
  size_t area = static_cast<size_t>(count) * kPrintDescriptorSize;
  if (area > m_items.size()) {
    LogFailure("the job's item block is smaller than its descriptors");
    return 0;
  }
  for (short i = 0; i < count; ++i) {
    const uint8_t* descriptor = &m_items[static_cast<size_t>(i) * kPrintDescriptorSize];
    uint16_t field = GetU16(descriptor);
    size_t offset = GetU16(descriptor + 2);
    // An offset below area would point into the descriptor table, and the four header bytes must
    // lie inside the block before type and length are read. The sums are done in size_t, so they
    // cannot wrap at 16 bits.
    if (offset < area || offset + 4 > m_items.size()) {
      LogFailure("a data item lies outside the job's item block");
      return 0;
    }
    uint16_t type = GetU16(&m_items[offset]);
    uint16_t length = GetU16(&m_items[offset + 2]);
    if (offset + 4 + length > m_items.size()) {
      LogFailure("a data item runs past the job's item block");
      return 0;
    }
    // Items of other types pass the bounds checks but are not printed.
    if (type == kPrintText) fields.push_back({field, ItemText(&m_items[offset + 4], length)});
  }
  // Runs before the file is created, so a refusal here leaves nothing on disk.
  if (!PrintTableData()) return 0;
  std::vector<PrintPdf::Field> rows;
  for (const auto& [field, text] : m_rows) rows.push_back({field, Util::Cp1252ToUtf8(text)});

  std::string path = NewOutputPath(PrintPdf::ReportName(m_form));
  FILE* out = Util::_LXfopen(path.c_str(), "wb", LX_HERE);  // owner-only
  if (!out) {
    LogFailure("cannot write " + path);
    return 0;
  }
  std::string why;
  bool written = PrintPdf::WriteReport(out, m_form, m_fontSize, fields, rows, &why);
  // Closing flushes the last buffered bytes and can fail, on a full disk for example, so it counts
  // as part of writing. An earlier failure keeps its own reason.
  if (std::fclose(out) != 0 && written) {
    written = false;
    why = "the file could not be completed";
  }
  if (!written) {
    LXunlink(path.c_str());
    LogFailure("cannot write " + path + ": " + why);
    return 0;
  }
  // Set only on success; after a failed run it still names the previous output.
  m_outputPath = path;
  State().printed.push_back(path);
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "Print: printed to " + path);
  return 1;
}

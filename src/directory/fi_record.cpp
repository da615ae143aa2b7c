// The directory's list file: a header naming FILIST, a count line, then one TAB-separated
// record line per connection record. Lines are bounded (2047 characters) and so is the count
// (the count line is taken modulo 65536), so a hostile file costs a bounded read.
#include "directory/fi_record.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/xmltools.h"

#include "base/log.h"
#include "directory/setup_logs.h"

namespace {

constexpr int kDataFolder = 9;
constexpr int32_t kTrackSetupEvent = 197;
constexpr uint32_t kCountModulus = 65536;
constexpr int kMaxConnectionFields = 4;
// The parse log lists rejected lines up to this size; what is left out is counted.
constexpr size_t kMaxParseLog = 8u << 20;

struct Keyword {
  const char* text;
  int32_t bit;
};

// In the order the first match wins: "&AUTO-WEB-CONNECT" holds no "&WEB-CONNECT".
constexpr Keyword kConnectionKeywords[] = {
    {"&DIRECT", kFIConnectionType_Direct},
    {"&WEB-CONNECT", kFIConnectionType_WebConnect},
    {"&AUTO-ONE-WAY", kFIConnectionType_AutoOneWay},
    {"&AUTO-WEB-CONNECT", kFIConnectionType_AutoWebConnect},
};

// Unlike the connection keywords, these do not exclude each other: a field collects the bit of
// each one it contains.
constexpr Keyword kServiceKeywords[] = {
    {"BANKING", kFIServiceType_Banking},       {"PAYMENT", kFIServiceType_Payment},
    {"CREDIT", kFIServiceType_Credit},         {"ACCOUNTINFO", kFIServiceType_AccountInfo},
    {"INVESTMENT", kFIServiceType_Investment}, {"401K", kFIServiceType_401K},
    {"IMAGE", kFIServiceType_Image},
};

bool Contains(const char* text, const char* sought) {
  return Util::FindString(text, sought, 0, Util::kCaseInsensitive) != nullptr;
}

// Empty text passes, so a blank count line is read as the count 0.
bool AllDigits(const char* text) {
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// Compares the whole field, so a field that merely contains one of these words does not end the
// connection list.
bool IsEndMark(const char* field) {
  return Util::CompareStrings(field, "NA", 0) == Util::kEqual ||
         Util::CompareStrings(field, "NOT_LXP", 0) == Util::kEqual;
}

// One line of the file without its line end. False at the end of the file, and for a line
// longer than the file allows, which stops the reading.
bool ReadLine(FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::fgetc(in)) != EOF && c != '\n') {
    // The line may grow one character past the limit to leave room for a '\r'. With a limit of
    // 2047, 2047 characters plus "\r\n" pass once the '\r' is removed, while 2048 without one fail
    // the last check.
    if (line.size() > kFIListMaxLine) return false;
    line.push_back(static_cast<char>(c));
  }
  // A last line without a line end still counts. An empty line in the middle is returned as such,
  // and the record parser then rejects it.
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.size() <= kFIListMaxLine;
}

}  // namespace

IFIRecord::IFIRecord() = default;
IFIRecord::~IFIRecord() = default;

FIRecordImpl::FIRecordImpl(const Util::TString& bid, const Util::TString& did,
                           const Util::TString& mid, const Util::TString& cid,
                           const Util::TString& bankName, const Util::TString& homeUrl,
                           const Util::TString& phone, const Util::TString& enrollmentUrl,
                           uint32_t connectionFlags, const std::map<int32_t, int32_t>& services,
                           bool active)
    : m_strBID(bid),
      m_strDID(AllDigits(did.c_str()) ? did : Util::TString()),
      m_strMID(mid),
      m_strCID(cid),
      m_strBankName(bankName),
      m_strHomeURL(homeUrl),
      m_strPhone(phone),
      m_strEnrollmentURL(enrollmentUrl),
      m_nConnectionFlags(connectionFlags),
      m_mapServices(services),
      m_bActive(active ? 1 : 0) {}

// The key is one connection type, not a mask: two bits combined find nothing and give 0. Key 0
// holds the services of a field that named no known connection.
uint32_t FIRecordImpl::GetServices(int32_t connectionType) const {
  auto found = m_mapServices.find(connectionType);
  return found == m_mapServices.end() ? 0 : static_cast<uint32_t>(found->second);
}

bool FIRecordImpl::SupportsService(int32_t connectionType, uint32_t serviceMask) const {
  return (GetServices(connectionType) & serviceMask) != 0;
}

// A run of tabs is one separator, so "A\t\tB" gives two fields, not three. A column without a
// value therefore needs a placeholder in the file, or the later columns shift to the left.
std::vector<Util::TString> SplitFIListFields(const char* line) {
  std::vector<Util::TString> fields;
  const char* at = line;
  while (*at) {
    while (*at == '\t') ++at;
    const char* end = at;
    while (*end && *end != '\t') ++end;
    if (end > at) fields.emplace_back(at, static_cast<size_t>(end - at));
    at = end;
  }
  return fields;
}

// Returns a new record that the caller owns, or null for a line it rejects. The nine fixed fields
// come first and the status is the last of them; the connection fields follow.
IFIRecord* ParseFIListLine(const char* line) {
  std::vector<Util::TString> fields = SplitFIListFields(line);
  constexpr size_t kFixedFields = 9;
  if (fields.size() < kFixedFields) return nullptr;
  const Util::TString& status = fields[8];
  if (std::strcmp(status.c_str(), "ACTIVE") != 0) return nullptr;
  bool active = Util::CompareStrings(status.c_str(), "ACTIVE", 0) == Util::kEqual;

  uint32_t flags = 0;
  std::map<int32_t, int32_t> services;
  size_t next = kFixedFields;
  int counted = 0;
  for (;;) {
    // A further field is required even after four connection fields, though it may then hold
    // anything: 9 + 4 fields are rejected, 14 are enough.
    if (next >= fields.size()) return nullptr;  // no end mark
    const char* field = fields[next].c_str();
    if (counted == kMaxConnectionFields || IsEndMark(field)) break;
    int32_t type = 0;
    for (const Keyword& keyword : kConnectionKeywords) {
      if (Contains(field, keyword.text)) {
        type = keyword.bit;
        break;
      }
    }
    int32_t bits = 0;
    for (const Keyword& keyword : kServiceKeywords)
      if (Contains(field, keyword.text)) bits |= keyword.bit;
    // The first field of a type keeps its services; a later one adds nothing.
    if (type == 0 ? services.find(0) == services.end() : (flags & static_cast<uint32_t>(type)) == 0)
      services.emplace(type, bits);
    // For "BANKING&DIRECT", "PAYMENT&DIRECT", "NA" the flags end as Direct and its services as
    // Banking alone. Type 0 adds no flag, but its services are kept under key 0.
    flags |= static_cast<uint32_t>(type);
    ++counted;
    ++next;
  }
  return new FIRecordImpl(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                          fields[6], fields[7], flags, services, active);
}

// Appends to the vector and leaves the records to the caller, also when it returns false after
// reading some of them.
bool FIListFileImpl::ReadFIList(const Util::TString& path, std::vector<IFIRecord*>& records) {
  std::string file = Util::ReDirectFile::GetRedirectedFileWithSourceInfo(path.c_str(), LX_HERE);
  FILE* in = file.empty() ? nullptr : Util::_LXfopen(file.c_str(), "rb", LX_HERE);
  if (!in) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> closer(in, &std::fclose);

  std::string line;
  if (!ReadLine(in, line) || !Contains(line.c_str(), "FILIST")) {
    Verify(false, LX_HERE, "p");
    return false;
  }
  bool haveCount = ReadLine(in, line);
  if (!haveCount || !AllDigits(line.c_str())) {
    Verify(false, LX_HERE, "Util::String(buffer).IsNumeric()");
    return false;
  }
  uint32_t count = 0;
  // Reducing at each digit gives the same remainder as reducing the whole number, and the
  // intermediate value stays below 655360, so it cannot overflow. "65537" becomes 1, and "65536"
  // becomes 0 and is treated as an empty list.
  for (char digit : line) count = (count * 10 + static_cast<uint32_t>(digit - '0')) % kCountModulus;
  const bool logging = SetupLogs::Get().IsEnabled();
  if (count == 0) {
    std::string text = std::string("No FIs found in FIDIR file.\n") + path.c_str();
    LXErrorMsgO(nullptr, LX_HERE, text.c_str(), false);
    return true;
  }

  bool rejected = false;
  std::string parseLog;
  size_t leftOut = 0;
  std::string lastRejected;
  // The vector may already hold records from the caller, so the final check counts just those
  // added here.
  size_t before = records.size();
  bool read = ReadLine(in, line);
  for (uint32_t i = 0; i < count && read; ++i) {
    if (IFIRecord* record = ParseFIListLine(line.c_str())) {
      records.push_back(record);
    } else {
      rejected = true;
      if (logging) {
        std::string entry = Util::FormatString("Line #%u - %s\n", i + 3, line.c_str());
        if (parseLog.size() + entry.size() <= kMaxParseLog)
          parseLog += entry;
        else
          ++leftOut;
      }
      // Kept even when logging is off, because the error message below names the last rejected
      // line.
      lastRejected = line;
    }
    // Reads ahead only while records are still due, so lines beyond the count are ignored. A
    // failed read ends the loop early, and the count check at the end then returns false.
    if (i + 1 < count) read = ReadLine(in, line);
  }

  if (rejected) {
    if (logging) {
      if (leftOut) parseLog += Util::FormatString("(%zu more lines not listed)\n", leftOut);
      SetupLogs::Get().WriteLogFile(Util::TString(parseLog.c_str()), kFIDirParsingLog);
    }
    std::vector<Util::TString> fields = SplitFIListFields(lastRejected.c_str());
    std::string text = Util::FormatString(
        "OLB::ReadFIListError(): error at [BID = %s, FIName = %s].",
        fields.empty() ? "" : fields[0].c_str(), fields.size() < 4 ? "" : fields[3].c_str());
    LogError(LX_HERE, "%s", text.c_str());
    TrackSetupEvent(kTrackSetupEvent, text);
  }
  // A single rejected line or a file with fewer lines than its count makes the result false,
  // though the good records stay in the vector.
  return !rejected && records.size() - before == count;
}

Util::TString GetFIRecordsDumpPath() {
  return Util::TString(
      FIDirectoryFilePath(
          Util::ReDirectFile::GetDirectoryFromId(kDataFolder),
          "components\\olb\\branding\\filist\\Dbg\\FIDir_after_parse_to_FIRecords.xml")
          .c_str());
}

namespace {

// The same bits as the parser's keywords, spelled as the dump shows them; their order here is the
// order of the Service elements.
constexpr Keyword kServiceNames[] = {
    {"Banking", kFIServiceType_Banking},       {"Payment", kFIServiceType_Payment},
    {"Credit", kFIServiceType_Credit},         {"AccountInfo", kFIServiceType_AccountInfo},
    {"Investment", kFIServiceType_Investment}, {"401K", kFIServiceType_401K},
    {"Image", kFIServiceType_Image},
};

// The type must be a single bit, since GetServices looks it up as an exact key. A record without
// that connection gets no element at all, while one without services gets an element with no
// Service in it.
void DumpConnection(CLXXMLBuilder& builder, const IFIRecord& record, int32_t type,
                    const char* name) {
  if ((record.GetConnectionFlags() & static_cast<uint32_t>(type)) == 0) return;
  CLXAttributeMap attributes;
  attributes["Type"] = name;
  builder.AddAggregate("Connection", attributes);
  for (const Keyword& service : kServiceNames)
    if (record.GetServices(type) & static_cast<uint32_t>(service.bit))
      builder.AddStringElement("Service", service.text);
  builder.EndAggregate("Connection");
}

// A value as element or attribute text.
Util::TString Escaped(const Util::TString& value) {
  Util::TString text = value;
  CLXXMLBuilder::ConvertReservedChars(text);
  return text;
}

}  // namespace

// Replaces an existing file. False means that it could not be opened or was not written in full.
bool WriteFIDirectoryDump(const Util::TString& path, const CLXXMLBuilder& builder) {
  std::string file = Util::ReDirectFile::GetRedirectedFileWithSourceInfo(path.c_str(), LX_HERE);
  FILE* out = file.empty() ? nullptr : Util::_LXfopen(file.c_str(), "wb", LX_HERE);
  if (!out) return false;
  const CLXBuffer& buffer = builder.GetBuffer();
  bool written = std::fwrite(buffer.GetBufferPointer(), 1, buffer.GetBufferSize(), out) ==
                 buffer.GetBufferSize();
  // fclose stands first so that the file is closed even after a short write. Its result matters as
  // well, because buffered data may not reach the disk until then.
  return std::fclose(out) == 0 && written;
}

// Reads the records without taking them over and skips null ones. Connections other than Direct
// and WebConnect do not appear in the dump.
void DumpFIRecordsToXML(const Util::TString& path, const std::vector<IFIRecord*>& records) {
  CLXXMLBuilder builder;
  builder.AddStringElement("?xml version='1.0' encoding='utf-8'?");
  builder.AddAggregate("FIDIR");
  for (const IFIRecord* record : records) {
    if (!record) continue;
    builder.AddAggregateInOrder("Institution",
                                CLXAttributeList{{"BID", Escaped(record->GetBID())},
                                                 {"DID", Escaped(record->GetDID())},
                                                 {"MID", Escaped(record->GetMID())},
                                                 {"CID", Escaped(record->GetCID())},
                                                 {"BankName", Escaped(record->GetBankName())}});
    builder.AddStringElement("HomeURL", Escaped(record->GetHomeURL()).c_str());
    builder.AddStringElement("Phone", Escaped(record->GetPhone()).c_str());
    builder.AddStringElement("EnrollmentURL", Escaped(record->GetEnrollmentURL()).c_str());
    DumpConnection(builder, *record, kFIConnectionType_Direct, "Direct");
    DumpConnection(builder, *record, kFIConnectionType_WebConnect, "WebConnect");
    builder.EndAggregate("Institution");
  }
  builder.EndAggregate("FIDIR");
  WriteFIDirectoryDump(path, builder);
}

std::string FIDirectoryFilePath(const std::string& folder, const char* relative) {
  std::string path = folder;
  // Adds a separator only where one is needed: "data" becomes "data/" and "data/" stays as it is.
  // An empty folder gets none, which would otherwise turn a relative path into one from the root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += relative ? relative : "";
  return Util::ReDirectFile::GetRedirectedFileWithSourceInfo(path.c_str(), LX_HERE);
}

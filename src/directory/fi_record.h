// The list file of the directory of financial institutions ("fidir.txt"): one connection
// record of an institution per line, read into records the merge rules then sort.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "host/utilcore/tstring.h"
#include "host/win.h"

enum FIConnectionType : int32_t {
  kFIConnectionType_Direct = 1,
  kFIConnectionType_WebConnect = 2,
  kFIConnectionType_AutoOneWay = 4,
  kFIConnectionType_AutoWebConnect = 8,
};

enum FIServiceType : int32_t {
  kFIServiceType_Banking = 1,
  kFIServiceType_Payment = 2,
  kFIServiceType_Credit = 4,
  kFIServiceType_AccountInfo = 8,
  kFIServiceType_Investment = 16,
  kFIServiceType_401K = 32,
  kFIServiceType_Image = 64,
};

// One record of the list file.
class LX_EXPORT IFIRecord {
 public:
  virtual ~IFIRecord();
  virtual const Util::TString& GetBID() const = 0;
  // Empty when the file's DID was not all digits.
  virtual const Util::TString& GetDID() const = 0;
  virtual const Util::TString& GetMID() const = 0;
  virtual const Util::TString& GetCID() const = 0;
  virtual const Util::TString& GetBankName() const = 0;
  virtual const Util::TString& GetHomeURL() const = 0;
  virtual const Util::TString& GetPhone() const = 0;
  virtual const Util::TString& GetEnrollmentURL() const = 0;
  // The OR of the connection types of the record's connection fields.
  virtual uint32_t GetConnectionFlags() const = 0;
  // The services kept for the connection type; 0 when there are none.
  virtual uint32_t GetServices(int32_t connectionType) const = 0;
  virtual bool SupportsService(int32_t connectionType, uint32_t serviceMask) const = 0;
  virtual bool IsActive() const = 0;

 protected:
  IFIRecord();
};

class FIRecordImpl : public IFIRecord {
 public:
  FIRecordImpl(const Util::TString& bid, const Util::TString& did, const Util::TString& mid,
               const Util::TString& cid, const Util::TString& bankName,
               const Util::TString& homeUrl, const Util::TString& phone,
               const Util::TString& enrollmentUrl, uint32_t connectionFlags,
               const std::map<int32_t, int32_t>& services, bool active);
  const Util::TString& GetBID() const override { return m_strBID; }
  const Util::TString& GetDID() const override { return m_strDID; }
  const Util::TString& GetMID() const override { return m_strMID; }
  const Util::TString& GetCID() const override { return m_strCID; }
  const Util::TString& GetBankName() const override { return m_strBankName; }
  const Util::TString& GetHomeURL() const override { return m_strHomeURL; }
  const Util::TString& GetPhone() const override { return m_strPhone; }
  const Util::TString& GetEnrollmentURL() const override { return m_strEnrollmentURL; }
  uint32_t GetConnectionFlags() const override { return m_nConnectionFlags; }
  uint32_t GetServices(int32_t connectionType) const override;
  bool SupportsService(int32_t connectionType, uint32_t serviceMask) const override;
  bool IsActive() const override { return m_bActive != 0; }

 private:
  Util::TString m_strBID;
  Util::TString m_strDID;
  Util::TString m_strMID;
  Util::TString m_strCID;
  Util::TString m_strBankName;
  Util::TString m_strHomeURL;
  Util::TString m_strPhone;
  Util::TString m_strEnrollmentURL;
  uint32_t m_nConnectionFlags;
  std::map<int32_t, int32_t> m_mapServices;
  uint8_t m_bActive;
};

// The reader; it keeps nothing between calls.
class FIListFileImpl {
 public:
  // Appends one record per accepted line (the caller owns them). True only when every line
  // read was accepted and as many records were read as the count line says.
  bool ReadFIList(const Util::TString& path, std::vector<IFIRecord*>& records);
};

// The longest line the file may hold, without its line end.
constexpr size_t kFIListMaxLine = 2047;

// Splits at TABs; a run of TABs is one separator, so no field is empty.
std::vector<Util::TString> SplitFIListFields(const char* line);
// One record line as a record, or null when the line is refused.
IFIRecord* ParseFIListLine(const char* line);

class CLXXMLBuilder;
// Writes a builder's text as the file (created or replaced); nothing when it cannot be opened
// (the folder of the dumps is not made: a developer makes it to have them).
bool WriteFIDirectoryDump(const Util::TString& path, const CLXXMLBuilder& builder);

// The debug dump of the records read.
Util::TString GetFIRecordsDumpPath();
void DumpFIRecordsToXML(const Util::TString& path, const std::vector<IFIRecord*>& records);

// A file of the directory folders as the file system names it: backslashes become the
// platform's separators and every name is found ignoring case.
std::string FIDirectoryFilePath(const std::string& folder, const char* relative);

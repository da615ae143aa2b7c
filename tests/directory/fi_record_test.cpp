/*
 * Checks the reading of the bank directory's text format, from a single tab-separated line up to a
 * whole file, and the XML dump of the records. The line tests build their input with Line and hand
 * it to the parser; the file tests write a header, a count and lines to a temporary file and read
 * it back into a Records, which frees what it received. The return value of a read says whether
 * the count was met, while the records read so far stay in the list in either case. Rejected lines
 * are further followed into the log, the tracking events and the parse log.
 */
#include "directory/fi_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"
#include "hostenv/tracking.h"

#include "directory/setup_logs.h"
#include "support/host_fixture.h"

namespace {

// The nine fixed fields of an institution, then what follows the status.
std::string Line(const std::string& tail, const std::string& did = "7",
                 const std::string& status = "ACTIVE") {
  // An empty tail adds no tab, so the line really ends with the status. An empty did leaves two
  // tabs in a row, which is how the tests make an empty field.
  return "100\t" + did + "\t100\t100\tFirst Bank\thttps://fb.example/\t555-0100\t" +
         "https://fb.example/join\t" + status + (tail.empty() ? "" : "\t" + tail);
}

// The reader hands over records made on the heap, and this frees them when the test ends. It must
// not be copied, as both copies would delete the same records.
struct Records {
  std::vector<IFIRecord*> list;
  ~Records() {
    for (IFIRecord* r : list) delete r;
  }
};

class FIListFileTest : public LxTest::HostFixture {
 protected:
  // The file has the same name each time, so a later call replaces the earlier text. Binary mode
  // keeps \r\n and \n as the test wrote them.
  std::string Write(const std::string& text) {
    std::string path = dir_.File("fidir.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  bool Read(const std::string& text, Records& records) {
    return FIListFileImpl().ReadFIList(Util::TString(Write(text).c_str()), records.list);
  }
};

TEST(FIListLineTest, RecordLinesFollowTheFieldRules) {
  struct Case {
    const char* what;
    std::string line;
    bool accepted;
    uint32_t flags;
    uint32_t directServices;
    uint32_t webServices;
  };
  // In the flags, direct is 1, web connect 2 and auto web connect 8. In the services, banking is
  // 1, payment 2 and credit 4, so "banking payment" gives 3, and all seven keywords give 127. A
  // second field of the same type is ignored: its credit would have made 7. Runs of tabs count as
  // one, so an empty field moves the next one into the status place and the line is refused. After
  // four connection fields any fifth will do, but there must be one.
  const Case kCases[] = {
      {"status in lower case", Line("NA", "7", "active"), false, 0, 0, 0},
      {"end mark in lower case", Line("&DIRECT BANKING\tna"), true, 1, 1, 0},
      {"NOT_LXP ends the list", Line("&WEB-CONNECT CREDIT\tnot_lxp"), true, 2, 0, 4},
      {"an empty field shifts the status", Line("NA", ""), false, 0, 0, 0},
      {"nothing after the status", Line(""), false, 0, 0, 0},
      {"only an end mark", Line("NA"), true, 0, 0, 0},
      {"four connections and any fifth field", Line("&DIRECT\tx\ty\tz\tanything"), true, 1, 0, 0},
      {"four connections and nothing after", Line("&DIRECT\tx\ty\tz"), false, 0, 0, 0},
      {"no end mark", Line("&DIRECT BANKING"), false, 0, 0, 0},
      {"a second field of a type adds nothing", Line("&direct banking payment\t&DIRECT CREDIT\tNA"),
       true, 1, 3, 0},
      {"auto web connect is not web connect", Line("&AUTO-WEB-CONNECT BANKING\tNA"), true, 8, 0, 0},
      {"the services of all keywords",
       Line("&DIRECT BANKING PAYMENT CREDIT ACCOUNTINFO "
            "INVESTMENT 401K IMAGE\tNA"),
       true, 1, 127, 0},
      {"both types", Line("&WEB-CONNECT BANKING\t&DIRECT PAYMENT\tNA"), true, 3, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<IFIRecord> record(ParseFIListLine(c.line.c_str()));
    ASSERT_EQ(record != nullptr, c.accepted);
    // A refused line gives null, so there is nothing further to compare.
    if (!record) continue;
    EXPECT_EQ(record->GetConnectionFlags(), c.flags);
    EXPECT_EQ(record->GetServices(kFIConnectionType_Direct), c.directServices);
    EXPECT_EQ(record->GetServices(kFIConnectionType_WebConnect), c.webServices);
    EXPECT_TRUE(record->IsActive());
    EXPECT_STREQ(record->GetBankName().c_str(), "First Bank");
  }
}

TEST(FIListLineTest, DidMustBeDigitsAndServicesAreKeptPerType) {
  std::unique_ptr<IFIRecord> letters(ParseFIListLine(Line("NA", "12a").c_str()));
  ASSERT_TRUE(letters);
  // A DID with a letter in it does not cost the record; it is only emptied. "0" consists of digits
  // and stays.
  EXPECT_STREQ(letters->GetDID().c_str(), "");
  std::unique_ptr<IFIRecord> zero(ParseFIListLine(Line("NA", "0").c_str()));
  ASSERT_TRUE(zero);
  EXPECT_STREQ(zero->GetDID().c_str(), "0");
  std::unique_ptr<IFIRecord> direct(ParseFIListLine(Line("&DIRECT CREDIT\tNA").c_str()));
  ASSERT_TRUE(direct);
  // Credit was given for direct only, so asking for it under web connect says no: services are not
  // pooled across types.
  EXPECT_FALSE(direct->SupportsService(kFIConnectionType_WebConnect, kFIServiceType_Credit));
  EXPECT_TRUE(direct->SupportsService(kFIConnectionType_Direct, kFIServiceType_Credit));
  // A field without a connection keyword keeps its services under type 0.
  std::unique_ptr<IFIRecord> none(ParseFIListLine(Line("BANKING\tNA").c_str()));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetConnectionFlags(), 0u);
  EXPECT_EQ(none->GetServices(0), 1u);
}

TEST_F(FIListFileTest, TheCountLineDecidesTheResult) {
  std::string good = Line("&DIRECT BANKING\tNA") + "\n";
  Records three;
  // The header need only begin with FILIST, in either case, and lines may end in \r\n or \n.
  EXPECT_TRUE(Read("FILIST x\r\n3\r\n" + good + good + good, three));
  EXPECT_EQ(three.list.size(), 3u);
  Records short_count;
  // The count promises 4 and the file has 3, so the read fails, but the three good records are
  // still handed over.
  EXPECT_FALSE(Read("filist\n4\n" + good + good + good, short_count));
  EXPECT_EQ(short_count.list.size(), 3u);
  Records extra;  // lines past the count are not read
  EXPECT_TRUE(Read("FILIST\n1\n" + good + "garbage\n", extra));
  EXPECT_EQ(extra.list.size(), 1u);
  // 70000 modulo 65536.
  std::string many = "FILIST\n70000\n";
  // The count is kept in 16 bits: 70000 - 65536 = 4464, so this many lines satisfy it.
  for (int i = 0; i < 4464; ++i) many += good;
  Records modulo;
  EXPECT_TRUE(Read(many, modulo));
  EXPECT_EQ(modulo.list.size(), 4464u);
}

TEST_F(FIListFileTest, BadHeadersAndLinesAreRefused) {
  std::string good = Line("&DIRECT BANKING\tNA") + "\n";
  Records noHeader;
  EXPECT_FALSE(Read("DIRECTORY\n1\n" + good, noHeader));
  Records badCount;
  EXPECT_FALSE(Read("FILIST\n1x\n" + good, badCount));
  // The log holds the text of the check that failed, which shows that the count was the reason and
  // not the line after it.
  EXPECT_TRUE(Host::LogContains("Util::String(buffer).IsNumeric()"));
  EXPECT_FALSE(
      FIListFileImpl().ReadFIList(Util::TString(dir_.File("none.txt").c_str()), badCount.list));
  // A line longer than 2047 characters stops the reading: the count is not met.
  std::string longLine = Line("&DIRECT BANKING\tNA\t" + std::string(2100, 'x')) + "\n";
  Records tooLong;
  // The long line ends the reading and is not skipped: the good line after it is never reached, so
  // one record is left of three.
  EXPECT_FALSE(Read("FILIST\n3\n" + good + longLine + good, tooLong));
  EXPECT_EQ(tooLong.list.size(), 1u);
  // None of the refusals so far speaks to the user; they show only in the result.
  EXPECT_TRUE(user_.Shown().empty());
  Records empty;
  // An empty count line counts as zero, unlike "1x". The read succeeds with no records, and this
  // time the user is told.
  EXPECT_TRUE(Read("FILIST\n\n", empty));
  EXPECT_TRUE(empty.list.empty());
  EXPECT_TRUE(user_.WasShown("No FIs found in FIDIR file."));
}

TEST_F(FIListFileTest, ARejectedLineIsLoggedTrackedAndWrittenToTheParseLog) {
  // Both switches are off unless set, so they are written before the read that is meant to log and
  // track.
  _UtilWritePrivateProfileString("Online", "OLBSetupLogging", "1", GetLXDataIniFileName());
  _UtilWritePrivateProfileString("Tracking", "Enabled", "1", GetLXDataIniFileName());
  SetupLogs::Get().InsertSetupPaths();
  // Events left from the setup are taken out first, so the single event counted below must come
  // from this read.
  Host::TakeTrackedEvents();
  // The ninth field is INACTIVE, so the line is refused for its status although the other fields
  // are filled.
  std::string bad = "200\t1\t200\t200\tSecond Bank\thttps://s.example/\t555\tNA\tINACTIVE\tNA";
  Records records;
  EXPECT_FALSE(Read("FILIST\n2\n" + Line("&DIRECT\tNA") + "\n" + bad + "\n", records));
  EXPECT_EQ(records.list.size(), 1u);
  const char* expected = "OLB::ReadFIListError(): error at [BID = 200, FIName = 200].";
  EXPECT_TRUE(Host::LogContains(expected));
  auto events = Host::TakeTrackedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, 197);
  EXPECT_EQ(events[0].text, expected);
  std::ifstream log(SetupLogs::Get().PathOf(kFIDirParsingLog));
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Line #4 - " + bad + "\n");
}

TEST_F(FIListFileTest, TheRecordDumpListsEachRecordWithItsConnections) {
  Records records;
  // The keywords of the file are turned into the dump's own names: &WEB-CONNECT becomes WebConnect
  // and CREDIT becomes Credit.
  ASSERT_TRUE(Read("FILIST\n1\n" + Line("&DIRECT BANKING PAYMENT\t&WEB-CONNECT CREDIT\tNA") + "\n",
                   records));
  std::string path = dir_.File("dump.xml");
  DumpFIRecordsToXML(Util::TString(path.c_str()), records.list);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only pieces of the text are looked for, so spacing and line breaks between the elements are
  // left open.
  EXPECT_NE(text.find("<?xml version='1.0' encoding='utf-8'?>"), std::string::npos);
  EXPECT_NE(text.find("<Institution BID=\"100\" DID=\"7\" MID=\"100\" CID=\"100\" "
                      "BankName=\"First Bank\">"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<Connection Type=\"Direct\">"), std::string::npos);
  EXPECT_NE(text.find("<Service>Payment</Service>"), std::string::npos);
  EXPECT_NE(text.find("<Connection Type=\"WebConnect\">"), std::string::npos);
  EXPECT_NE(text.find("<Service>Credit</Service>"), std::string::npos);
}

}  // namespace

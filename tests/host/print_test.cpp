// The print service: a job's data items placed behind their descriptors become a PDF in the
// print folder, rows follow the fields, and an item block that does not hold together prints
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/uicmd.h"
#include "hostenv/folders.h"
#include "hostenv/printing.h"

#include "support/host_fixture.h"
#include "support/pdf_text.h"

namespace {

// A job whose fields are given as (field, text) and placed as the print classes place them;
// damage then spoils the block.
class TestJob : public PrintGeneric {
 public:
  TestJob(int32_t form, std::vector<std::pair<uint16_t, std::string>> fields,
          std::vector<std::string> rows = {})
      : PrintGeneric(form, 11, 17, 99, 1, 0, 3000, 0, 1, 1, 102, nullptr),
        m_fields(std::move(fields)),
        m_rows(std::move(rows)) {}

  short BuildPrintData() override {
    std::vector<PrintItemDescriptor> descriptors;
    std::vector<uint8_t> data;
    for (const auto& [field, text] : m_fields)
      AddDataToPrint(descriptors, data, text.c_str(), static_cast<uint16_t>(text.size() + 1), field,
                     kPrintText);
    size_t area = descriptors.size() * kPrintDescriptorSize;
    if (area + data.size() > GetItemBlockSize() &&
        !ResizeItemBlock(static_cast<uint32_t>(area + data.size())))
      return 0;
    for (size_t i = 0; i < descriptors.size(); ++i) {
      uint16_t offset = static_cast<uint16_t>(descriptors[i].offset + area);
      std::memcpy(GetItemBlock() + i * 4, &descriptors[i].field, 2);
      std::memcpy(GetItemBlock() + i * 4 + 2, &offset, 2);
    }
    if (!data.empty()) std::memcpy(GetItemBlock() + area, data.data(), data.size());
    if (damage) damage(*this);
    return static_cast<short>(descriptors.size() + extraCount);
  }
  short PrintTableData() override {
    for (const std::string& row : m_rows) PrintRow(177, row.c_str());
    return 1;
  }

  void (*damage)(TestJob&) = nullptr;
  short extraCount = 0;

 private:
  std::vector<std::pair<uint16_t, std::string>> m_fields;
  std::vector<std::string> m_rows;
};

class PrintTest : public LxTest::HostFixture {};

TEST_F(PrintTest, FieldsOfAnUnknownFormAndTheRowsPrintInOrder) {
  TestJob job(4711, {{10, "Caf\xe9 report"}, {11, "second line"}}, {"row one", "row two"});
  ASSERT_EQ(job.PrintForm(nullptr, 0), 1);
  std::vector<std::string> printed = Host::TakePrintedFiles();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], job.GetOutputPath());
  EXPECT_EQ(printed[0].rfind(Host::SettingsDir() + "/Prints/report-", 0), 0u) << printed[0];
  std::string text = LxTest::PdfText(printed[0]);
  size_t first = text.find("Café report");  // the host's text comes out as UTF-8
  size_t rows = text.find("row one");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(rows, std::string::npos) << text;
  EXPECT_LT(first, text.find("second line"));
  EXPECT_LT(text.find("second line"), rows);

  // A second print of the same second gets a name of its own.
  ASSERT_EQ(job.PrintForm(nullptr, 0), 1);
  EXPECT_NE(job.GetOutputPath(), printed[0]);
  EXPECT_EQ(Host::TakePrintedFiles(), std::vector<std::string>{job.GetOutputPath()});
}

TEST_F(PrintTest, AnItemBlockThatDoesNotHoldTogetherPrintsNothing) {
  struct Case {
    const char* name;
    void (*damage)(TestJob&);
    short extra;
  };
  const Case kCases[] = {
      {"more fields than descriptors", nullptr, 300},
      {"an offset into the descriptors", [](TestJob& job) { job.GetItemBlock()[2] = 0; }, 0},
      {"a length past the block",
       [](TestJob& job) {
         uint8_t* item = job.GetItemBlock() + job.GetItemBlock()[2];
         item[2] = 0xFF;
         item[3] = 0xFF;
       },
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestJob job(4711, {{10, "text"}});
    job.damage = c.damage;
    job.extraCount = c.extra;
    EXPECT_EQ(job.PrintForm(nullptr, 0), 0);
    EXPECT_TRUE(Host::TakePrintedFiles().empty());
  }
  TestJob empty(4711, {});
  EXPECT_EQ(empty.PrintForm(nullptr, 0), 0);
}

TEST_F(PrintTest, DataItemsStayWithinWhatTheirOffsetsReach) {
  std::vector<PrintItemDescriptor> descriptors;
  std::vector<uint8_t> data;
  std::string big(40000, 'x');
  EXPECT_EQ(AddDataToPrint(descriptors, data, big.data(), 40000, 1, kPrintText), 1);
  EXPECT_EQ(AddDataToPrint(descriptors, data, big.data(), 40000, 2, kPrintText), 0);
  EXPECT_EQ(descriptors.size(), 1u);
  EXPECT_EQ(AddDataToPrint(descriptors, data, nullptr, 5, 3, kPrintText), 0);
}

}  // namespace

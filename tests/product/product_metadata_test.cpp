// The product metadata reader: a protected file made by the tooling is found, unprotected and
// parsed; every breach of the format fails the whole load; flavour names are checked against
// its groups; the common-files folder is found through the registry.
#include "crypto/product/product_metadata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/winreg.h"
#include "hostenv/folders.h"

#include "product_test_support.h"
#include "support/host_fixture.h"

namespace {

using product_test::MetadataText;

class ProductMetadataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host::SetSettingsDir(dir_.File("settings"));
    std::filesystem::create_directories(dir_.File("settings"));
    product_test::WriteKeyFile(dir_.File("settings"));
    file_ = dir_.File("lxm3t2.dat");
  }
  void TearDown() override { GetProductMetadata(dir_.File("none").c_str(), true, true); }

  // Loads the text, protected as the product's tooling protects it.
  bool LoadText(const std::string& text) {
    product_test::WriteMetadata(file_, text);
    return GetProductMetadata(file_.c_str(), true, true).IsLoaded();
  }

  LxTest::TempDir dir_;
  std::string file_;
};

TEST_F(ProductMetadataTest, TheFileIsReadAndParsed) {
  ASSERT_TRUE(LoadText(MetadataText().Text()));
  const LXProductMetadata& m = GetProductMetadata(nullptr, false, false);
  EXPECT_EQ(m.FormatVersion(), 1);
  EXPECT_EQ(m.Version(), "2025");
  ASSERT_EQ(m.Groups().records.size(), 2u);
  const LXMetaGroup* pro = m.FindGroup(100);
  ASSERT_NE(pro, nullptr);
  EXPECT_EQ(pro->name, "PRO");
  // The group's products, newest first.
  ASSERT_NE(pro->products, nullptr);
  EXPECT_EQ(pro->products->productId, 3u);
  EXPECT_EQ(pro->products->next->productId, 1u);
  EXPECT_EQ(pro->products->next->next, nullptr);
  EXPECT_EQ(pro->products->group, pro);
  EXPECT_EQ(m.FindGroup(102), nullptr);
  EXPECT_EQ(m.FindGroup(99), nullptr);
  ASSERT_EQ(m.Products().records.size(), 3u);
  const LXMetaItem& payroll = *m.Products().records[2];
  EXPECT_EQ(payroll.id, 3);
  EXPECT_EQ(payroll.name, "LXPAY");
  EXPECT_EQ(payroll.caption, "Payroll Add-On");
  EXPECT_EQ(payroll.version, 12);
  EXPECT_EQ(payroll.licenses, 1);
  EXPECT_TRUE(payroll.addOn);
  EXPECT_EQ(payroll.editionClass, "Professional");
  EXPECT_EQ(m.Products().records[1]->editionClass, "Premier");
  EXPECT_EQ(m.Attributes().records.size(), 2u);
  EXPECT_EQ(m.Channels().records[0]->name, "RTL");
  EXPECT_EQ(m.Countries().records[1]->caption, "Canada");
  uint32_t count = 0;
  const auto& names = m.GetGroupNames(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(names[0], "PRO");
  EXPECT_STREQ(names[1], "PREM");
}

TEST_F(ProductMetadataTest, EveryBreachFailsTheLoad) {
  struct Case {
    const char* what;
    const char* section;
    const char* body;
  };
  const Case kCases[] = {
      {"another format version", "Format Info", "FormatVersion=2|"},
      {"no format version", "Format Info", "Maker=x|"},
      {"a group id out of sequence", "Group List", "100=a|102=b|"},
      {"a group name of 30 characters", "Group List",
       "100=PRO|101=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123|"},
      {"product keys that differ", "Product Caption", "1=Lorvanix Pro|3=Lorvanix Premier|4=x|"},
      {"product ids out of sequence", "Product Name", "2=LXPRO|3=LXPREM|4=LXPAY|"},
      {"a product of a missing group", "Product Group", "1=100|2=105|3=100|"},
      {"a product name of 20 characters", "Product Name", "1=ABCDEFGHIJKLMNOPQRST|2=B|3=C|"},
      {"a version text of 6 characters", "Meta Data", "Group=2|Version=123456|"},
      {"no meta data", "Meta Data", ""},
      {"an entry without its bar", "Channel Name", "0=RTL"},
      {"an entry without its equals sign", "Country Name", "0=US|1CA|"},
      {"item ids from 1", "Attribute Name", "1=MU|2=INV|"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(LoadText(MetadataText().Set(c.section, c.body).Text()));
    // Nothing of it stays.
    EXPECT_EQ(GetProductMetadata(nullptr, false, false).Groups().records.size(), 0u);
  }
  // A missing marker, or markers out of order.
  std::string text = MetadataText().Text();
  std::string missing = text;
  missing.erase(missing.find("[[Channel Name]]"), 16);
  EXPECT_FALSE(LoadText(missing));
  std::string swapped = text;
  size_t at = swapped.find("[[Country Caption]]");
  swapped.replace(at, 19, "[[Country Xaption]]");
  EXPECT_FALSE(LoadText(swapped));
  // 101 groups.
  std::string groups;
  for (int i = 0; i < 101; ++i) groups += std::to_string(100 + i) + "=G" + std::to_string(i) + "|";
  EXPECT_FALSE(LoadText(MetadataText().Set("Group List", groups).Text()));
}

TEST_F(ProductMetadataTest, WhatTheFormatAllows) {
  // A declared group without a record gives an empty name; five characters of version text.
  ASSERT_TRUE(LoadText(MetadataText().Set("Meta Data", "Group=3|Version=12345|").Text()));
  uint32_t count = 0;
  const auto& names = GetProductMetadata(nullptr, false, false).GetGroupNames(&count);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(names[2], "");
  EXPECT_EQ(GetProductMetadata(nullptr, false, false).Version(), "12345");
  // Empty bodies mean none; entries may stand one a line.
  ASSERT_TRUE(LoadText(MetadataText().Set("Attribute Caption", "").Text()));
  EXPECT_EQ(GetProductMetadata(nullptr, false, false).Attributes().records.size(), 0u);
  std::string lines = MetadataText().Text();
  for (size_t at = 0; (at = lines.find('|', at)) != std::string::npos; at += 2) {
    lines.insert(at + 1, "\n");
  }
  EXPECT_TRUE(LoadText(lines));
}

TEST_F(ProductMetadataTest, DamagedOrUnmatchedFilesAreNotRead) {
  ASSERT_TRUE(LoadText(MetadataText().Text()));
  std::string content;
  {
    std::ifstream in(file_, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string changed = content;
  changed[content.size() / 2] = changed[content.size() / 2] == 'A' ? 'B' : 'A';
  std::ofstream(file_, std::ios::binary) << changed;
  EXPECT_FALSE(GetProductMetadata(file_.c_str(), true, true).IsLoaded());
  std::ofstream(file_, std::ios::binary) << content.substr(0, 100);
  EXPECT_FALSE(GetProductMetadata(file_.c_str(), true, true).IsLoaded());
  // Another key pair's file, and no key file at all.
  ProductKey::KeyPair other;
  std::string error;
  ASSERT_TRUE(ProductKey::Generate(1024, &other, &error));
  product_test::WriteMetadata(file_, MetadataText().Text(), other);
  EXPECT_FALSE(GetProductMetadata(file_.c_str(), true, true).IsLoaded());
  product_test::WriteMetadata(file_, MetadataText().Text());
  EXPECT_TRUE(GetProductMetadata(file_.c_str(), true, true).IsLoaded());
  std::filesystem::remove(dir_.File("settings/product_metadata.key"));
  EXPECT_FALSE(GetProductMetadata(file_.c_str(), true, true).IsLoaded());
  // lxw.ini may name the key file elsewhere.
  product_test::WriteKeyFile(dir_.path());
  std::ofstream(dir_.File("settings/lxw.ini"))
      << "[ProductMetadata]\nKeyFile=" << dir_.File("product_metadata.key") << "\n";
  EXPECT_TRUE(GetProductMetadata(file_.c_str(), true, true).IsLoaded());
}

TEST_F(ProductMetadataTest, TheCommonFilesFolderAndTheGroupCheck) {
  // No metadata anywhere: no name is a group.
  EXPECT_FALSE(ProductGroupCheck().IsKnownGroup("PRO"));
  std::filesystem::create_directories(dir_.File("common"));
  product_test::WriteMetadata(dir_.File("common/lxm3t2.dat"), MetadataText().Text());
  // The folder is found in the 32-bit view when the 64-bit view has no common branch.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brenvo\\LorvanixCommon", 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::string folder = dir_.File("common");
  ASSERT_EQ(RegSetValueExA(key, "CommonFilesPath", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>(folder.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ProductGroupCheck check;
  EXPECT_TRUE(check.IsKnownGroup("PRO"));
  EXPECT_TRUE(check.IsKnownGroup("prem"));
  EXPECT_FALSE(check.IsKnownGroup("ENT"));
  EXPECT_FALSE(check.IsKnownGroup(""));
}

}  // namespace

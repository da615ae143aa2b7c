// The registry parameter tree on the host's registry files: branches, version keys and the
// flavour level with its edition-group gate, values of both kinds, enumeration, deletion, the
// copy of values, and the common-files folder.
#include "crypto/product/registry_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/winreg.h"
#include "hostenv/folders.h"

#include "crypto/product/product_metadata.h"
#include "product_test_support.h"
#include "support/console_run.h"
#include "support/host_fixture.h"

namespace {

class RegistryTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host::SetSettingsDir(dir_.File("settings"));
    uint32_t created = 0;
    product_.reset(new CLXBranchNode);
    ASSERT_EQ(product_->Create(kLXRegBranch_Product, kLXRegAccess_All, &created, nullptr),
              kLXRegOk);
    EXPECT_EQ(created, 1u);
  }
  void TearDown() override { GetProductMetadata(dir_.File("none").c_str(), true, true); }

  std::unique_ptr<CLXVersionNode> Version(uint32_t version, int32_t expected = kLXRegOk) {
    int32_t status = 99;
    std::unique_ptr<CLXVersionNode> node(CreateVersionNode(
        kLXRegBranch_Product, version, kLXRegAccess_All, nullptr, nullptr, &status));
    EXPECT_EQ(status, expected);
    return node;
  }

  LxTest::TempDir dir_;
  std::unique_ptr<CLXBranchNode> product_;
};

TEST_F(RegistryTreeTest, BranchesAndVersionKeys) {
  EXPECT_STREQ(product_->GetKeyPath(), "Software\\Brenvo\\Lorvanix");
  for (uint32_t version : {5u, 41u}) EXPECT_EQ(Version(version, kLXRegBadVersion), nullptr);
  EXPECT_STREQ(Version(9)->GetKeyPath(), "Software\\Brenvo\\Lorvanix\\9.0");
  EXPECT_STREQ(Version(10)->GetKeyPath(), "Software\\Brenvo\\Lorvanix\\10.0");
  Version(12);
  // A branch's next level is a version, by its number or its key name.
  for (const char* name : {"12", "12.0"}) {
    CLXAppParameterNode* child = nullptr;
    ASSERT_EQ(product_->OpenSubNode(name, kLXRegAccess_Read, &child), kLXRegOk);
    std::unique_ptr<CLXAppParameterNode> owned(child);
    EXPECT_STREQ(child->GetKeyPath(), "Software\\Brenvo\\Lorvanix\\12.0");
    EXPECT_EQ(child->GetVersion(), 12u);
  }
  CLXAppParameterNode* none = nullptr;
  EXPECT_EQ(product_->OpenSubNode("", kLXRegAccess_Read, &none), kLXRegBadPath);
  EXPECT_EQ(product_->OpenSubNode("30", kLXRegAccess_Read, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
  // The common branch is a plain node; a branch never opened has no path.
  int32_t status = 0;
  EXPECT_EQ(OpenRegistryBranch(kLXRegBranch_Common, kLXRegAccess_Read, &status), nullptr);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
  CLXAppParameterNode lost;
  EXPECT_EQ(lost.Open(7, kLXRegAccess_Read), kLXRegBadPath);
  // The user branches are kept apart from the machine's.
  CLXBranchNode user;
  uint32_t created = 0;
  ASSERT_EQ(user.Create(kLXRegBranch_UserProduct, kLXRegAccess_All, &created, nullptr), kLXRegOk);
  EXPECT_EQ(user.SetStringValue("Who", "user"), kLXRegOk);
  EXPECT_FALSE(product_->HasValue("Who"));
}

TEST_F(RegistryTreeTest, FlavoursAreEditionGroups) {
  auto eleven = Version(11);
  CLXAppParameterNode* child = nullptr;
  uint32_t created = 0;
  // Below 12.0 the next level is a plain key of any name.
  ASSERT_EQ(eleven->CreateSubNode("Anything", kLXRegAccess_All, &child, &created, nullptr),
            kLXRegOk);
  std::unique_ptr<CLXAppParameterNode> plain(child);
  EXPECT_STREQ(child->GetKeyPath(), "Software\\Brenvo\\Lorvanix\\11.0\\Anything");
  EXPECT_EQ(child->GetVersion(), 11u);

  auto twelve = Version(12);
  EXPECT_EQ(twelve->CreateSubNode("PRO", kLXRegAccess_All, &child, &created, nullptr),
            kLXRegBadFlavor);
  EXPECT_EQ(child, nullptr);
  // With metadata whose groups include PRO, the flavour key is made, ignoring case.
  std::filesystem::create_directories(dir_.File("settings"));
  product_test::WriteKeyFile(dir_.File("settings"));
  product_test::WriteMetadata(dir_.File("lxm3t2.dat"), product_test::MetadataText().Text());
  ASSERT_TRUE(GetProductMetadata(dir_.File("lxm3t2.dat").c_str(), true, true).IsLoaded());
  ASSERT_EQ(twelve->CreateSubNode("pro", kLXRegAccess_All, &child, &created, nullptr), kLXRegOk);
  std::unique_ptr<CLXAppParameterNode> flavour(child);
  EXPECT_STREQ(child->GetKeyPath(), "Software\\Brenvo\\Lorvanix\\12.0\\pro");
  EXPECT_EQ(child->GetFlavorName(), "pro");
  EXPECT_EQ(twelve->CreateSubNode("ENT", kLXRegAccess_All, &child, &created, nullptr),
            kLXRegBadFlavor);
  // Opening needs no check; a plain child of a flavour keeps its version and flavour.
  int32_t status = 0;
  std::unique_ptr<CLXFlavorNode> opened(
      OpenFlavorNode(kLXRegBranch_Product, 12, "PRO", kLXRegAccess_All, &status));
  ASSERT_EQ(status, kLXRegOk);
  ILXDataNode* grandchild = nullptr;
  ASSERT_EQ(opened->CreateChild("Settings", kLXRegAccess_All, &grandchild, &created, nullptr),
            kLXRegOk);
  std::unique_ptr<CLXAppParameterNode> settings(static_cast<CLXAppParameterNode*>(grandchild));
  EXPECT_EQ(settings->GetFlavorName(), "PRO");
  EXPECT_EQ(settings->GetVersion(), 12u);
}

TEST_F(RegistryTreeTest, ValuesOfBothKinds) {
  auto node = Version(40);
  EXPECT_EQ(node->SetStringValue("Path", "/opt/lorvanix"), kLXRegOk);
  EXPECT_EQ(node->SetDwordValue("Count", 7), kLXRegOk);
  const char* text = nullptr;
  ASSERT_EQ(node->GetStringValue("path", &text), kLXRegOk);
  EXPECT_STREQ(text, "/opt/lorvanix");
  uint32_t number = 99;
  EXPECT_EQ(node->GetDwordValue("Path", &number), kLXRegWrongType);
  ASSERT_EQ(node->GetDwordValue("Count", &number), kLXRegOk);
  EXPECT_EQ(number, 7u);
  uint32_t kind = 9;
  ASSERT_EQ(node->GetValue("Path", &text, &number, &kind), kLXRegOk);
  EXPECT_EQ(kind, kLXRegKindText);
  ASSERT_EQ(node->GetValue("Count", &text, &number, &kind), kLXRegOk);
  EXPECT_EQ(kind, kLXRegKindNumber);
  EXPECT_EQ(node->GetStringValue("Missing", &text), kLXRegValueMissing);
  EXPECT_EQ(node->GetDwordValue("", &number), kLXRegNothingDone);
  EXPECT_EQ(node->SetStringValue(std::string(256, 'n').c_str(), "x"), kLXRegNothingDone);
  EXPECT_EQ(node->SetStringValue("x", nullptr), kLXRegNoText);
  EXPECT_TRUE(node->HasValue(""));
  EXPECT_TRUE(node->HasValue("COUNT"));
  EXPECT_FALSE(node->HasValue("Other"));
  EXPECT_EQ(node->DeleteValue("Count"), kLXRegOk);
  EXPECT_EQ(node->DeleteValue("Count"), kLXRegValueMissing);
  // A value larger than the first block grows it once.
  std::string large(5000, 'L');
  ASSERT_EQ(node->SetStringValue("Large", large.c_str()), kLXRegOk);
  ASSERT_EQ(node->GetStringValue("Large", &text), kLXRegOk);
  EXPECT_EQ(std::string(text), large);
  // A closed node does nothing.
  CLXAppParameterNode closed;
  EXPECT_FALSE(closed.HasValue("x"));
  EXPECT_EQ(closed.GetStatus(), kLXRegNotOpen);
  EXPECT_EQ(closed.SetDwordValue("x", 1), kLXRegNotOpen);
  // The values are in the host's registry file, for the next process to read.
  std::string hive = LxTest::Slurp(dir_.File("settings/Registry/HKEY_LOCAL_MACHINE.reg"));
  EXPECT_NE(hive.find("[Software\\Brenvo\\Lorvanix\\40.0]\n\"Path\"=\"/opt/lorvanix\"\n"),
            std::string::npos);
}

TEST_F(RegistryTreeTest, EnumerationDeletionAndCopy) {
  auto node = Version(20);
  char sentinel_text[] = "untouched";
  char* sentinel[] = {sentinel_text};
  char** list = sentinel;
  uint32_t count = 5;
  EXPECT_EQ(node->EnumValueNames(&list, &count), kLXRegOk);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(list, sentinel);
  node->SetStringValue(nullptr, "default");
  ASSERT_EQ(node->EnumValueNames(&list, &count), kLXRegOk);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(list[0], "");
  node->SetStringValue("B", "b");
  node->SetDwordValue("A", 1);
  ASSERT_EQ(node->EnumValueNames(&list, &count), kLXRegOk);
  EXPECT_EQ(std::vector<std::string>(list, list + count), (std::vector<std::string>{"", "B", "A"}));

  uint32_t created = 0;
  ILXDataNode* child = nullptr;
  ASSERT_EQ(node->CreateChild("Sub", kLXRegAccess_All, &child, &created, nullptr), kLXRegOk);
  std::unique_ptr<ILXDataNode> sub(child);
  ASSERT_EQ(node->EnumChildNames(&list, &count), kLXRegOk);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(node->DeleteNode(), kLXRegHasChildren);
  EXPECT_TRUE(node->IsOpen());

  // Copying stops at a value of another type, after the ones before it.
  auto target = Version(21);
  HKEY raw = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brenvo\\Lorvanix\\20.0", 0, KEY_ALL_ACCESS,
                          &raw),
            ERROR_SUCCESS);
  BYTE blob[] = {1, 2};
  RegSetValueExA(raw, "Blob", 0, REG_BINARY, blob, 2);
  RegSetValueExA(raw, "After", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  RegCloseKey(raw);
  EXPECT_EQ(target->CopyValuesFrom(node.get()), kLXRegWrongType);
  const char* text = nullptr;
  EXPECT_EQ(target->GetStringValue("B", &text), kLXRegOk);
  EXPECT_FALSE(target->HasValue("After"));

  ASSERT_EQ(sub->DeleteNode(), kLXRegOk);
  EXPECT_FALSE(static_cast<CLXAppParameterNode*>(sub.get())->IsOpen());
  EXPECT_EQ(static_cast<CLXAppParameterNode*>(sub.get())->GetBranch(), kLXRegBranch_None);
  EXPECT_EQ(node->DeleteNode(), kLXRegOk);
  int32_t status = 0;
  EXPECT_EQ(OpenVersionNode(kLXRegBranch_Product, 20, kLXRegAccess_Read, &status), nullptr);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTreeTest, TheCommonFilesFolder) {
  char buffer[320] = "stale";
  EXPECT_FALSE(GetCommonFilesPath(buffer));
  EXPECT_STREQ(buffer, "");
  CLXAppParameterNode common;
  uint32_t created = 0;
  ASSERT_EQ(common.Create(kLXRegBranch_Common, kLXRegAccess_All, &created, nullptr), kLXRegOk);
  EXPECT_FALSE(GetCommonFilesPath(buffer));
  common.SetStringValue("CommonFilesPath", "/opt/lorvanix/common");
  EXPECT_TRUE(GetCommonFilesPath(buffer));
  EXPECT_STREQ(buffer, "/opt/lorvanix/common");
  common.SetStringValue("CommonFilesPath", std::string(320, 'x').c_str());
  EXPECT_FALSE(GetCommonFilesPath(buffer));
  char name[16];
  EXPECT_TRUE(GetLauncherDataFileName(name));
  EXPECT_STREQ(name, "lxolauncher.dat");
  EXPECT_FALSE(GetLauncherDataFileName(nullptr));
}

}  // namespace

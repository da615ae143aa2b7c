// The console's content engine and product information as a user runs them: a key pair made
// with the tooling, the sample metadata protected and read, flavour names checked, files
// protected and unprotected, and damaged content refused with its status and no output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/console_run.h"
#include "support/host_fixture.h"

namespace {

using LxTest::Quote;
using LxTest::RunLorvanix;
using LxTest::Slurp;

const std::string kSample =
    std::string(LX_SOURCE_DIR) + "/app/lorvanix/samples/product-metadata.txt";

class ContentCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("settings"));
    ASSERT_EQ(Tool("keygen " + Quote(dir_.File("settings")) + " --bits 1024"), 0);
    ASSERT_EQ(Tool("protect " + Quote(kSample) + " " + Quote(dir_.File("lxm3t2.dat")) +
                   " --private-key " + Quote(dir_.File("settings/product_metadata_private.key"))),
              0);
  }
  static int Tool(const std::string& args) {
    std::string command = std::string(LX_BIN_DIR) + "/lxproductkey " + args + " >/dev/null";
    return WEXITSTATUS(std::system(command.c_str()));
  }
  LxTest::RunResult Run(std::initializer_list<std::string> args) { return RunLorvanix(dir_, args); }
  LxTest::TempDir dir_;
};

TEST_F(ContentCommandsTest, ProductInfoListsGroupsAndChecksFlavours) {
  LxTest::RunResult info = Run({"product-info", "--file", dir_.File("lxm3t2.dat")});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("100  PRO"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Flavours (the registry's flavour keys): PRO, PREM, ACCT"),
            std::string::npos);
  EXPECT_NE(info.out.find("4  LXPAY"), std::string::npos);
  EXPECT_EQ(Run({"product-info", "--file", dir_.File("lxm3t2.dat"), "--check", "acct"}).status, 0);
  LxTest::RunResult unknown =
      Run({"product-info", "--file", dir_.File("lxm3t2.dat"), "--check", "ENT"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.out.find("ENT is not an edition group"), std::string::npos);
  // Without --file: the common-files folder the registry names.
  std::filesystem::create_directories(dir_.File("settings/Registry"));
  std::ofstream(dir_.File("settings/Registry/HKEY_LOCAL_MACHINE.reg"))
      << "Lorvanix Registry 1\n[Software\\Brenvo\\LorvanixCommon]\n\"CommonFilesPath\"=\""
      << dir_.path() << "\"\n";
  EXPECT_EQ(Run({"product-info", "--check", "PRO"}).status, 0);
  // A damaged file is not read, and says where it was looked for.
  std::string content = Slurp(dir_.File("lxm3t2.dat"));
  content[300] = content[300] == 'A' ? 'B' : 'A';
  std::ofstream(dir_.File("damaged.dat")) << content;
  LxTest::RunResult damaged = Run({"product-info", "--file", dir_.File("damaged.dat")});
  EXPECT_EQ(damaged.status, 2);
  EXPECT_NE(damaged.err.find("No product metadata could be read"), std::string::npos);
}

TEST_F(ContentCommandsTest, ProtectAndUnprotectFiles) {
  std::ofstream(dir_.File("plain.txt")) << "Payroll export, March";
  std::ofstream(dir_.File("aes.key")) << "0123456789abcdef0123456789abcdef";
  const std::string iv = "000102030405060708090a0b0c0d0e0f";
  for (const char* provider : {"toolkit", "toolkit256", "cbc", "gcm"}) {
    SCOPED_TRACE(provider);
    LxTest::RunResult made =
        Run({"protect", "--tag", "0xCABEEF21", "--provider", provider, "--iv", iv, "--key-file",
             dir_.File("aes.key"), dir_.File("plain.txt"), dir_.File("protected.txt")});
    ASSERT_EQ(made.status, 0) << made.err;
    LxTest::RunResult back =
        Run({"unprotect", "--tag", "1", "--provider", provider, "--iv", iv, "--key-file",
             dir_.File("aes.key"), dir_.File("protected.txt"), dir_.File("back.txt")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Slurp(dir_.File("back.txt")), "Payroll export, March");

    std::string content = Slurp(dir_.File("protected.txt"));
    content[content.size() / 2] = content[content.size() / 2] == 'A' ? 'B' : 'A';
    std::ofstream(dir_.File("damaged.txt")) << content;
    std::filesystem::remove(dir_.File("out.txt"));
    LxTest::RunResult refused =
        Run({"unprotect", "--tag", "0xCABEEF21", "--provider", provider, "--iv", iv, "--key-file",
             dir_.File("aes.key"), dir_.File("damaged.txt"), dir_.File("out.txt")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("status -70"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.txt.tmp")));
  }
  // The product metadata format: made with the private key, read with the product key file.
  ASSERT_EQ(
      Run({"protect", "--tag", "0xCACAFE80", "--rsa-key",
           dir_.File("settings/product_metadata_private.key"), kSample, dir_.File("made.dat")})
          .status,
      0);
  for (const char* file : {"made.dat", "lxm3t2.dat"}) {
    SCOPED_TRACE(file);
    LxTest::RunResult read =
        Run({"unprotect", "--tag", "0xCACAFE80", "--product-key",
             dir_.File("settings/product_metadata.key"), dir_.File(file), dir_.File("read.txt")});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(Slurp(dir_.File("read.txt")), Slurp(kSample));
  }
  // Without the key material the content could never be read again: nothing is made.
  LxTest::RunResult keyless =
      Run({"protect", "--tag", "0xCABEEF20", dir_.File("plain.txt"), dir_.File("never.txt")});
  EXPECT_EQ(keyless.status, 2);
  EXPECT_NE(keyless.err.find("-7005"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("never.txt")));
}

}  // namespace

// The Enable Accounts page data's personal values: a save keeps them enciphered in their own
// record and the page data blank, a restore gives them back; the conversion moves the values
// an older release left in the page data (in any of its layouts) and runs once; a key change
// enciphers them again under the new key.
#include "setup/interview/page_secrets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/intvlib.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "hostenv/company_doors.h"
#include "setup/interview/activation_interview.h"
#include "setup/interview/enable_accounts.h"
#include "shell/rekey.h"
#include "support/module_fixture.h"

namespace {

// Ties an offset in the page data block to the text Block() writes there, so that writing,
// blanking and restoring are all checked against the same table.
struct Value {
  int offset;
  const char* text;
};
// None of these texts is contained in another, so a hit in the records points to one field.
// kActNewName is left out because it has to stay readable in the page data.
const Value kValues[] = {{kActInfoRouting, "026009593"},
                         {kActInfoNumber, "5550001111"},
                         {kActBankRouting, "011000015"},
                         {kActCustomerId, "PRIVCUST77"}};

class PageSecretsTest : public LxTest::ModuleFixture {
 protected:
  // Copies each text without its terminator and relies on the zero fill to end it, so a text must
  // be shorter than its field. A name is set beside the personal values to show that the blanking
  // leaves other fields alone.
  static std::vector<unsigned char> Block() {
    std::vector<unsigned char> block(kActivateDataSize, 0);
    std::memcpy(block.data() + kActNewName, "Checking", 8);
    for (const Value& v : kValues) std::memcpy(block.data() + v.offset, v.text, strlen(v.text));
    return block;
  }
  // Reads up to the first zero byte, so a blanked field gives an empty string.
  static std::string Field(const std::vector<unsigned char>& block, int offset) {
    return reinterpret_cast<const char*>(block.data() + offset);
  }
  // The page data as stored, read through the layout of its version.
  static std::vector<unsigned char> Stored(const IvDictEntry* dict, short* version = nullptr) {
    std::vector<unsigned char> block(kActivateDataSize, 0);
    short v = 0;
    // EXPECT is needed here because the ASSERT macros return without a value, which a function
    // with a result cannot do. After a failed read the caller gets the block as far as it was
    // filled.
    EXPECT_EQ(ReadIVSubsectData(kSubsectEnableAccounts, dict, kActivateDictCount, block.data(),
                                kActivateDataSize, &v),
              kDBFound);
    if (version) *version = v;
    return block;
  }
  // The newline after each row keeps a search from matching across two neighbouring rows.
  static std::string Records() {
    std::string all;
    for (const std::string& row : Host::CompanyTableRows("records")) all += row + "\n";
    return all;
  }
  // Whether the company file's records hold the text as text or as the bytes of a blob.
  static bool InTheClear(const std::string& text) {
    // Builds the uppercase hex form of the text, two digits per byte: "PRIV" becomes "50524956".
    // Searching for the plain form alone would miss a value that sits inside a blob printed as
    // hex.
    std::string hex;
    for (unsigned char c : text) {
      char two[3];
      std::snprintf(two, sizeof two, "%02X", c);
      hex += two;
    }
    std::string records = Records();
    return records.find(text) != std::string::npos || records.find(hex) != std::string::npos;
  }
  static void ExpectNoValueInTheClear() {
    for (const Value& v : kValues) EXPECT_FALSE(InTheClear(v.text)) << v.text;
  }
  // Checks first that the stored fields are blank, so the values seen after LoadPageSecrets can
  // come from nowhere but the separate record. The ASSERT leaves this helper, not the test that
  // called it.
  static void ExpectRestored() {
    std::vector<unsigned char> block = Stored(kActivateDict);
    for (const Value& v : kValues) EXPECT_EQ(Field(block, v.offset), "") << v.text;
    EXPECT_EQ(Field(block, kActNewName), "Checking") << "the rest stays as it was";
    ASSERT_TRUE(LoadPageSecrets(kSubsectEnableAccounts, block.data()));
    for (const Value& v : kValues) EXPECT_EQ(Field(block, v.offset), v.text);
  }
};

}  // namespace

TEST_F(PageSecretsTest, ASaveKeepsTheValuesEncipheredAndTheBlockAsItWas) {
  std::vector<unsigned char> block = Block();
  {
    CompanyWriteScope write;
    ASSERT_TRUE(write.Began());
    // From here the values are gone from the block itself, so the write below stores blanks
    // without needing a copy.
    PageSecretsOut out(block.data());
    EXPECT_TRUE(out.Any());
    for (const Value& v : kValues) EXPECT_EQ(Field(block, v.offset), "") << "blank while saved";
    ASSERT_TRUE(WriteIVSubsectData(kSubsectEnableAccounts, kIvCurrentVersion, kActivateDict,
                                   kActivateDictCount, block.data(), kActivateDataSize));
    // Stored before the commit and in the same write scope as the page data, so the blanked page
    // and its enciphered values reach the company file together.
    ASSERT_TRUE(out.Store(kSubsectEnableAccounts, VaultCipher()));
    ASSERT_TRUE(write.Commit());
  }
  for (const Value& v : kValues) EXPECT_EQ(Field(block, v.offset), v.text) << "given back";
  ExpectNoValueInTheClear();
  ExpectRestored();
}

TEST_F(PageSecretsTest, TheConversionMovesClearValuesOfEveryLayoutOnce) {
  struct Case {
    const char* name;
    short version;
    const IvDictEntry* dict;
  };
  const Case kCases[] = {{"the current layout", kIvCurrentVersion, kActivateDict},
                         {"the middle layout", 600, kActivateDictMiddle},
                         {"the oldest layout", 500, kActivateDictOldest}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> block = Block();
    // Writes the block directly, without PageSecretsOut, which is what leaves the values readable
    // in the page data.
    ASSERT_TRUE(WriteIVSubsectData(kSubsectEnableAccounts, c.version, c.dict, kActivateDictCount,
                                   block.data(), kActivateDataSize));
    // Also proves that InTheClear can find a value, without which the check after the conversion
    // could pass for the wrong reason.
    EXPECT_TRUE(InTheClear("PRIVCUST77")) << "as an older release kept it";
    EXPECT_EQ(SealStoredPageSecrets(), 1);
    ExpectNoValueInTheClear();
    short version = 0;
    Stored(c.dict, &version);
    EXPECT_EQ(version, c.version) << "the layout is kept";
    // ExpectRestored reads through kActivateDict, so it fits the case written with that layout.
    if (c.dict == kActivateDict) ExpectRestored();
    // The second run finds blank fields and still returns 1, so the result means success and not
    // that something was moved. Those blanks must not replace the values already kept.
    EXPECT_EQ(SealStoredPageSecrets(), 1);
    std::vector<unsigned char> again(kActivateDataSize, 0);
    ASSERT_TRUE(LoadPageSecrets(kSubsectEnableAccounts, again.data()));
    EXPECT_EQ(Field(again, kActCustomerId), "PRIVCUST77") << "a second run loses nothing";
  }
}

TEST_F(PageSecretsTest, AKeyChangeEnciphersThemUnderTheNewKey) {
  std::vector<unsigned char> block = Block();
  ASSERT_TRUE(WriteIVSubsectData(kSubsectEnableAccounts, kIvCurrentVersion, kActivateDict,
                                 kActivateDictCount, block.data(), kActivateDataSize));
  ASSERT_EQ(SealStoredPageSecrets(), 1);
  std::string before = Records();
  // The callback gets the old key, its length and the new key, and turns the nonzero result of
  // ReEncryptOLBPIIData into true.
  Util::Status changed =
      ChangeDataAccessKey([](unsigned char* oldKey, uint32_t length, unsigned char* newKey) {
        return ReEncryptOLBPIIData(oldKey, length, newKey) != 0;
      });
  ASSERT_TRUE(changed.Succeeded()) << changed.GetText();
  // Different records show that something was rewritten; the restore below shows that the values
  // can still be read after the change.
  EXPECT_NE(Records(), before);
  ExpectNoValueInTheClear();
  ExpectRestored();
}

/*
 * Checks how an XML file of bank settings becomes records that are looked up by number or by text
 * key. Each test writes a document through Load, which returns the collection read from it, then
 * asks that collection for records and compares their getters with the document. The cases cover
 * the order of precedence between a bank's own data, the shared FEATURE_SETTINGS and the built-in
 * defaults, and what comes back for unlisted banks and unreadable files. The fixture keeps the
 * last loaded collection in collection_ and resets it at the end of the test.
 */
#include "directory/fi_blueprint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "hostenv/log_capture.h"

#include "support/host_fixture.h"

namespace {

class BlueprintTest : public LxTest::HostFixture {
 protected:
  // The result can be null, so the tests assert on it before they use it. A second Load in one
  // test overwrites the file of the first.
  IBlueprintInfoCollection* Load(const std::string& text) {
    std::string path = dir_.File("FIBlueprint.xml");
    std::ofstream(path, std::ios::binary) << text;
    // Looked up as the provider names it: the case of the name does not matter.
    return BlueprintInfoCollectionXMLImpl::GetBlueprintInfoCollection(
        Util::TString(dir_.File("fiblueprint.xml").c_str()));
  }
  void TearDown() override {
    // A test that fails before its first Load leaves the pointer null, hence the check. The reset
    // comes before the base class takes down the host environment.
    if (collection_) collection_->ResetCollection();
    HostFixture::TearDown();
  }
  // Lookup expects success for unlisted keys too, since a loaded collection answers those with a
  // default record rather than with false.
  const IBlueprintInfo* Lookup(const char* key) {
    const IBlueprintInfo* info = nullptr;
    EXPECT_TRUE(collection_->GetFIBlueprintInfo(Util::TString(key), &info));
    return info;
  }
  IBlueprintInfoCollection* collection_ = nullptr;
};

// The values are chosen to hit the rules: flags in both cases, an empty element, a number followed
// by words, a custom name given twice, two elements for bank 123 and one element, E, without
// digits.
const char* kDocument = R"(<?xml version="1.0"?>
<EBBIDS>
  <FEATURE_SETTINGS>
    <BILL_PAY_FEE_REQUIRED>y</BILL_PAY_FEE_REQUIRED>
    <BANK_DOWNLOAD_FEE_REQUIRED>N</BANK_DOWNLOAD_FEE_REQUIRED>
    <CLIENT_REQUIRES_SPECIAL_SIGNUP>Y</CLIENT_REQUIRES_SPECIAL_SIGNUP>
  </FEATURE_SETTINGS>
  <E00123>
    <BID_DATA>
      <PIN_INFO><REQUIRE_SIGNUP>N</REQUIRE_SIGNUP><REQUIRE_PRODUCT_SIGNUP></REQUIRE_PRODUCT_SIGNUP>
        <DELIVERY><DAYS>7 days</DAYS></DELIVERY></PIN_INFO>
      <NOMENCLATURE><CUST_ID>Member Number</CUST_ID></NOMENCLATURE>
      <VEMBREL_CONNECTIVITY><ACCOUNT_INFO>y</ACCOUNT_INFO></VEMBREL_CONNECTIVITY>
      <SIGNUP><SUPPORT_URL>https://s.example/</SUPPORT_URL></SIGNUP>
      <CUSTOM_DATA>
        <A><NAME>xpp_enabled</NAME><VALUE>Y</VALUE></A>
        <B><NAME>XPP_URL</NAME><VALUE>https://first.example/</VALUE></B>
        <C><NAME>XPP_URL</NAME><VALUE>https://second.example/</VALUE></C>
        <D><NAME>BANK_DOWNLOAD_FEE_REQUIRED</NAME><VALUE>Y</VALUE></D>
      </CUSTOM_DATA>
    </BID_DATA>
  </E00123>
  <E123><BID_DATA><NOMENCLATURE><CUST_ID>Ignored</CUST_ID></NOMENCLATURE></BID_DATA></E123>
  <E><BID_DATA><PIN_INFO><DELIVERY><DAYS>soon</DAYS></DELIVERY></PIN_INFO></BID_DATA></E>
  <e77/><E12a/><X123/>
</EBBIDS>)";

TEST_F(BlueprintTest, RecordsFollowThePathsAndTheirRules) {
  collection_ = Load(kDocument);
  ASSERT_NE(collection_, nullptr);
  const IBlueprintInfo* info = nullptr;
  // The number 123 finds the element E00123, whose bank ID has five digits. As a text key "123"
  // does not match it, as the next test shows.
  ASSERT_TRUE(collection_->GetFIBlueprintInfo(123, &info));
  EXPECT_STREQ(info->GetBankID().c_str(), "00123");
  EXPECT_FALSE(info->IsSpecialSignupRequired());
  EXPECT_TRUE(info->IsClientLoginDifferentThanWebsite());  // empty counts as missing
  EXPECT_EQ(info->GetPINDeliveryDays(), 7);
  // A listed bank without a delivery method reads "None", while the default record of the next
  // test gives an empty text.
  EXPECT_STREQ(info->GetPINDeliveryMethod().c_str(), "None");
  EXPECT_STREQ(info->GetCustomerIDLabel().c_str(), "Member Number");  // the first E00123 wins
  EXPECT_TRUE(info->IsAccountInfoSupported());
  EXPECT_FALSE(info->IsOnlineFeeRequired());
  // The document spells the name xpp_enabled in lower case, so custom names are matched without
  // regard to case.
  EXPECT_TRUE(info->IsXPPEnabled());
  // XPP_URL stands twice in CUSTOM_DATA and the first entry is the one kept.
  EXPECT_STREQ(info->GetXPPURL().c_str(), "https://first.example/");
  // FEATURE_SETTINGS says N, but the bank's own CUSTOM_DATA says Y, and the bank's entry goes
  // before the shared one.
  EXPECT_TRUE(info->IsBankDataFeeRequired());
  EXPECT_TRUE(info->IsBillPayFeeRequired());                  // FEATURE_SETTINGS, lower-case y
  EXPECT_FALSE(info->IsCustomTagClientLoginSameAsWebsite());  // missing in the settings
  // The element E has no digits and is filed under 00000. Its delivery days are the word "soon",
  // which reads as 0, where "7 days" above read as 7.
  const IBlueprintInfo* bare = Lookup("00000");
  EXPECT_STREQ(bare->GetBankID().c_str(), "00000");
  EXPECT_EQ(bare->GetPINDeliveryDays(), 0);  // no leading digits
}

TEST_F(BlueprintTest, UnlistedKeysGetTheDefaultRecord) {
  collection_ = Load(kDocument);
  ASSERT_NE(collection_, nullptr);
  LxTest::WantTraceLines();                     // the default's line is a trace line
  const IBlueprintInfo* first = Lookup("123");  // the text key is compared exactly
  EXPECT_STREQ(first->GetBankID().c_str(), "");
  EXPECT_STREQ(first->GetCustomerIDLabel().c_str(), "Customer ID");
  EXPECT_STREQ(first->GetPINLabel().c_str(), "PIN");
  EXPECT_STREQ(first->GetPINDeliveryMethod().c_str(), "");
  // -1 marks days that were never given, as distinct from the 0 of a text without leading digits.
  EXPECT_EQ(first->GetPINDeliveryDays(), -1);
  EXPECT_TRUE(first->IsOnlineFeeRequired());
  // The default record takes the shared settings over: N for the bank download fee gives false
  // here and Y for the special signup gives true below. Without settings the fee would be true, as
  // the next test shows.
  EXPECT_FALSE(first->IsBankDataFeeRequired());
  EXPECT_TRUE(first->IsCustomTagSpecialSignupRequired());
  EXPECT_TRUE(Host::LogContains("Returning default Blueprint info for bank ID 123."));
  const IBlueprintInfo* second = Lookup("99999");
  // Two unlisted keys get two separate records, so a caller cannot take the pointer as a sign that
  // a bank is unlisted.
  EXPECT_NE(first, second);
}

TEST_F(BlueprintTest, WithoutSettingsTheFirstChildIsStillNoInstitution) {
  // The first child's place belongs to the settings whatever the element is called, so E00001 is
  // used up there and only E00002 becomes a bank.
  collection_ = Load("<EBBIDS><E00001/><E00002><BID_DATA/></E00002></EBBIDS>");
  ASSERT_NE(collection_, nullptr);
  const IBlueprintInfo* info = nullptr;
  ASSERT_TRUE(collection_->GetFIBlueprintInfo(2, &info));
  EXPECT_STREQ(info->GetBankID().c_str(), "00002");
  EXPECT_TRUE(info->IsBankDataFeeRequired());  // the initial defaults
  EXPECT_FALSE(info->IsCustomTagClientLoginSameAsWebsite());
  ASSERT_TRUE(collection_->GetFIBlueprintInfo(1, &info));
  EXPECT_STREQ(info->GetBankID().c_str(), "");  // E00001 was the first child: a default

  // A comment before FEATURE_SETTINGS makes the settings be skipped.
  collection_ = Load(
      "<EBBIDS><!-- c --><FEATURE_SETTINGS><BANK_DOWNLOAD_FEE_REQUIRED>N</"
      "BANK_DOWNLOAD_FEE_REQUIRED></FEATURE_SETTINGS><E00005/></EBBIDS>");
  ASSERT_TRUE(collection_->GetFIBlueprintInfo(5, &info));
  // Had the settings been read, their N would make this false; true is the initial default.
  EXPECT_TRUE(info->IsBankDataFeeRequired());
}

TEST_F(BlueprintTest, UnreadableFilesGiveNoOrAnEmptyCollection) {
  // A file that does not exist gives a null collection and no message to the user. A file that
  // exists but is broken XML gives an empty collection and a message.
  EXPECT_EQ(BlueprintInfoCollectionXMLImpl::GetBlueprintInfoCollection(
                Util::TString(dir_.File("none.xml").c_str())),
            nullptr);
  EXPECT_TRUE(user_.Shown().empty());
  collection_ = Load("<EBBIDS><E00001>");
  ASSERT_NE(collection_, nullptr);
  const IBlueprintInfo* info = nullptr;
  // An empty collection answers false and leaves the pointer null. It hands out no default record,
  // unlike a loaded collection asked for an unlisted bank.
  EXPECT_FALSE(collection_->GetFIBlueprintInfo(1, &info));
  EXPECT_EQ(info, nullptr);
  EXPECT_TRUE(user_.WasShown("Blueprint file is missing or not readable: "));
  // A document type is not read: no entity of its own reaches a value.
  collection_ = Load(
      "<!DOCTYPE EBBIDS [<!ENTITY x \"expanded\">]><EBBIDS><F/><E00001><BID_DATA>"
      "<NOMENCLATURE><PIN>&x;</PIN></NOMENCLATURE></BID_DATA></E00001></EBBIDS>");
  ASSERT_NE(collection_, nullptr);
  // E00001 stands behind F and so would count as a bank if the document were read. The failed
  // lookup shows that the whole document is refused, not just the entity.
  EXPECT_FALSE(collection_->GetFIBlueprintInfo(1, &info));
}

}  // namespace

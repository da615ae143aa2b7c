/*
 * Checks how the provider turns an institution's record, its blueprint file, the bank cache and
 * the texts of list 129 into the data the setup pages show. The text and service builders are
 * static and are tested on their own; ReadInfoForSelectedFI is run as a whole with a small
 * blueprint written to disk. That run fills the profile before it contacts the branding step, so
 * the profile can be checked even though the call fails. The last test changes one cached bank
 * step by step to see which source answers for it.
 */
#include "setup/engine/setup_data_provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/utilcore/ini.h"

#include "base/module_instance.h"
#include "directory/fi_directory_update.h"
#include "setup/setup_support.h"
#include "support/module_fixture.h"

namespace {

using Data = COLBSetupData;

class SetupProviderTest : public LxTest::ModuleFixture {
 protected:
  // An entry of list 129 as it stands, placeholders and all.
  static Util::TString Raw(short entry) {
    Util::TString text;
    text.LoadStringA(GetOnlineInstance(), 129, entry);
    return text;
  }
  // Gives "(absent)" for a missing key, so a test can tell a key that was never set from one set
  // to an empty text.
  std::string Text(const Data::TextMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? std::string("(absent)") : std::string(found->second.c_str());
  }
};

TEST_F(SetupProviderTest, FeeTextsFollowTheTwoFeeFlags) {
  struct Case {
    bool bank;
    bool billPay;
    std::string first;
    const char* page;
  };
  // The trailing spaces are part of the expected text: the fee mark is appended directly after
  // them, and they stay when there is no fee.
  const std::string head =
      "The services that First Bank offers for Lorvanix include:\n   -Download bank activity"
      "          ";
  const std::string pay = "\n   -Pay vendors online              ";
  const std::string note =
      "\n\n *The First Bank website has information on fees. First Bank also offers free and "
      "discounted services.";
  // The closing note appears when at least one flag is set, and once even when both are. The page
  // text follows the bank flag alone: with a bill pay fee but no bank fee it still says "No fee to
  // download".
  const Case kCases[] = {
      {false, false, head + pay, "* No fee to download"},
      {false, true, head + pay + "Likely fee*" + note, "* No fee to download"},
      {true, false, head + "Likely fee*" + pay + note, "* Financial institution fees may apply"},
      {true, true, head + "Likely fee*" + pay + "Likely fee*" + note,
       "* Financial institution fees may apply"},
  };
  for (const Case& c : kCases) {
    // Names the failing case by its flags: "01" is no bank fee with a bill pay fee.
    SCOPED_TRACE(std::to_string(c.bank) + std::to_string(c.billPay));
    Data::TextMap profile;
    COLBSetupDataProvider::BuildFeeDisplayTexts(profile, "First Bank", c.bank, c.billPay);
    EXPECT_EQ(Text(profile, "First Slide Display Text"), c.first);
    EXPECT_EQ(Text(profile, "Connection Type Page Bank Fee Display Text"), c.page);
  }
}

TEST_F(SetupProviderTest, HtmlPiecesAreTheTextsOfList129Joined) {
  // The login and fee sentences are passed in raw. Entry 26 says the login is the same as the
  // bank's and entry 2 that it is different; entry 28 announces fees and entry 27 says there are
  // none.
  Util::TString login = Raw(2);
  Util::TString fee = Raw(28);
  Data::TextMap html =
      COLBSetupDataProvider::BuildSetupHTML("First Bank", "https://fb.example/help", "800-555-0100",
                                            Raw(26), fee, "https://fb.example/fees");
  EXPECT_EQ(Text(html, "SetupAccountInfoHTML"),
            "<img src=\"res://lxonli32.dll/#5157\" />&nbsp;&nbsp;800-555-0100 to sign up<p>Bank "
            "fees usually apply <a href=\"lxks2://lxw:lxbrowser?url=https%3A%2F%2Ffb.example%2Ffees"
            "&amp;unique=y&amp;center=y&amp;HideURL=n&amp;Modal=y\"> Explain </a>");
  EXPECT_EQ(Text(html, "SetupAccountLoginInfoHTML"),
            "Your Lorvanix login is the same as the login to your First Bank Web site.<p>");
  EXPECT_EQ(Text(html, "SetupAccountSupportURLInfoHTML"),
            "<a href=\"lxks2://lxw:lxbrowser?url=https%3A%2F%2Ffb.example%2Fhelp&amp;unique=y&amp;"
            "center=y&amp;HideURL=n&amp;Modal=y\">First Bank Support </a><p>");
  // A downloaded value changes neither the markup nor the command's arguments.
  Data::TextMap hostile = COLBSetupDataProvider::BuildSetupHTML(
      "A&B <i>", "https://x.example/?a=1&Modal=n\"", "<b>", login, Raw(27), "");
  EXPECT_EQ(Text(hostile, "SetupAccountLoginInfoHTML"),
            "Your Lorvanix login is different from the login to your A&amp;B &lt;i&gt; Web "
            "site.<p>");
  std::string support = Text(hostile, "SetupAccountSupportURLInfoHTML");
  // The value's own "&Modal=n" and closing quote arrive as "%26Modal%3Dn%22". They stay part of
  // the url argument, and neither add a second Modal nor end the attribute.
  EXPECT_NE(support.find("url=https%3A%2F%2Fx.example%2F%3Fa%3D1%26Modal%3Dn%22&amp;unique"),
            std::string::npos)
      << support;
  EXPECT_NE(Text(hostile, "SetupAccountInfoHTML").find("&lt;b&gt; to sign up"), std::string::npos);
  EXPECT_NE(Text(hostile, "SetupAccountInfoHTML").find("No fee for statement download"),
            std::string::npos);
}

TEST_F(SetupProviderTest, TheProfileTakesTheBlueprintWithItsFallbacks) {
  // Opening a stream does not create folders, so the directory has to exist first.
  std::filesystem::create_directories(GetFIListDirectory());
  // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
  // file before the provider reads it.
  std::ofstream(GetFIListDirectory() + "FIBlueprint.xml")
      << "<EBBIDS><FEATURE_SETTINGS/><E00042><BID_DATA>"
         "<PIN_INFO><REQUIRE_SIGNUP>Y</REQUIRE_SIGNUP><REQUIRE_PRODUCT_SIGNUP>N"
         "</REQUIRE_PRODUCT_SIGNUP><DELIVERY><DAYS>5</DAYS></DELIVERY></PIN_INFO>"
         "<NOMENCLATURE><CUST_ID>Member</CUST_ID></NOMENCLATURE>"
         "<SIGNUP><PHONE_NUMBER>555-0142</PHONE_NUMBER></SIGNUP>"
         "<CUSTOM_DATA><A><NAME>BANK_DOWNLOAD_FEE_REQUIRED</NAME><VALUE>Y</VALUE></A></CUSTOM_DATA>"
         "</BID_DATA></E00042></EBBIDS>";
  std::unique_ptr<IFIRecord> record(LxTest::FIRecord("42", "1", "42", "42", "Short Bank", 1));
  Data data;
  data.m_strFIName = "Short Bank";
  COLBSetupDataProvider provider;
  // The engine does not know BID 42: the branding fails after the profile was built.
  EXPECT_EQ(provider.ReadInfoForSelectedFI(record.get(), &data), kOLBSetupErrorBrandingServers);
  // The provider remembers the code it returned until it is reset.
  EXPECT_EQ(provider.GetStatus(), kOLBSetupErrorBrandingServers);
  const Data::TextMap& profile = data.GetFIProfile();
  EXPECT_EQ(Text(profile, "Bank ID"), "42");
  EXPECT_EQ(Text(profile, "Customer ID Label"), "Member");  // "42" found as 00042
  // The blueprint above holds no web address, so the enrollment and fee pages show the fallback
  // value. The support address has no such fallback and is set to an empty text.
  EXPECT_EQ(Text(profile, "FI Enrollment Website"), "https://x.example/");
  EXPECT_EQ(Text(profile, "Support URL"), "");
  EXPECT_EQ(Text(profile, "Fees"), "https://x.example/");
  EXPECT_EQ(Text(profile, "FI Sign Up Phone"), "555-0142");
  // The delivery block gives days but no method, which is shown as "None", while the 5 days are
  // still taken.
  EXPECT_EQ(Text(profile, "Sign Up PIN Delivery Method"), "None");
  // Stays false although REQUIRE_SIGNUP is Y; the blueprint answers N for the product's own
  // signup.
  EXPECT_FALSE(data.GetLXSeperateSignOn());
  EXPECT_EQ(data.GetPINDeliveryDays(), 5);
  // The fee flag comes from a name and value pair in the custom data, not from an element of its
  // own.
  EXPECT_TRUE(data.IsBankDataFeeRequired());
  EXPECT_TRUE(data.GetSetupHTML().empty());  // not built after a branding failure
  std::filesystem::remove(GetFIListDirectory() + "FIBlueprint.xml");
  // With the file gone the same call fails earlier and with another code: the blueprint is read
  // before branding is tried.
  EXPECT_EQ(provider.ReadInfoForSelectedFI(record.get(), &data), kOLBSetupErrorReadingBlueprint);
  provider.Reset();
  EXPECT_EQ(provider.GetStatus(), kOLBSetupSuccess);
}

TEST_F(SetupProviderTest, ServicesAndAccountInformationComeFromTheBankCache) {
  EBBankProfile bank = LxTest::BankProfile(4711, "Cache Bank", true);
  // Bit n stands for account type n. Types 0 and 1 have banking (mask 3) and type 0 alone has bill
  // pay (mask 1), so the pairs of banking and bill pay are type 0 true/true, type 1 true/false and
  // type 2 false/false.
  bank.bankingAccountTypes = (1u << 0) | (1u << 1);
  bank.billPayAccountTypes = 1u << 0;
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  Data::ServiceMap services;
  ASSERT_EQ(COLBSetupDataProvider::BuildAccountTypeServiceMap(4711, services), kOLBSetupSuccess);
  // The map has an entry for types without a service too, so a lookup need not treat them as
  // missing.
  ASSERT_EQ(services.size(), 5u);
  EXPECT_EQ(services[0], std::make_pair(true, true));
  EXPECT_EQ(services[1], std::make_pair(true, false));
  EXPECT_EQ(services[2], std::make_pair(false, false));
  EXPECT_EQ(COLBSetupDataProvider::BuildAccountTypeServiceMap(4712, services),
            kOLBSetupErrorBrandingInfo);
  // The map still held the five entries of bank 4711; a failed call must not leave them to be
  // taken for the other bank's.
  EXPECT_TRUE(services.empty());

  Data data;
  data.SetFIProfile({{"Bank ID", "4711"}});
  EXPECT_TRUE(COLBSetupDataProvider::IsAccountInfoRequestSupported(data));  // the engine's answer
  data.SetFIProfile({{"Bank ID", "4712"}});
  EXPECT_FALSE(COLBSetupDataProvider::IsAccountInfoRequestSupported(data));
  // A bank served from the shared profile server, or moving to it by an announced change of
  // its provider, answers as the directory says: here it lists the bank nowhere, so no.
  _UtilWritePrivateProfileString("FIDirectory", "SharedProfileServer",
                                 "https://profiles.example/fip/genesis/prod/",
                                 GetLXDataIniFileName());
  data.SetFIProfile({{"Bank ID", "4711"}});
  // An address outside the shared server leaves the answer with the engine, even with the ini
  // entry set. Each change to the local profile is followed by adding it again, so that the cache
  // holds it.
  bank.url = "https://ofx.cachebank.example/ofx";
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  EXPECT_TRUE(COLBSetupDataProvider::IsAccountInfoRequestSupported(data));
  bank.spChange = true;
  // The bank's current address is still its own here; the announced address, which begins with the
  // shared server's prefix, is enough to change the answer.
  bank.spProfileUrl = "https://profiles.example/fip/genesis/prod/4711";
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  EXPECT_FALSE(COLBSetupDataProvider::IsAccountInfoRequestSupported(data));
  // Clearing the announced address leaves the bank's own address as the one that matches the
  // prefix, so the two conditions are tested apart.
  bank.spProfileUrl.clear();
  bank.url = "https://profiles.example/fip/genesis/prod/4711";
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  EXPECT_FALSE(COLBSetupDataProvider::IsAccountInfoRequestSupported(data));

  // Starts with a text so that the failed lookup is seen to empty it.
  Util::TString url = "kept";
  COLBSetupDataProvider provider;
  EXPECT_EQ(provider.GetFILoginURL(&data, url), kOLBSetupErrorFINotFound);
  EXPECT_STREQ(url.c_str(), "");
}

}  // namespace

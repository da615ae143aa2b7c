// No personal value in the clear: every flow of the console that takes account, routing and
// customer numbers (the setup interview left half way, a link, an online payee, a message to
// the bank, the setup's account request against the test bank) runs, and then every table of
// the company file and every file of the settings folder is searched for the values as they
// were typed, as text and as the bytes of a blob.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/console_run.h"
#include "support/ofx_server.h"
#include "support/root_list.h"

namespace {

using LxTest::RunResult;

constexpr const char* kBank = "Test Bank";

// Values typed in the flows below; each is a valid number of its kind.
const std::vector<std::string> kValues = {
    "026009593",   // the interview's routing number
    "PRIVCUST77",  // the interview's customer id
    "5550001111",  // the interview's account number
    "011000015",   // the link's routing number
    "5550002222",  // the link's account number
    "5550004444",  // the user's account with the online payee
    "PRIVUSER99",  // the setup's user id
};

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

class PersonalValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started());
    server_.ExpectSignOn("PRIVUSER99", "secret1");
    Install();
    ASSERT_EQ(Lorvanix("sample").status, 0);
  }

  // An installation of the build's console and module whose root list trusts the test bank.
  void Install() {
    program_ = LxTest::InstallConsole(dir_.File("install"), {{2001, server_.CaDer()}}, roots_);
  }

  RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(Company()) + " " + args, "", "",
                               program_);
  }

  void Run(const std::string& args, const std::string& answers = "",
           const std::string& input = "") {
    std::string text = args;
    if (!answers.empty()) {
      std::ofstream(dir_.File("answers")) << answers;
      text = "--answers " + LxTest::Quote(dir_.File("answers")) + " " + args;
    }
    RunResult r = LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(Company()) + " " + text,
                                      input, "", program_);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out << r.err;
  }

  std::string Company() const { return dir_.File("c.lxc"); }

  // Where each value is found in the clear: "table row" or a settings file's name.
  std::vector<std::string> FoundInTheClear() {
    std::vector<std::string> found;
    std::string company = LxTest::CompanyData(Company(), dir_.File("settings"));
    EXPECT_FALSE(company.empty());
    for (const std::string& v : kValues)
      if (company.find(v) != std::string::npos || company.find(Hex(v)) != std::string::npos) {
        size_t at = company.find(v) != std::string::npos ? company.find(v) : company.find(Hex(v));
        size_t table = company.rfind("\n[", at);
        found.push_back(v + " in the company file, " +
                        company.substr(table + 1, company.find('\n', table + 1) - table - 1));
      }
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.File("settings"))) {
      if (!e.is_regular_file()) continue;
      std::string bytes = LxTest::Slurp(e.path().string());
      for (const std::string& v : kValues)
        if (bytes.find(v) != std::string::npos) found.push_back(v + " in " + e.path().string());
    }
    return found;
  }

  LxTest::TempDir dir_;
  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  std::string program_;
};

}  // namespace

TEST_F(PersonalValuesTest, NoFlowLeavesAPersonalValueInTheClear) {
  ASSERT_EQ(FoundInTheClear(), std::vector<std::string>{}) << "the sample holds none of them";
  Run("bank add '" + std::string(kBank) + "' --url " + server_.Url() +
      " --org ORG --fid 19501 --bid 19501");
  Run("payment model 'Test Bank' 1 --days-with 3 --days-to-pay 5");

  // The interview, left after the account's page: its page data is kept for the next run.
  Run("setup --interview 'Test Bank'",
      "Next >\n"
      "Set up=A bank account or the bill-pay service\tbutton=Next >\n"
      "Applied=Yes, I have already applied\tbutton=Next >\n"
      "Next >\n"
      "Next >\n"
      "Next >\n"
      "Letter=Yes, I have received the confirmation letter\tbutton=Next >\n"
      "Routing number=026009593\tCustomer ID=PRIVCUST77\tbutton=Next >\n"
      "Account=Use an existing Lorvanix account\tExisting account=Checking\tbutton=Next >\n"
      "Account type=Checking\tAccount number=5550001111\tonline account access=yes\t"
      "button=Next >\n"
      "Leave\n"
      "Yes\n");

  Run("account link Savings --bank 'Test Bank' --acctid 5550002222 --bankid 011000015 "
      "--bill-pay");
  Run("payees 'Test Bank' --add 'Gas Co' --address '1 Main St' --city Springfield --state IL "
      "--zip 62701 --phone '(217) 555-0100' --account 5550004444");
  std::ofstream(dir_.File("message.txt")) << "Did the wire arrive?";
  Run("mail 'Test Bank' --compose Savings --subject 'Wire question' --text " +
      LxTest::Quote(dir_.File("message.txt")));
  Run("setup-accounts 'Test Bank' --user PRIVUSER99", "", "secret1\n");

  EXPECT_EQ(FoundInTheClear(), std::vector<std::string>{});
}

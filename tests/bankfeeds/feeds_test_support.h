// What the bank-feeds tests share: a small model of one account, and an independent XML
// parser (xmllint) to read the documents the way another program would.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"

#include "bankfeeds/model/workflow_data.h"
#include "support/host_fixture.h"

namespace LxTest {

// Host text (Windows-1252) the documents must carry: a middle dot, accented letters, XML's
// reserved characters and the two control characters the documents mark.
constexpr const char* kAccentedPayee = "Caf\xE9 \xB7 Z\xFCrich";
constexpr const char* kAwkwardMemo =
    "<Fish & \"Chips\"> 'n'\x0C"
    "page\x13"
    "end";

// A checking account beside a utilities account with one sub-account; two downloaded
// transactions (a payment with awkward texts and a zero deposit); the account row and two
// constraints.
inline void FillSmallModel(COLBWorkflowData& data) {
  CLXAccounts& root = data.GetLXAccounts();
  root.AddChild(CLXAccounts("Checking", "Checking", "Checking", "Bank", ""));
  CLXAccounts utilities("Utilities", "Utilities", "Utilities", "Expense", "");
  utilities.AddChild(CLXAccounts("Utilities:Gas", "Gas", "Utilities:Gas", "Expense", ""));
  root.AddChild(utilities);
  CDownloadedTxnItem payment;
  payment.id = 11;
  payment.date = DateType32(8, 2, 2024);
  payment.amount = BalType::FromCents(-2500);
  payment.payee = kAccentedPayee;
  payment.memo = kAwkwardMemo;
  payment.number = "1001";
  payment.transactionType = 7;
  data.AddOrUpdateDownloadedTxn(payment);
  CDownloadedTxnItem deposit;
  deposit.id = 12;
  deposit.date = DateType32(8, 3, 2024);
  deposit.amount = BalType::FromCents(0);
  deposit.payee = "INTEREST";
  data.AddOrUpdateDownloadedTxn(deposit);
  data.GetOnlineEnabledAccount().SetAccountInfo("Checking", "Checking", "Bank", "Euro Bank",
                                                "Checking", "Bank", "", "", "1", "", "xxxx3344");
  data.SetConstraint("UseClassTracking", "FALSE");
  data.SetConstraint("AutoPlaceDecimal", "TRUE");
}

struct XmllintResult {
  int status = -1;
  std::string out;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// xmllint on a file with the given options (its declared encoding decides how it is read).
inline XmllintResult Xmllint(const std::string& options, const std::string& path) {
  XmllintResult result;
  std::string command = "xmllint " + options + " '" + path + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// The text xmllint reads at an XPath of the file (UTF-8).
inline std::string XmllintString(const std::string& path, const std::string& xpath) {
  XmllintResult r = Xmllint("--xpath 'string(" + xpath + ")'", path);
  EXPECT_EQ(r.status, 0) << r.out;
  if (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
  return r.out;
}

}  // namespace LxTest

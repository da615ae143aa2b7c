// "frontend CALL [ARG...]" calls one function of the module's flat front-end interface as the
// hosted setup and bank-feeds front ends call it, and prints what it gave back: its result
// (codes in words), each out-text (a JSON document pretty-printed), and frees what the
// function allocated as the front end would.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/oleauto.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostui.h"
#include "hostenv/tracking.h"

#include "console.h"
#include "json_print.h"
#include "lxonline/entry_points.h"
#include "lxonline/frontend.h"

namespace {

using Args = std::vector<std::string>;

struct FrontendCall {
  const char* name;
  const char* args;  // as the usage shows them
  const char* what;
  std::function<int(ModuleLoader& module, const Args& args)> run;
};

// What a status says: the setup's, the workflow's and the rules' codes.
std::string StatusWords(int32_t status) {
  struct Row {
    int32_t code;
    const char* words;
  };
  static const Row kRows[] = {
      {0, "success"},
      {-1, "an unexpected setup error"},
      {-2, "no next setup step"},
      {-4, "no institution account of that index"},
      {-5, "the institution was not found in the directory"},
      {-7, "the account is set up for online banking already"},
      {-8, "no such host account"},
      {-13, "the institution's information could not be read"},
      {-14, "the institution lists no accounts"},
      {-15, "every account of the institution is set up already"},
      {-16, "the download failed"},
      {-22, "the directory of institutions could not be read"},
      {-27, "the institution's branding could not be read"},
      {-33, "another user is using the account"},
      {-34, "the account could not be written"},
      {-36, "the institution blueprint could not be read"},
      {-38, "the institution locked the PIN (its error 15502)"},
      {-40, "the institution's accounts are linked under another user id"},
      {-116, "the match could not be recorded"},
      {-147, "the bank-feeds service update failed"},
      {-401, "the workflow could not be set up"},
      {-402, "the rules could not be written"},
      {-403, "the rules document could not be read"},
      {-404, "no rule has that id"},
      {-405, "the company file refused the change"},
  };
  for (const Row& row : kRows)
    if (row.code == status) return std::to_string(status) + " (" + row.words + ")";
  return std::to_string(status) + (status < 0 ? " (a failure)" : "");
}

void PrintText(const char* label, const std::string& hostText) {
  std::string text = Util::Cp1252ToUtf8(hostText);
  std::string pretty;
  if (PrettyJson(text, pretty))
    std::printf("%s:\n%s\n", label, pretty.c_str());
  else
    std::printf("%s: %s\n", label, text.c_str());
}

void PrintBstr(const char* label, BSTR text, bool given) {
  if (!given) {
    std::printf("%s: (not written)\n", label);
    return;
  }
  PrintText(label, BstrToHostText(text));
  SysFreeString(text);
}

void PrintLocal(const char* label, char* text) {
  if (!text) {
    std::printf("%s: (none)\n", label);
    return;
  }
  PrintText(label, text);
  LocalFree(text);
}

void PrintStatus(int32_t status) { std::printf("result: %s\n", StatusWords(status).c_str()); }

// What the host's usage tracker collected.
void PrintTracked() {
  std::vector<Host::TrackedCounter> counters = Host::TakeTrackedCounters();
  std::vector<Host::TrackedEvent> events = Host::TakeTrackedEvents();
  for (const Host::TrackedCounter& c : counters)
    std::printf("tracked: number %d of event %d\n", c.counter, c.group);
  for (const Host::TrackedEvent& e : events)
    std::printf("tracked: event %d \"%s\"\n", e.event, Util::Cp1252ToUtf8(e.text).c_str());
  if (counters.empty() && events.empty())
    std::printf("tracked: nothing (usage tracking is on with [Tracking] Enabled=1 in lxw.ini)\n");
}
void PrintBool(bool value) { std::printf("result: %s\n", value ? "yes" : "no"); }

bool Number(const std::string& text, long& value) {
  errno = 0;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0 && value >= -2147483648L &&
         value <= 4294967295L;
}

std::string Host(const std::string& utf8) { return Util::Utf8ToCp1252(utf8); }

// The entry of the name typed as declared, or a refusal.
#define FRONTEND_ENTRY(var, name)           \
  auto var = LX_MODULE_ENTRY(module, name); \
  if (!(var)) return Fail("the online module has no " #name);

template <class Body>
FrontendCall Call(const char* name, const char* args, const char* what, Body body) {
  return {name, args, what, body};
}

// A call without arguments that answers nothing, a yes or no, or a text in a BSTR.
#define FRONTEND_VOID(name, what)                               \
  Call(#name, "", what, [](ModuleLoader& module, const Args&) { \
    FRONTEND_ENTRY(f, name);                                    \
    f();                                                        \
    std::printf("done\n");                                      \
    return kExitDone;                                           \
  })
#define FRONTEND_BOOL(name, what)                               \
  Call(#name, "", what, [](ModuleLoader& module, const Args&) { \
    FRONTEND_ENTRY(f, name);                                    \
    PrintBool(f());                                             \
    return kExitDone;                                           \
  })
#define FRONTEND_BSTR(name, label, what)                        \
  Call(#name, "", what, [](ModuleLoader& module, const Args&) { \
    FRONTEND_ENTRY(f, name);                                    \
    BSTR out = nullptr;                                         \
    f(&out);                                                    \
    PrintBstr(label, out, true);                                \
    return kExitDone;                                           \
  })

const std::vector<FrontendCall>& Calls() {
  static const std::vector<FrontendCall> calls = {
      Call("LXOLBSetup_LaunchWPFSetup", "", "opens the hosted setup",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, LXOLBSetup_LaunchWPFSetup);
             f();
             std::printf("done\n");
             return kExitDone;
           }),
      Call("RunDCSetupStepToReachLogin", "FI-NAME",
           "Direct Connect step 1: the institution's profile, up to its sign-in",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, RunDCSetupStepToReachLogin);
             int32_t status = f(Host(a[0]).c_str());
             PrintStatus(status);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("RunDCSetupStepToReachDCAccounts", "USER-ID PIN",
           "Direct Connect step 2: signs in and lists the institution's accounts",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, RunDCSetupStepToReachDCAccounts);
             BSTR out = nullptr;
             int32_t status = f(Host(a[0]).c_str(), Host(a[1]).c_str(), &out);
             PrintStatus(status);
             PrintBstr("accounts", out, out != nullptr);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("RunDCSetupStepToAddFIAccount", "RECORD INDEX",
           "Direct Connect step 3: links the institution account of the index",
           [](ModuleLoader& module, const Args& a) {
             long record = 0, index = 0;
             if (!Number(a[0], record) || !Number(a[1], index))
               return Fail("RECORD and INDEX are numbers");
             FRONTEND_ENTRY(f, RunDCSetupStepToAddFIAccount);
             int32_t status = f(static_cast<int32_t>(record), static_cast<int16_t>(index));
             PrintStatus(status);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("RunDCSetupStepToDownloadTransactions", "RECORD INDEX",
           "Direct Connect step 4: the first download and its count of transactions",
           [](ModuleLoader& module, const Args& a) {
             long record = 0, index = 0;
             if (!Number(a[0], record) || !Number(a[1], index))
               return Fail("RECORD and INDEX are numbers");
             FRONTEND_ENTRY(f, RunDCSetupStepToDownloadTransactions);
             BSTR out = nullptr;
             int32_t status = f(static_cast<int32_t>(record), static_cast<int16_t>(index), &out);
             PrintStatus(status);
             PrintBstr("downloaded", out, out != nullptr);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("ResetNativeSetupController", "", "ends the setup run",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, ResetNativeSetupController);
             f();
             std::printf("done\n");
             return kExitDone;
           }),
      Call("GetFIDirFilePath", "", "the folder of the directory of institutions",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetFIDirFilePath);
             BSTR out = nullptr;
             f(&out);
             PrintBstr("path", out, true);
             return kExitDone;
           }),
      Call("GetFILogo", "BID", "whether the institution has a logo",
           [](ModuleLoader& module, const Args& a) {
             long bid = 0;
             if (!Number(a[0], bid)) return Fail("BID is a number");
             FRONTEND_ENTRY(f, GetFILogo);
             FRONTEND_ENTRY(destroy, DestroyBankBitmap);
             HBITMAP logo = f(static_cast<uint32_t>(bid));
             std::printf("result: %s\n", logo ? "a logo" : "no logo");
             destroy(logo);
             return kExitDone;
           }),
      Call("GetOnlineBankId", "RECORD", "the account's online bank id",
           [](ModuleLoader& module, const Args& a) {
             long record = 0;
             if (!Number(a[0], record)) return Fail("RECORD is a number");
             FRONTEND_ENTRY(f, GetOnlineBankId);
             std::printf("result: %u\n", f(static_cast<int32_t>(record)));
             return kExitDone;
           }),
      Call("EWCAddFIAccount", "RECORD BID CUSTOMER-ID BANK PROVIDER-ID TYPE NUMBER ROUTING",
           "links the account through the Web Connect provider",
           [](ModuleLoader& module, const Args& a) {
             long record = 0, bid = 0;
             if (!Number(a[0], record) || !Number(a[1], bid))
               return Fail("RECORD and BID are numbers");
             FRONTEND_ENTRY(f, EWCAddFIAccount);
             int32_t status = f(static_cast<int32_t>(record), static_cast<int32_t>(bid),
                                Host(a[2]).c_str(), Host(a[3]).c_str(), Host(a[4]).c_str(),
                                Host(a[5]).c_str(), Host(a[6]).c_str(), Host(a[7]).c_str());
             PrintStatus(status);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("EWCGetUsedFIAccountsFromLXAccounts", "BID",
           "the accounts linked at the bank: routing:number; each",
           [](ModuleLoader& module, const Args& a) {
             long bid = 0;
             if (!Number(a[0], bid)) return Fail("BID is a number");
             FRONTEND_ENTRY(f, EWCGetUsedFIAccountsFromLXAccounts);
             BSTR out = nullptr;
             int32_t status = f(static_cast<uint32_t>(bid), &out);
             PrintStatus(status);
             PrintBstr("accounts", out, out != nullptr);
             return kExitDone;
           }),
      Call("EWCGetUsedFIAccountsTpAccountID", "BID",
           "the accounts linked at the bank: number:provider-id; each",
           [](ModuleLoader& module, const Args& a) {
             long bid = 0;
             if (!Number(a[0], bid)) return Fail("BID is a number");
             FRONTEND_ENTRY(f, EWCGetUsedFIAccountsTpAccountID);
             BSTR out = nullptr;
             int32_t status = f(static_cast<uint32_t>(bid), &out);
             PrintStatus(status);
             PrintBstr("accounts", out, out != nullptr);
             return kExitDone;
           }),
      Call("GetListOfLXAccounts", "", "the accounts that can still be set up (XML)",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetListOfLXAccounts);
             BSTR out = nullptr;
             f(&out);
             PrintBstr("accounts", out, true);
             return kExitDone;
           }),
      Call("GetAllDirectConnectAccounts", "", "the Direct Connect accounts (JSON)",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetAllDirectConnectAccounts);
             char* out = nullptr;
             bool any = f(&out);
             PrintBool(any);
             PrintLocal("accounts", out);
             return kExitDone;
           }),
      Call("GetLastTransactionDateForAccount", "RECORD",
           "the last-transaction date stored for the account",
           [](ModuleLoader& module, const Args& a) {
             long record = 0;
             if (!Number(a[0], record)) return Fail("RECORD is a number");
             FRONTEND_ENTRY(f, GetLastTransactionDateForAccount);
             BSTR out = nullptr;
             bool found = f(static_cast<int32_t>(record), &out);
             PrintBool(found);
             if (found) PrintBstr("date", out, true);
             return kExitDone;
           }),
      Call("IsUSDCurrency", "RECORD", "whether the account is in US dollars",
           [](ModuleLoader& module, const Args& a) {
             long record = 0;
             if (!Number(a[0], record)) return Fail("RECORD is a number");
             FRONTEND_ENTRY(f, IsUSDCurrency);
             PrintBool(f(static_cast<int32_t>(record)));
             return kExitDone;
           }),
      Call("UpdateBrandingInfo", "FI-NAME", "reads the institution's branding and profile",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, UpdateBrandingInfo);
             int32_t status = f(Host(a[0]).c_str());
             PrintStatus(status);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      FRONTEND_BOOL(DoesFIRequiresSpecialPIN, "whether the institution asks for a special PIN"),
      FRONTEND_BOOL(GetBluePrintIsBankDataFeeRequired, "whether the institution charges a fee"),
      Call("GetBluePrintPINDeliveryDays", "", "the days the institution takes to send a PIN",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetBluePrintPINDeliveryDays);
             std::printf("result: %d\n", f());
             return kExitDone;
           }),
      FRONTEND_BOOL(GetBluePrintLXSeperateSignOn, "whether each account signs on by itself"),
      FRONTEND_BSTR(GetBankFeeDisplayText, "text", "the institution's fee text"),
      FRONTEND_BSTR(GetCustomerIDLabelForDCLogin, "label", "the sign-in's customer id label"),
      FRONTEND_BSTR(GetPINLabelForDCLogin, "label", "the sign-in's PIN label"),
      Call("DoesTpAccountidExistForTheSelectedRecNum", "RECORD",
           "whether the account has a Web Connect provider id",
           [](ModuleLoader& module, const Args& a) {
             long record = 0;
             if (!Number(a[0], record)) return Fail("RECORD is a number");
             FRONTEND_ENTRY(f, DoesTpAccountidExistForTheSelectedRecNum);
             PrintBool(f(static_cast<int32_t>(record)));
             return kExitDone;
           }),
      Call("GetFdpDataForProviderId", "PROVIDER-ID", "the bank-feeds account of a provider id",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, GetFdpDataForProviderId);
             BSTR out[5] = {};
             f(Host(a[0]).c_str(), &out[0], &out[1], &out[2], &out[3], &out[4]);
             for (int i = 0; i < 5; ++i)
               PrintBstr(("value " + std::to_string(i + 1)).c_str(), out[i], true);
             return kExitDone;
           }),
      Call("QuickAddLXAccount", "[MODE]", "adds a host account in the host's window",
           [](ModuleLoader& module, const Args& a) {
             long mode = 0;
             if (!a.empty() && !Number(a[0], mode)) return Fail("MODE is a number");
             FRONTEND_ENTRY(f, QuickAddLXAccount);
             f(static_cast<int16_t>(mode));
             std::printf("done\n");
             return kExitDone;
           }),
      Call("RefreshAccountFromManageConnection", "RECORD", "refreshes the account's connection",
           [](ModuleLoader& module, const Args& a) {
             long record = 0;
             if (!Number(a[0], record)) return Fail("RECORD is a number");
             FRONTEND_ENTRY(f, RefreshAccountFromManageConnection);
             f(static_cast<int32_t>(record));
             std::printf("done\n");
             return kExitDone;
           }),
      Call("OpenTransactionFromRegister", "RECORD TYPE", "opens a register transaction",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, OpenTransactionFromRegister);
             f(a[0].c_str(), Host(a[1]).c_str(), false);
             std::printf("done\n");
             return kExitDone;
           }),
      FRONTEND_VOID(LXOLBCenter_LaunchWPFVersion, "opens the online banking centre"),
      Call("LXOLBCenter_RefreshDirectConnect", "FI-SELECTION ONLINE-ACCOUNTS",
           "refreshes Direct Connect from the centre's front end",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, LXOLBCenter_RefreshDirectConnect);
             PrintStatus(f(Host(a[0]).c_str(), Host(a[1]).c_str()));
             return kExitDone;
           }),
      FRONTEND_VOID(LXOLBCenter_Reset, "resets the online banking centre"),
      Call("LXOLBCenter_EditAccount", "RECORD",
           "opens the account's edit window on its Online Services tab",
           [](ModuleLoader& module, const Args& a) {
             long record = 0;
             if (!Number(a[0], record)) return Fail("RECORD is a number");
             FRONTEND_ENTRY(f, LXOLBCenter_EditAccount);
             f(static_cast<int>(record));
             // The window is the host's: the user works in it until it closes.
             if (HWND opened = WMFrontWindow()) Host::RunWindow(opened);
             std::printf("done\n");
             return kExitDone;
           }),
      Call("LXOLBCenter_TrackEvents", "NUMBER", "hands a numbered usage event to the tracker",
           [](ModuleLoader& module, const Args& a) {
             long number = 0;
             if (!Number(a[0], number) || number < 0) return Fail("NUMBER is a number");
             FRONTEND_ENTRY(f, LXOLBCenter_TrackEvents);
             Host::TakeTrackedCounters();
             PrintStatus(static_cast<int32_t>(f(static_cast<unsigned int>(number))));
             PrintTracked();
             return kExitDone;
           }),
      Call("LXOLBCenter_TrackStringEvent", "TEXT", "hands a usage event's text to the tracker",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, LXOLBCenter_TrackStringEvent);
             Host::TakeTrackedEvents();
             PrintStatus(static_cast<int32_t>(f(Host(a[0]).c_str())));
             PrintTracked();
             return kExitDone;
           }),
      Call("GetCompanyFileGuid", "", "the company file's GUID",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetCompanyFileGuid);
             BSTR out = nullptr;
             f(&out);
             PrintBstr("guid", out, true);
             return kExitDone;
           }),
      Call("AddOrModifyAdvancedRules", "RULES-JSON", "stores the first rule of the document",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, AddOrModifyAdvancedRules);
             int32_t id = -1;
             int32_t status = f(a[0].c_str(), &id);
             PrintStatus(status);
             if (status == 0) std::printf("id: %d\n", id);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("BatchDeleteAdvancedRules", "ID-LIST-JSON", "deletes the rules of the id list",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, BatchDeleteAdvancedRules);
             int32_t status = f(a[0].c_str());
             PrintStatus(status);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("DeleteAdvancedRule", "ID", "deletes one rule",
           [](ModuleLoader& module, const Args& a) {
             long id = 0;
             if (!Number(a[0], id)) return Fail("ID is a number");
             FRONTEND_ENTRY(f, DeleteAdvancedRule);
             int32_t status = f(static_cast<uint32_t>(id));
             PrintStatus(status);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("GetAdvancedRules", "", "every stored rule (JSON)",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetAdvancedRules);
             char* out = nullptr;
             PrintStatus(f(&out));
             PrintLocal("rules", out);
             return kExitDone;
           }),
      Call("LoadAdvancedRuleById", "ID", "one stored rule (JSON)",
           [](ModuleLoader& module, const Args& a) {
             long id = 0;
             if (!Number(a[0], id)) return Fail("ID is a number");
             FRONTEND_ENTRY(f, LoadAdvancedRuleById);
             char* out = nullptr;
             int32_t status = f(&out, static_cast<uint32_t>(id));
             PrintStatus(status);
             PrintLocal("rule", out);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("getTransactions", "RECORD [refresh]",
           "opens the account's bank-feeds workflow, or refreshes the open one (XML)",
           [](ModuleLoader& module, const Args& a) {
             long record = 0;
             if (!Number(a[0], record)) return Fail("RECORD is a number");
             FRONTEND_ENTRY(f, getTransactions);
             bool refresh = a.size() > 1 && a[1] == "refresh";
             PrintLocal("workflow", f(static_cast<int32_t>(record), !refresh));
             return kExitDone;
           }),
      Call("SaveCCTransactionsDetailsToDB", "OFX-FILE",
           "imports the credit-card statement of the file as the front end does",
           [](ModuleLoader& module, const Args& a) {
             FILE* in = std::fopen(a[0].c_str(), "rb");
             if (!in) return Fail("cannot read " + a[0]);
             std::string text;
             char chunk[4096];
             for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
               text.append(chunk, n);
             std::fclose(in);
             FRONTEND_ENTRY(f, SaveCCTransactionsDetailsToDB);
             PrintStatus(f(0, text.c_str(), 0, "", ""));
             return kExitDone;
           }),
      Call("ReadPreferencesFromDB", "KEY [decrypt]", "a company preference of the front end",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, ReadPreferencesFromDB);
             bool decrypt = a.size() > 1 && a[1] == "decrypt";
             int32_t needed = f(Host(a[0]).c_str(), nullptr, 0, decrypt);
             if (needed == 0) {
               std::printf("result: no such preference\n");
               return kExitDone;
             }
             std::vector<char> buffer(static_cast<size_t>(needed));
             f(Host(a[0]).c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()), decrypt);
             PrintText("value", buffer.data());
             return kExitDone;
           }),
      Call("WritePreferencesToDB", "KEY VALUE [encrypt]", "stores a company preference",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, WritePreferencesToDB);
             f(Host(a[0]).c_str(), Host(a[1]).c_str(), a.size() > 2 && a[2] == "encrypt");
             std::printf("done\n");
             return kExitDone;
           }),
      Call("GetVellumarkConfigForBankFeeds", "", "the bank-feeds configuration document",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetVellumarkConfigForBankFeeds);
             std::vector<char> buffer(static_cast<size_t>(f(nullptr, 0)));
             f(buffer.data(), static_cast<uint32_t>(buffer.size()));
             PrintText("configuration", buffer.data());
             return kExitDone;
           }),
      Call("GetCharacterLimitRestrictionForKERNs", "", "the configured character limit",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetCharacterLimitRestrictionForKERNs);
             std::printf("result: %d\n", f());
             return kExitDone;
           }),
      Call("GetCountOfTopBankURLsRequired", "", "the configured count of top banks",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetCountOfTopBankURLsRequired);
             std::printf("result: %d\n", f());
             return kExitDone;
           }),
      Call("IsWQMinstrumentationEnabled", "", "whether the instrumentation switch is on",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, IsWQMinstrumentationEnabled);
             PrintBool(f());
             return kExitDone;
           }),
      FRONTEND_BOOL(isIdxTxn, "whether the bank-feeds service delivered the transactions"),
      Call("updateBulkIdxTransaction", "", "sends the waiting updates to the bank-feeds service",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, updateBulkIdxTransaction);
             int32_t status = f();
             PrintStatus(status);
             return status < 0 ? kExitRefused : kExitDone;
           }),
      Call("SetOlbLxdtMatchedPairOnceConfirmMatch", "DOWNLOADED-ID REGISTER-ID",
           "records a confirmed match in the open workflow",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, SetOlbLxdtMatchedPairOnceConfirmMatch);
             PrintBool(f(a[0].c_str(), a[1].c_str()));
             return kExitDone;
           }),
      Call("GetUserDBPreferences", "KEY [DEFAULT]", "a preference of this user of the file",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, GetUserDBPreferences);
             std::string fallback = a.size() > 1 ? Host(a[1]) : "";
             std::vector<char> buffer(fallback.begin(), fallback.end());
             buffer.push_back('\0');
             int32_t needed =
                 f(Host(a[0]).c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
             if (static_cast<size_t>(needed) > buffer.size()) {
               buffer.assign(static_cast<size_t>(needed), '\0');
               f(Host(a[0]).c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
             }
             PrintText("value", buffer.data());
             return kExitDone;
           }),
      Call("SetUserDBPreferences", "KEY VALUE", "stores a preference of this user of the file",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, SetUserDBPreferences);
             f(Host(a[0]).c_str(), Host(a[1]).c_str());
             std::printf("done\n");
             return kExitDone;
           }),
      Call("SetHidePromotionMessagePref", "HIDE", "hides (1) or shows (0) the promotion",
           [](ModuleLoader& module, const Args& a) {
             long hide = 0;
             if (!Number(a[0], hide)) return Fail("HIDE is a number");
             FRONTEND_ENTRY(f, SetHidePromotionMessagePref);
             f(static_cast<int32_t>(hide));
             std::printf("done\n");
             return kExitDone;
           }),
      Call("GetAolbCustomizedCol", "", "the bank-feeds list's columns",
           [](ModuleLoader& module, const Args&) {
             FRONTEND_ENTRY(f, GetAolbCustomizedCol);
             PrintLocal("columns", f());
             return kExitDone;
           }),
      Call("SetAolbCustomizedCol", "COLUMNS", "stores the bank-feeds list's columns",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, SetAolbCustomizedCol);
             f(Host(a[0]).c_str());
             std::printf("done\n");
             return kExitDone;
           }),
      FRONTEND_BOOL(IsLXRegisterTxnWithResolveEnabled, "whether recording with resolve is on"),
      Call("InsightsLogsToKPD", "TEXT", "hands the text to usage tracking (event 216)",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, InsightsLogsToKPD);
             f(Host(a[0]).c_str());
             std::printf("done\n");
             return kExitDone;
           }),
      Call("PostBankFeedsLogsToCloud", "ADDRESS XML-LOG",
           "posts the log to the configured https service (nowhere else)",
           [](ModuleLoader& module, const Args& a) {
             FRONTEND_ENTRY(f, PostBankFeedsLogsToCloud);
             bool sent = f(a[0].c_str(), Host(a[1]).c_str());
             std::printf("result: %s\n", sent ? "sent" : "not sent");
             return sent ? kExitDone : kExitRefused;
           }),
  };
  return calls;
}

size_t Needed(const FrontendCall& call, size_t& optional) {
  size_t words = 0;
  optional = 0;
  std::string args = call.args;
  size_t start = 0;
  while (start < args.size()) {
    size_t end = args.find(' ', start);
    std::string word =
        args.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!word.empty()) (word[0] == '[' ? optional : words) += 1;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return words;
}

// One call with its arguments: its exit status.
int RunCall(Console& console, const std::string& name, const Args& rest) {
  for (const FrontendCall& call : Calls()) {
    if (name != call.name) continue;
    size_t optional = 0;
    size_t needed = Needed(call, optional);
    if (rest.size() < needed || rest.size() > needed + optional)
      return Fail(std::string(call.name) + " takes " + (*call.args ? call.args : "no arguments"));
    std::printf("%s\n", call.name);
    int result = call.run(console.module(), rest);
    console.ReportPostedCommands();
    return result;
  }
  return Fail("no front-end call " + name + " (lorvanix frontend --help lists them)");
}

// The calls of the command line, separated by "+", one after another in this run (so that the
// setup steps share their setup); the first that fails ends the run.
int CmdFrontend(Console& console, const ParsedArgs& args) {
  Args words = {args.Value("CALL")};
  for (const std::string& word : args.Values("ARG")) words.push_back(word);
  size_t at = 0;
  while (at < words.size()) {
    size_t end = at;
    while (end < words.size() && words[end] != "+") ++end;
    if (end == at) return Fail("a \"+\" stands where a call's name belongs");
    int result = RunCall(
        console, words[at],
        Args(words.begin() + static_cast<long>(at) + 1, words.begin() + static_cast<long>(end)));
    if (result != kExitDone) return result;
    at = end + 1;
  }
  return kExitDone;
}

std::string CallList() {
  std::string text =
      "Calls functions of the flat interface of the hosted setup and bank-feeds front\n"
      "ends as they call them, and prints each result (codes in words) and out-text\n"
      "(JSON pretty-printed), freeing what a call allocated as the front end does.\n"
      "Calls separated by \"+\" run one after another in one run, as the Direct\n"
      "Connect steps must (RECORD is the host account's record number):\n"
      "  lorvanix frontend RunDCSetupStepToReachLogin 'Lorvanix Test Bank' \\\n"
      "    + RunDCSetupStepToReachDCAccounts user1 secret1 \\\n"
      "    + RunDCSetupStepToAddFIAccount 1 0 \\\n"
      "    + RunDCSetupStepToDownloadTransactions 1 0\n"
      "The first call that fails ends the run (exit status 2). The calls:\n";
  for (const FrontendCall& call : Calls())
    text += std::string("  ") + call.name + (*call.args ? " " : "") + call.args + "\n      " +
            call.what + "\n";
  return text;
}

const char* CallHelp() {
  static const std::string help = CallList();
  return help.c_str();
}

CommandRegistrar kFrontendCommands({
    {98,
     "frontend",
     {Word("CALL").Required(), Word("ARG").Repeatable()},
     "calls functions of the setup and bank-feeds front ends' interface and prints their outputs",
     CallHelp(),
     CompanyUse::kChanges,
     true,
     CmdFrontend},
});

}  // namespace

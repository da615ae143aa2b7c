// The host's own windows opened from the front end: a recorded transaction or the account's
// register, the add dialogs of names, accounts and classes, the bank's contact details, the
// preferences, the front end's messages and the Edit menu's state.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/uicmd.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"
#include "host/winuser.h"
#include "host/xmltools.h"

#include "bankfeeds/model/matching_rule_engine.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "base/delayed_execution.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/root_certificates.h"

namespace {

using Controller = COLBWorkflowMasterController;

constexpr long kNotAdded = -299;
constexpr long kNoWorkflow = -101;
constexpr short kContactFormatEntry = 3;
constexpr short kNonPrintableEntry = 13;
constexpr int32_t kPreFillDiscardMessage = 2365;
constexpr size_t kContactField = 255;
constexpr size_t kBankNameField = 80;
constexpr const char* kNone = "<none>";
constexpr short kVendorType = 1;
constexpr int32_t kPasses = 1;

class CDelayedSendLXNameChangeNotification : public DelayedExecution {
 public:
  CDelayedSendLXNameChangeNotification(int32_t passes, int32_t made, std::string kind)
      : DelayedExecution(passes, made), m_kind(std::move(kind)) {}
  void Execute() override {
    Controller* c = Controller::GetExistingInstance();
    if (c && c->GetBridge().handleDataChange) c->GetBridge().handleDataChange(m_kind.c_str(), "");
  }
  void Repost(int32_t passes, int32_t made) override {
    new CDelayedSendLXNameChangeNotification(passes, made, m_kind);  // the host's queue owns it
  }

 private:
  std::string m_kind;
};

// The command that opens a register transaction of the type: "" when none does.
std::string FormCommandOf(const Util::TString& type, const Util::TString& billPaymentKind) {
  auto is = [](const Util::TString& text, const char* value) {
    return Util::CompareStrings(text.c_str(), value, 0) == Util::kEqual;
  };
  struct Prefix {
    const char* type;
    const char* command;
  };
  static const Prefix kPrefixes[] = {
      {"CHK", "lxw:check?MasterRecordNumber="},
      {"TAXPMT", "lxw:check?MasterRecordNumber="},
      {"DEP", "lxw:deposit?MasterRecordNumber="},
      {"CC", "lxw:ccard?MasterRecordNumber="},
      {"CC CRED", "lxw:ccard_credit?MasterRecordNumber="},
      {"TRANSFR", "lxw:transfer?MasterRecordNumber="},
      {"GENJRNL", "lxw:genjrnl?MasterRecordNumber="},
      {"PAY CHK", "lxw:paycheck?MasterRecordNumber="},
      {"LIAB CHK", "lxw:liability_check?MasterRecordNumber="},
      {"RCPT", "lxw:cashsale?MasterRecordNumber="},
      {"PMT", "lxw:recvpmts?MasterRecordNumber="},
  };
  if (is(type, "BILLPMT")) {
    if (is(billPaymentKind, "Check")) return "lxw:billPmtCheck?MasterRecordNumber=";
    if (is(billPaymentKind, "CC Charge")) return "lxw:billpmtccard?MasterRecordNumber=";
    return "";
  }
  for (const Prefix& p : kPrefixes)
    if (is(type, p.type)) return p.command;
  return "";
}

std::string Cut(const std::string& text, size_t most) { return text.substr(0, most); }

std::string Escaped(const std::string& text) {
  Util::TString escaped(text.c_str());
  CLXXMLBuilder::ConvertReservedChars(escaped);
  return escaped.c_str();
}

bool IsTrue(const Util::TString& text) { return std::strcmp(text.c_str(), "true") == 0; }

}  // namespace

// Only a web page may reach the host's browser, and the address is one value of its link: any
// character that could end the value or add a parameter is percent-encoded.
bool EncodeBankWebAddress(const std::string& address, std::string& out) {
  out.clear();
  size_t colon = address.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = address.substr(0, colon);
  for (char& ch : scheme)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if ((scheme != "http" && scheme != "https") || address.compare(colon, 3, "://") != 0 ||
      address.size() == colon + 3)
    return false;
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char ch : address) {
    bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' || ch == '~';
    if (unreserved) {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 0xF];
    }
  }
  return true;
}

std::string ContactInfoText(const std::string& bank, const std::string& customer,
                            const std::string& technical, const std::string& web) {
  std::string webValue = Escaped(web);
  std::string encoded;
  if (!web.empty() && web != kNone) {
    if (EncodeBankWebAddress(web, encoded)) {
      std::string href = Escaped("lxks2://lxw:lxbrowser?url=" + encoded + "&external=Y");
      webValue = "<A href=\"" + href + "\">" + Escaped(web) + "</a>";
    } else {
      LogError(LX_HERE, "AOLB::OpenLXContactInfo: the bank's web address is no web page");
    }
  }
  Util::TString format;
  format.LoadStringA(GetOnlineInstance(), StringList::kAliases, kContactFormatEntry);
  std::string text = format.c_str();
  const std::string values[] = {Escaped(bank), Escaped(customer), Escaped(technical), webValue};
  std::string filled;
  size_t next = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 1 < text.size() && text[at + 1] == 's' && next < 4) {
      filled += values[next++];
      ++at;
    } else {
      filled += text[at];
    }
  }
  return filled;
}

void COLBWorkflowMasterController::OpenLXTransaction(const long& id,
                                                     const Util::TString& billPaymentKind,
                                                     bool isRegisterId) {
  int32_t masterRecordNumber = 0;
  Util::TString type;
  if (isRegisterId) {
    int32_t lxId = static_cast<int32_t>(id);
    bool found = m_data && (m_data->GetLXRegisterTxnSecondIDByID(lxId, masterRecordNumber) == 0 ||
                            m_data->GetLXTxnSecondIDByID(lxId, masterRecordNumber) == 0);
    if (!found) {
      LogError(LX_HERE,
               "AOLB::OpenLXTransaction: Unable to get LX transaction Master Record Id for the "
               "input LX transaction Id\n");
      return;
    }
    if (m_data->GetLXRegisterTxnTextByID(lxId, type) != 0 &&
        m_data->GetLXTxnTextByID(lxId, type) != 0) {
      LogError(LX_HERE,
               "AOLB::OpenLXTransaction: Unable to get LX transaction type for the input LX "
               "transaction Id\n");
      return;
    }
  } else {
    unsigned number = 0;
    if (GetConfirmedMatchPair(static_cast<int>(id), number, type) != 0) {
      LogError(LX_HERE,
               "AOLB::OpenLXTransaction: Unable to get LX transaction Master Record Id and "
               "transaction type for the input OLB transaction Id\n");
      return;
    }
    masterRecordNumber = static_cast<int32_t>(number);
  }
  std::string prefix = FormCommandOf(type, billPaymentKind);
  if (prefix.empty()) {
    LogError(LX_HERE, "AOLB::OpenLXTransaction: transaction type has unknown value\n");
    return;
  }
  std::string command = prefix + std::to_string(masterRecordNumber);
  long answer = -1;
  try {
    answer = ExecuteCommandInCurrentContext(command.c_str(), CArguments());
  } catch (const std::exception&) {
    answer = -1;
  }
  if (answer != 0)
    LogError(LX_HERE, "AOLB::OpenLXTransaction: Unable to open clicked lorvanix transaction - %s\n",
             command.c_str());
}

namespace {

using FormBuilder = long (COLBWorkflowDataProvider::*)(COLBWorkflowData& data,
                                                       CNewLXTransaction& record,
                                                       CTransaction*& out);

// A host form opened on a transaction built from the front end's document; the user records
// or discards it there, nothing is recorded here.
long OpenPreFilledForm(Controller& c, Util::TString& io, FormBuilder build, int32_t view,
                       uint32_t editFlags = 0) {
  COLBWorkflowData* data = c.GetWorkflowData();
  if (!data) return kNoWorkflow;
  stNewTransaction parsed;
  if (long r = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransaction(io, parsed))
    return r;
  COLBWorkFlowValidationRuleEngine writer;
  CNewLXTransaction record;
  if (long r = writer.BuildNewLXTransaction(data->GetCurrentAccountName(), parsed, record))
    return r;
  CTransaction* made = nullptr;
  long result = (c.GetProvider().*build)(*data, record, made);
  std::unique_ptr<CTransaction> txn(made);  // the builder's object, ours to delete
  if (result != 0) return result;
  TEditTag* edit = txn ? txn->GetTEditHandle() : nullptr;
  if (!edit) return kNoWorkflow;
  edit->SetFlags(edit->GetFlags() | editFlags);
  EditNewTrans(edit, view);
  return 0;
}

}  // namespace

namespace WorkflowFormCommands {

// The check of a downloaded transaction carries the flag that tells the host's check form so.
long OpenLXFormWriteCheck(Controller& c, Util::TString& io) {
  return OpenPreFilledForm(c, io, &COLBWorkflowDataProvider::CreateCheckForForm, 3,
                           kTEditFromDownload);
}
long OpenLXFormMakeDeposit(Controller& c, Util::TString& io) {
  return OpenPreFilledForm(c, io, &COLBWorkflowDataProvider::CreateDepositForForm, 2);
}
long OpenLXFormEnterCreditCardCharge(Controller& c, Util::TString& io) {
  return OpenPreFilledForm(c, io, &COLBWorkflowDataProvider::CreateCreditCardChargeForForm, 1);
}
long OpenLXFormEnterCreditCardCredit(Controller& c, Util::TString& io) {
  return OpenPreFilledForm(c, io, &COLBWorkflowDataProvider::CreateCreditCardCreditForForm, 11);
}
long OpenLXFormTransferFunds(Controller& c, Util::TString& io) {
  return OpenPreFilledForm(c, io, &COLBWorkflowDataProvider::CreateTransferForForm, 26);
}
long OpenLXFormMakeJournalEntriesMoneyIn(Controller& c, Util::TString& io) {
  return OpenPreFilledForm(c, io, &COLBWorkflowDataProvider::CreateJournalMoneyInForForm, 8);
}
long OpenLXFormMakeJournalEntriesMoneyOut(Controller& c, Util::TString& io) {
  return OpenPreFilledForm(c, io, &COLBWorkflowDataProvider::CreateJournalMoneyOutForForm, 8);
}

long OpenRegisters(Controller& c, Util::TString&) {
  if (!c.GetWorkflowData()) return 0;
  CAccnt account(c.GetWorkflowData()->GetCurrentAccountRecNum());
  if (!account.IsValid()) return 0;
  CArguments args;
  args.PutEdListElem("Account", &account);
  ExecuteCommandInCurrentContext("lxw:OpenAccountRegister", args);
  return 0;
}

long OpenLXContactInfo(Controller&, Util::TString& io) {
  std::string bank = Cut(io.c_str(), kBankNameField);
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() || !(account.GetName() == io)) continue;
    const char* name =
        account.GetOnlineBankID() ? EBCache::MapBIDToBankName(account.GetOnlineBankID()) : nullptr;
    bank = Cut(name ? name : "", kBankNameField);
    break;
  }
  // With the Ctrl key held, the trusted roots file is built again when it is missing; the key
  // shows nothing.
  if (GetAsyncKeyState(VK_CONTROL) & 0x8000) {
    RebuildMissingRootCertFile();
    return 0;
  }
  std::string customer, technical, web;
  if (uint32_t bid = EBCache::MapBankNameToBID(bank.c_str())) {
    const OEBrenBrandDetails* brand = OlBrandList::TheOlBrandList()->GetBrandDetails(bid);
    customer = brand ? Cut(brand->GetCSPhone(), kContactField) : "";
    technical = brand ? Cut(brand->GetTSPhone(), kContactField) : "";
    web = brand ? Cut(brand->GetURL(), kContactField) : "";
    for (std::string* value : {&customer, &technical, &web})
      if (value->empty()) *value = kNone;
  }
  std::string filled = ContactInfoText(bank, customer, technical, web);
  LXInfoMsgO(nullptr, LX_HERE, filled.c_str(), true);
  return 0;
}

long RunLXAddNewLXAccount(Controller& c, Util::TString& io) {
  stAddNewEdlistItem request;
  if (long r = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseEdListItem(io, request))
    return r;
  Util::TString added;
  long result = c.GetProvider().AddNewLXAccount(request, added);
  io = added;
  if (result == kNotAdded) result = 0;
  if (result == 0 && c.GetWorkflowData())
    return c.GetProvider().ReadLXAccounts(*c.GetWorkflowData());
  return result;
}

long RunLXAddNewLXClass(Controller& c, Util::TString& io) {
  stAddNewEdlistItem request;
  if (long r = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseEdListItem(io, request))
    return r;
  Util::TString added;
  long result = c.GetProvider().AddNewLXClass(request, added);
  io = added;
  return result == kNotAdded ? 0 : result;
}

long RunLXAddNewLXName(Controller& c, Util::TString& io) {
  stAddNewEdlistItem request;
  if (long r = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseEdListItem(io, request))
    return r;
  struct Adding {
    Controller& c;
    explicit Adding(Controller& controller) : c(controller) {
      WorkflowForms().addingName = true;
      c.SetIgnoreNameChanges(true);
    }
    ~Adding() {
      WorkflowForms().addingName = false;
      c.SetIgnoreNameChanges(false);
    }
  } adding(c);
  Util::TString added;
  long result = c.GetProvider().AddNewLXName(request, added);
  io = added;
  bool dialogAdded = result == 0;
  if (result == kNotAdded) result = 0;
  CName name;
  if (!dialogAdded || added.IsEmpty() || name.StringToItem(added.c_str(), 0, 0) != 1) return result;
  if (name.GetType() != kVendorType) {
    new CDelayedSendLXNameChangeNotification(kPasses, 0, "HandlePayeeChange");
    return 0;
  }
  COLBWorkflowData* data = c.GetWorkflowData();
  long read = data ? c.GetProvider().ReadLXAccounts(*data) : 0;
  if (read == 0 && data && c.GetMatchEngine() &&
      c.GetMatchEngine()->IsLXNameUsedByDownloadedTxn(added, *data) != 0)
    new CDelayedSendLXNameChangeNotification(kPasses, 0, "NewVendorRenamedCreated");
  return read;
}

long ShowOLBModePreference(Controller&, Util::TString&) {
  ExecuteCommand("lxw:preferences?tab=checkco");
  return 0;
}

long DisplayPreFillDiscardOneTimeMessage(Controller&, Util::TString& io) {
  std::string text = io.c_str();
  io = "OT_ERROR";
  if (!text.empty() && OneTimeMessage(nullptr, kPreFillDiscardMessage, text.c_str(), nullptr) == 1)
    io = "OT_OK";
  return 0;
}

long ShowMessageBoxNonPrintableCharactersInLXNames(Controller&, Util::TString&) {
  Util::TString text;
  text.LoadStringA(GetOnlineInstance(), StringList::kCategorization, kNonPrintableEntry);
  LXInfoMsgO(nullptr, LX_HERE, text.c_str(), true);
  return 0;
}

long SetEditMenuTitle(Controller&, Util::TString& io) {
  WorkflowForms().editMenuTitle = io;
  return 0;
}

long SetCutMenuItemIsEnabled(Controller&, Util::TString& io) {
  WorkflowForms().cutEnabled = IsTrue(io);
  return 0;
}

long SetCopyMenuItemIsEnabled(Controller&, Util::TString& io) {
  WorkflowForms().copyEnabled = IsTrue(io);
  return 0;
}

long SetPasteMenuItemIsEnabled(Controller&, Util::TString& io) {
  WorkflowForms().pasteEnabled = IsTrue(io);
  return 0;
}

long SetRHSGridRowActiveState(Controller& c, Util::TString& io) {
  c.SetGridRowActive(IsTrue(io));
  return 0;
}

}  // namespace WorkflowFormCommands

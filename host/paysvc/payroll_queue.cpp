// The payroll object's queue: the payroll data waiting in the company file (paychecks on the
// paychecks line, the other kinds in payroll_items by their line), its summaries and details,
// the answers of the last send, and the send itself over the payroll service's HTTPS.
//
//   texts         amounts, plurals, the summary line of each kind
//   the queue     AddQueueItems, ClearQueue, summaries and details
//   the send      PayrollSend: the PIN, the request, the answer and its record
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/olengine/net.h"
#include "host/paysvc.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"

#include "company/company_file.h"
#include "paysvc/payroll_answer.h"
#include "paysvc/payroll_exchange.h"
#include "paysvc/payroll_record.h"
#include "preflib/personal_values.h"

using Line = COnlineSendManager::SummaryLineType;
using PaySvc::Log;
using PaySvc::Tell;

namespace {

constexpr int32_t kPinFormId = 851;
constexpr size_t kPinSize = 26;

PayrollPinPrompt& PinPrompt() {
  static PayrollPinPrompt prompt = nullptr;
  return prompt;
}

std::string Money(int64_t cents) {
  bool negative = cents < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string whole = std::to_string(magnitude / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  char cents2[4];
  std::snprintf(cents2, sizeof cents2, "%02u", static_cast<unsigned>(magnitude % 100));
  return std::string(negative ? "-$" : "$") + whole + "." + cents2;
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The summary of a line's items ("" for none).
std::string LineText(Line line, size_t count, int64_t cents) {
  if (count == 0) return "";
  switch (line) {
    case COnlineSendManager::kLineDirectDeposit:
      return " Send direct deposit and usage data: " + Count(count, "item", "items");
    case COnlineSendManager::kLineStateTaxes:
      return " Send state tax data: " + Count(count, "item", "items");
    case COnlineSendManager::kLineVendorDirectDeposit:
      return " Send vendor direct deposits: " + Count(count, "payment", "payments") + " for " +
             Money(cents);
    case COnlineSendManager::kLinePaychecks:
      return " Send payroll data: " + Count(count, "paycheck", "paychecks") + " for " +
             Money(cents);
    case COnlineSendManager::kLineLocalTaxes:
      return " Send local tax data: " + Count(count, "item", "items");
    case COnlineSendManager::kLineDirectDepositForVendors:
      return " Send direct deposit for vendors: " + Count(count, "payment", "payments") + " for " +
             Money(cents);
    case COnlineSendManager::kLineCloud:
      return " Send payroll data to the cloud: " + Count(count, "item", "items");
    case COnlineSendManager::kLineCloudV2:
      return " Send payroll data to the cloud service: " + Count(count, "item", "items");
    default:
      return " Send payroll data: " + Count(count, "item", "items");
  }
}

bool ValidLine(int64_t line) {
  return line >= 0 && line < COnlineSendManager::kSummaryLines &&
         line != COnlineSendManager::kLineNothingToSend;
}

}  // namespace

void PSSetServicePinPrompt(PayrollPinPrompt prompt) { PinPrompt() = prompt; }

// ---- the queue ---------------------------------------------------------------------------

COnlinePayroll::COnlinePayroll() : m_summaries(COnlineSendManager::kSummaryLines) {
  AddQueueItems(nullptr);
  ReInitRequestSummary(COnlineSendManager::kItemPayrollData);
}

COnlinePayroll::~COnlinePayroll() = default;

int32_t COnlinePayroll::Init(bool /*flag*/) {
  return Company::Db() && !PaySvc::Flag(PaySvc::kKeyDisabled) ? 1 : 0;
}

void COnlinePayroll::DeleteQueue() {
  ClearQueue();
  m_responses.clear();
  for (Util::TString& s : m_summaries) s.Release();
}

void COnlinePayroll::ClearQueue() { m_queue.clear(); }

void COnlinePayroll::AddQueueItems(void* /*context*/) {
  m_queue.clear();
  if (!Company::Db()) return;
  Company::Stmt paychecks(
      "SELECT id, employee, amount_cents FROM paychecks WHERE sent = 0 ORDER BY id");
  while (paychecks.Step() == SQLITE_ROW)
    m_queue.push_back({paychecks.Int(0), COnlineSendManager::kLinePaychecks, true,
                       "Paycheck for " + paychecks.Text(1), paychecks.Int(2)});
  Company::Stmt items(
      "SELECT id, line, description, amount_cents FROM payroll_items WHERE sent = 0 ORDER BY id");
  while (items.Step() == SQLITE_ROW) {
    if (!ValidLine(items.Int(1))) continue;
    m_queue.push_back(
        {items.Int(0), static_cast<Line>(items.Int(1)), false, items.Text(2), items.Int(3)});
  }
}

void COnlinePayroll::ReInitRequestSummary(COnlineSendManager::ItemType type) {
  if (type != COnlineSendManager::kItemPayrollData) return;
  for (int32_t line = 0; line < COnlineSendManager::kSummaryLines; ++line) {
    size_t count = 0;
    int64_t cents = 0;
    for (const QueueItem& item : m_queue) {
      if (item.line != line) continue;
      ++count;
      cents += item.amountCents;
    }
    m_summaries[static_cast<size_t>(line)] =
        LineText(static_cast<Line>(line), count, cents).c_str();
  }
}

void COnlinePayroll::ReInitResponseSummary(COnlineSendManager::ItemType type) {
  std::erase_if(m_responses, [type](const auto& entry) { return entry.first.first == type; });
}

Util::TString COnlinePayroll::GetRequestSummary(COnlineSendManager::ItemType type) const {
  Util::TString all;
  if (type != COnlineSendManager::kItemPayrollData) return all;
  for (const Util::TString& line : m_summaries) {
    if (line.IsEmpty()) continue;
    all.Append(line);
    all.Append("\n");
  }
  return all;
}

Util::TString COnlinePayroll::GetRequestSummary(COnlineSendManager::ItemType type,
                                                COnlineSendManager::SummaryLineType line) const {
  if (type != COnlineSendManager::kItemPayrollData || line < 0 ||
      line >= COnlineSendManager::kSummaryLines)
    return Util::TString();
  return m_summaries[static_cast<size_t>(line)];
}

Util::TString COnlinePayroll::GetRequestDetail(COnlineSendManager::ItemType type) const {
  std::string detail;
  if (type == COnlineSendManager::kItemPayrollData)
    for (const QueueItem& item : m_queue)
      detail += item.description + ": " + Money(item.amountCents) + "\n";
  return Util::TString(detail.c_str());
}

const PayrollResponse* COnlinePayroll::Response(int32_t type, int32_t responseType,
                                                short index) const {
  auto it = m_responses.find({type, responseType});
  if (it == m_responses.end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
    return nullptr;
  return &it->second[static_cast<size_t>(index)];
}

Util::TString COnlinePayroll::GetResponseSummary(COnlineSendManager::ItemType type,
                                                 COnlineSendManager::ItemType responseType,
                                                 short index) const {
  const PayrollResponse* response = Response(type, responseType, index);
  return response ? response->summary : Util::TString();
}

Util::TString COnlinePayroll::GetResponseDetail(COnlineSendManager::ItemType type,
                                                COnlineSendManager::ItemType responseType,
                                                short index) const {
  const PayrollResponse* response = Response(type, responseType, index);
  return response ? response->detail : Util::TString();
}

Util::TString COnlinePayroll::GetVendorResponseSummary() const {
  return Util::TString("Direct deposit for vendors: status from the Payroll Service");
}

bool COnlinePayroll::IsThereNothingToSend() const { return m_queue.empty(); }

void COnlinePayroll::EnableRequest(COnlineSendManager::ItemType type, bool selected) {
  if (selected) m_enabled.push_back(type);
}

DateType32 COnlinePayroll::GetAccessDate() const {
  std::string value = PaySvc::Value(PaySvc::kKeyAccessDate);
  char* end = nullptr;
  unsigned long date = std::strtoul(value.c_str(), &end, 10);
  DateType32 access = DateType32::FromValue(static_cast<uint32_t>(date));
  return end && *end == '\0' && access.IsValid() ? access : NullDate();
}

void COnlinePayroll::CreateCompanyAdjustmentTxns() {}

void COnlinePayroll::SetForcefullyCloseSendCenter(bool close) { m_forceClose = close; }

bool COnlinePayroll::GetForcefullyCloseSendCenter() const { return m_forceClose; }

void COnlinePayroll::CheckForPatches(int32_t kind) {
  Log(Util::kLevelInfo, "asked to look for payroll updates (" + std::to_string(kind) + ")");
  PaySvc::NotePatchCheck();
}

// ---- the send ----------------------------------------------------------------------------

struct PayrollSend {
  static bool Run(COnlinePayroll& payroll);
  // Records what the service took (ids, the id of each item of the queue), in one write of
  // the company file.
  static bool Record(const COnlinePayroll& payroll, const std::vector<std::string>& ids,
                     const PaySvc::PayrollAnswer& answer);
  // The items' ids: the company's name at the service (its service ID), its company file's id
  // and the item's, so that no two companies of the service share one, not even when one's
  // file is a copy of the other's.
  static std::vector<std::string> ItemIds(const std::string& serviceId,
                                          const COnlinePayroll& payroll);
};

namespace {

void WipeAll(std::vector<std::string>& texts) {
  for (std::string& text : texts) Prefs::WipeText(text);
}

// What the user is told of a send whose exchange failed: a request that went out and whose
// answer was lost is no request that never reached the service.
std::string FailedExchangeText(const OENetResult& result) {
  if (result.httpStatus)
    return "The payroll service refused the request (HTTP status " +
           std::to_string(result.httpStatus) + "): nothing was recorded as sent.";
  bool delivered = result.bytesSent > 0 &&
                   (result.error == OENetError::kTimeout || result.error == OENetError::kCutShort ||
                    result.error == OENetError::kTooLarge);
  if (delivered)
    return "The payroll service's answer was lost (" + result.errorText +
           ") after the request went out: nothing was recorded as sent. Send again: the same "
           "items go under the same ids, and the service takes none of them twice.";
  return "Lorvanix could not reach the payroll service: " + result.errorText +
         " Nothing was recorded as sent.";
}

}  // namespace

std::vector<std::string> PayrollSend::ItemIds(const std::string& serviceId,
                                              const COnlinePayroll& payroll) {
  // Built in place, each buffer of its final size, so that no copy of the service ID is let go
  // unwiped on the way.
  std::string fileId = PaySvc::CompanyFileId();
  std::string prefix;
  prefix.reserve(serviceId.size() + 1 + fileId.size());
  prefix.append(serviceId).append(":").append(fileId);
  std::vector<std::string> ids;
  ids.reserve(payroll.m_queue.size());
  for (const COnlinePayroll::QueueItem& item : payroll.m_queue) {
    std::string id;
    id.reserve(prefix.size() + 32);
    id.append(prefix).append(item.paycheck ? ":paycheck:" : ":item:");
    id.append(std::to_string(item.id));
    ids.push_back(std::move(id));
  }
  Prefs::WipeText(prefix);
  return ids;
}

bool PayrollSend::Run(COnlinePayroll& payroll) {
  std::vector<int32_t> enabled;
  enabled.swap(payroll.m_enabled);
  bool payrollData = false;
  for (int32_t type : enabled)
    payrollData = payrollData || type == COnlineSendManager::kItemPayrollData;
  if (!payrollData || payroll.m_queue.empty()) return false;

  std::string address = PaySvc::ServiceAddress();
  if (address.empty()) {
    Tell(
        "The payroll service's address is not set (lxw.ini [PayrollService] Address): nothing "
        "was sent.");
    return false;
  }
  std::string serviceId;
  if (!PaySvc::ServiceId(serviceId) || serviceId.empty()) {
    Prefs::WipeText(serviceId);
    Tell("This company file has no payroll service ID: nothing was sent.");
    return false;
  }
  char pin[kPinSize] = {};
  if (PinPrompt()) PinPrompt()(pin, kPinFormId);
  std::string typed(pin, strnlen(pin, sizeof pin));
  WipeSensitiveBuffer(pin, sizeof pin);
  if (typed.empty()) {
    Prefs::WipeText(serviceId);
    Log(Util::kLevelInfo, "no PIN was given: nothing was sent");
    return false;
  }

  std::vector<std::string> ids = ItemIds(serviceId, payroll);
  std::vector<PaySvc::SentItem> items;
  items.reserve(payroll.m_queue.size());
  for (size_t i = 0; i < payroll.m_queue.size(); ++i) {
    const COnlinePayroll::QueueItem& item = payroll.m_queue[i];
    items.push_back({ids[i], item.line, item.description, item.amountCents});
  }
  std::string body = PaySvc::BuildSendRequest(serviceId, typed, PaySvc::CompanyFileId(),
                                              COnlineSendManager::kItemPayrollData, items);
  Prefs::WipeText(typed);
  Prefs::WipeText(serviceId);
  for (PaySvc::SentItem& item : items) Prefs::WipeText(item.id);
  OENetResult result = PaySvc::Post(address + "/send", body);
  Prefs::WipeText(body);

  // The answer names the items by their ids, which hold the service ID.
  if (!result.Succeeded()) {
    Prefs::WipeText(result.body);
    WipeAll(ids);
    Log(Util::kLevelError, "the send failed: " + result.errorText);
    Tell(FailedExchangeText(result));
    return false;
  }
  PaySvc::PayrollAnswer answer;
  std::string why;
  bool read = PaySvc::ReadPayrollAnswer(result.body, answer, why);
  Prefs::WipeText(result.body);
  if (!read) {
    WipeAll(ids);
    Log(Util::kLevelError, "the answer could not be read: " + why);
    Tell("The payroll service's answer could not be read (" + why +
         "): nothing was recorded as sent. The next send repeats the same items under the same "
         "ids, which the service recognises.");
    return false;
  }
  size_t taken = 0;
  if (answer.accepted)
    for (const std::string& id : ids)
      taken += std::find(answer.taken.begin(), answer.taken.end(), id) != answer.taken.end();
  bool recorded = !answer.accepted || Record(payroll, ids, answer);
  WipeAll(ids);
  WipeAll(answer.taken);
  if (!recorded) {
    std::string cause = Company::WriteFailureText();
    Log(Util::kLevelError, "the company file did not record the send: " + cause);
    Tell("The payroll service took the payroll data, but the company file could not record it" +
         (cause.empty() ? std::string() : " (" + cause + ")") +
         ". The next send repeats the same items, which the service recognises.");
  }
  if (!answer.accepted) {
    Log(Util::kLevelInfo, "the service refused the payroll data");
    Tell("The payroll service did not take the payroll data: " +
         (answer.responses.empty() ? std::string("it gave no reason.")
                                   : answer.responses.front().summary));
  }
  payroll.m_forceClose = answer.closeSendCenter;
  for (PaySvc::AnswerResponse& r : answer.responses) {
    auto& list = payroll.m_responses[{r.type, r.responseType}];
    list.push_back({r.summary.c_str(), r.detail.c_str()});
    payroll.AddResponse(static_cast<COnlineSendManager::ItemType>(r.type),
                        static_cast<COnlineSendManager::ItemType>(r.responseType),
                        static_cast<short>(list.size() - 1));
  }
  for (PaySvc::AnswerMessage& m : answer.messages) {
    Util::TString header(m.header.c_str());
    Util::TString text(m.body.c_str());
    payroll.AddMessage(&header, &text);
  }
  // The console reads these lines: only a send taken and recorded whole is the payroll data sent.
  size_t waiting = payroll.m_queue.size() - (recorded ? taken : 0);
  if (!answer.accepted) {
    Log(Util::kLevelInfo, "nothing taken");
  } else if (waiting == 0) {
    Log(Util::kLevelInfo, "the service took the payroll data");
  } else {
    std::string part = "payroll service took " + std::to_string(taken) + " of the " +
                       Count(payroll.m_queue.size(), "payroll item", "payroll items") +
                       (recorded ? "" : ", but the company file could not record them") + "; " +
                       std::to_string(waiting) + (waiting == 1 ? " waits" : " wait") +
                       " to be sent";
    if (recorded) Tell("The " + part + ".");
    Log(Util::kLevelInfo, "the send was done in part: the " + part);
  }
  return answer.accepted;
}

bool PayrollSend::Record(const COnlinePayroll& payroll, const std::vector<std::string>& ids,
                         const PaySvc::PayrollAnswer& answer) {
  CompanyWriteScope write;
  if (!write.Began()) return false;
  bool ok = true;
  for (size_t i = 0; i < payroll.m_queue.size() && i < ids.size(); ++i) {
    const COnlinePayroll::QueueItem& item = payroll.m_queue[i];
    bool taken = std::find(answer.taken.begin(), answer.taken.end(), ids[i]) != answer.taken.end();
    if (!taken || !ok) continue;
    Company::Stmt w(item.paycheck ? "UPDATE paychecks SET sent = 1 WHERE id = ?"
                                  : "UPDATE payroll_items SET sent = 1 WHERE id = ?");
    ok = w.Bind(1, item.id).Run();
  }
  DateType32 access = answer.accessDate.IsNull() ? GetSystemDate() : answer.accessDate;
  ok = ok && PaySvc::SetValue(PaySvc::kKeyAccessDate, std::to_string(access.GetValue()));
  if (ok && !answer.taxTable.empty())
    ok = PaySvc::SetValue(PaySvc::kKeyNewTaxTable, answer.taxTable);
  for (const PaySvc::AnswerServiceMessage& m : answer.serviceMessages) {
    if (!ok) break;
    Company::Stmt w(
        "INSERT OR IGNORE INTO payroll_messages(kind, header, file_name, body, link, first_date, "
        "second_date, contexts, service_key) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ok = w.Bind(1, m.promotion ? 1 : 0)
             .Bind(2, m.header)
             .Bind(3, m.fileName)
             .Bind(4, m.body)
             .Bind(5, m.link)
             .Bind(6, m.first.GetValue())
             .Bind(7, m.second.GetValue())
             .Bind(8, m.contexts)
             .Bind(9, m.key)
             .Run();
  }
  return write.End(ok);
}

bool COnlinePayroll::GoOnline() { return PayrollSend::Run(*this); }

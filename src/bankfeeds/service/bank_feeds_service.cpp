// The module's own bank-feeds service.
#include "bankfeeds/service/bank_feeds_service.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/featbridge.h"
#include "host/toollib/kill_switch.h"
#include "host/toollib/money.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/document_bounds.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/json_reader.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "bankfeeds/model/idx_accounts.h"
#include "bankfeeds/model/workflow_data.h"
#include "base/boundary.h"
#include "base/log.h"
#include "connect/olb_bridge.h"
#include "connect/rest_client.h"

namespace {

CBankFeedsService g_ownService;
CBankFeedsService* g_service = &g_ownService;

}  // namespace

namespace {

// A member read as a 16-bit signed number: decimal digits with nothing but white space
// around them, in range.
int16_t ReadInt16(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  if (start == std::string::npos) throw std::invalid_argument("an empty number");
  std::string digits = text.substr(start, end - start + 1);
  size_t used = 0;
  long value = std::stol(digits, &used, 10);
  if (used != digits.size() || value < INT16_MIN || value > INT16_MAX)
    throw std::invalid_argument("not a 16-bit number: " + digits);
  return static_cast<int16_t>(value);
}

// A text's code points, each surrogate pair as one (wchar_t holds 32 bits here).
std::wstring ToWide(const std::u16string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    out += static_cast<wchar_t>(c);
  }
  return out;
}

// Keeps the low byte of each character, as the service's dates, amounts and ids are ASCII.
std::string Narrow(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (wchar_t c : ToWide(Util::Utf8ToUtf16(utf8)))
    out += static_cast<char>(static_cast<uint32_t>(c) & 0xFF);
  return out;
}

// A member every element must hold, by its text: a missing one, an object or an array throws.
std::string Member(const nlohmann::json& o, const char* name) {
  std::string text;
  if (!Util::JsonReader::ScalarText(o.at(name), text))
    throw std::invalid_argument(std::string(name) + " is not a text");
  return text;
}

// The elements of a reply that is a list; any other reply throws.
const nlohmann::json& Elements(const nlohmann::json& reply) {
  if (!reply.is_array()) throw std::invalid_argument("the reply is not a list");
  return reply;
}

// The service's replies are flat lists; their trees are bounded as every document from outside.
constexpr Util::DocumentBounds kReplyBounds = {32u << 20, 16, 1000000};

// The reply into root; false with its line when it is out of bounds. A reply that is no JSON
// throws, as an element that does not read does.
template <class Char>
bool ReadReply(std::basic_string_view<Char> text, const char* reply, nlohmann::json& root) {
  Util::JsonReader::Refusal refused = Util::JsonReader::Read(text, kReplyBounds, root);
  if (refused.outOfBounds) {
    LogError(LX_HERE, "IDX::CBankFeedsService::%s is not read: %s", reply, refused.why.c_str());
    return false;
  }
  if (refused) throw std::invalid_argument(refused.why);
  return true;
}

// The downloaded transactions' index is on while a reply is read, so that a reply of many
// transactions finds each one's place at once; it goes off however the read ends.
class BulkRead {
 public:
  explicit BulkRead(COLBWorkflowData& data) : m_data(data) { m_data.SetDownloadedBulkRead(true); }
  ~BulkRead() { m_data.SetDownloadedBulkRead(false); }
  BulkRead(const BulkRead&) = delete;
  BulkRead& operator=(const BulkRead&) = delete;

 private:
  COLBWorkflowData& m_data;
};

}  // namespace

bool ParseIdxTransactions(const std::u16string& text, COLBWorkflowData& data) {
  LogTrace(LX_HERE, "IDX::ParseJsonResponse starts");
  if (text.empty()) return false;
  try {
    nlohmann::json reply;
    if (!ReadReply(std::u16string_view(text), "the transactions reply", reply)) return false;
    BulkRead bulk(data);
    for (const nlohmann::json& element : Elements(reply)) {
      CDownloadedTxnItem item;
      item.transactionType =
          static_cast<uint16_t>(ReadInt16(Narrow(Member(element, "transactionType"))));
      std::string posted = Narrow(Member(element, "postedDate"));
      if (posted.size() >= 10)
        item.postingDate = DMDateType(posted.substr(0, 10).c_str()).GetDate();
      std::string date = Narrow(Member(element, "transDate"));
      if (date.size() >= 10) item.date = DMDateType(date.substr(0, 10).c_str()).GetDate();
      item.amount = DMBalType(Narrow(Member(element, "amount")).c_str()).GetBalType();
      item.number = Util::Utf8ToCp1252(Member(element, "checkNum")).c_str();
      item.memo = Util::Utf8ToCp1252(Member(element, "memo")).c_str();
      item.payee = Util::Utf8ToCp1252(Member(element, "name")).c_str();
      Member(element, "accountName");  // required; the workflow keeps its own account
      std::string serviceId = Narrow(Member(element, "transactionId"));
      item.serviceTransactionId = serviceId.c_str();
      item.id = data.ServiceTxnItemId(serviceId);
      item.status = 0;
      int flag = 0;
      data.GetDownloadedTxnAddFlag(item, flag);
      item.addFlag = flag;
      data.AddOrUpdateDownloadedTxn(std::move(item));
    }
  } catch (const std::exception& e) {
    LogError(LX_HERE, "IDX::CBankFeedsService::Unable to parse json response. Error : %s ",
             e.what());
    return false;
  } catch (...) {
    LogError(LX_HERE, "IDX::CBankFeedsService::Unable to parse json response");
    return false;
  }
  LogTrace(LX_HERE, "IDX::ParseJsonResponse ends.");
  return true;
}

std::string BuildIdxStatusRequest(const std::vector<Util::TString>& ids, int16_t status) {
  std::string out = "[";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out += ',';
    out += "{\"transactionId\":\"";
    for (char c : std::string(ids[i].c_str())) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
        out += escaped;
      } else {
        out += c;
      }
    }
    out += "\",\"transactionStatus\":" + std::to_string(status) + "}";
  }
  return out + "]";
}

bool ParseIdxStatusReply(const std::string& text, std::vector<int16_t>& statuses) {
  try {
    nlohmann::json reply;
    if (!ReadReply(std::string_view(text), "the status reply", reply)) return false;
    for (const nlohmann::json& element : Elements(reply))
      statuses.push_back(ReadInt16(Member(element, "transactionStatus")));
  } catch (...) {
    LogError(LX_HERE,
             "IDX::CBankFeedsService::Unable to parse json response in ParseTxnUpdateJsonResponse");
    return false;
  }
  return true;
}

namespace {

// A record number or count: white space, an optional sign and digits; what follows the digits
// is ignored. No digits, or a value beyond 32 bits, fails.
int32_t ReadInt32(const std::string& text) {
  size_t at = text.find_first_not_of(" \t\r\n\f\v");
  if (at == std::string::npos) throw std::invalid_argument("an empty number");
  size_t digits = at + ((text[at] == '+' || text[at] == '-') ? 1 : 0);
  if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits])))
    throw std::invalid_argument("not a number: " + text);
  long long value = std::stoll(text.substr(at));
  if (value < INT32_MIN || value > INT32_MAX) throw std::out_of_range("beyond 32 bits: " + text);
  return static_cast<int32_t>(value);
}

COLBIdxAccountItem ReadAccount(const nlohmann::json& o, bool whole) {
  COLBIdxAccountItem item;
  auto text = [&](const char* name) { return Member(o, name); };
  item.coaRecNum = ReadInt32(text("coaRecNum"));
  if (std::string date = text("lastTransactionDate"); !date.empty())
    item.lastTransactionDate = DMDateType(date.c_str()).GetDate();
  if (std::string amount = text("balance"); !amount.empty())
    item.balance = DMBalType(amount.c_str()).GetBalType();
  auto copy = [&](const char* name, Util::TString& field) {
    if (std::string value = text(name); !value.empty())
      field = Util::TString(Util::Utf8ToCp1252(value).c_str());
  };
  copy("bankName", item.bankName);
  copy("accountType", item.accountType);
  copy("maskedAccountNum", item.maskedAccountNum);
  if (std::string bank = text("bankId"); !bank.empty()) item.bankId = ReadInt32(bank);
  if (std::string count = text("numTxnsToReview"); !count.empty())
    item.numTxnsToReview = static_cast<uint32_t>(std::max(ReadInt32(count), 0));
  if (whole) {
    copy("providerId", item.providerId);
    copy("fdpAccountId", item.fdpAccountId);
  }
  return item;
}

// The account replies are UTF-16, read as UTF-8; their texts are kept in the host's code page.
template <class Parse>
bool ReadAccounts(int32_t status, const std::u16string& reply, Parse&& parse, const char* failed) {
  if (status != OLB_Bridge::kStatusOK) return false;
  std::string text = reply.empty() ? std::string() : Util::Utf16ToUtf8(reply);
  if (text.empty()) return true;
  if (!parse(text)) {
    LogError(LX_HERE, "%s", failed);
    return false;
  }
  return true;
}

}  // namespace

bool ParseIdxAccount(const std::string& text, IOLBIdxAccountSink& data) {
  try {
    nlohmann::json reply;
    if (!ReadReply(std::string_view(text), "the account reply", reply)) return false;
    data.AddOrUpdateIdxAccount(ReadAccount(reply, false));
  } catch (const std::exception& e) {
    LogError(LX_HERE,
             "IDX::CBankFeedsService::Unable to parse json response in "
             "ParseGetAccountJsonResponse. Error : %s ",
             e.what());
    return false;
  }
  return true;
}

bool ParseIdxAccounts(const std::string& text, IOLBIdxAccountSink& data) {
  try {
    nlohmann::json reply;
    if (!ReadReply(std::string_view(text), "the accounts reply", reply)) return false;
    for (const nlohmann::json& element : Elements(reply))
      data.AddOrUpdateIdxAccount(ReadAccount(element, true));
  } catch (...) {
    LogError(LX_HERE,
             "IDX::CBankFeedsService::Unable to parse json response in "
             "ParseGetAllAccountsJsonResponse");
    return false;
  }
  return true;
}

bool CBankFeedsService::ReadOnlineAccount(int32_t accountRecNum, IOLBIdxAccountSink& data) {
  return Guarded(LX_HERE, "IDX::ReadOnlineAccount", false, [&] {
    std::u16string reply;
    int32_t status = OLB_Bridge().GetAccountForLxdtCoA(accountRecNum, reply);
    return ReadAccounts(
        status, reply, [&](const std::string& text) { return ParseIdxAccount(text, data); },
        "IDX::ParseGetAccountJsonResponse failed");
  });
}

bool CBankFeedsService::ReadOnlineAccounts(IOLBIdxAccountSink& data) {
  return Guarded(LX_HERE, "IDX::ReadOnlineAccounts", false, [&] {
    std::u16string reply;
    int32_t status = OLB_Bridge().GetAllAccountsForRealm(reply);
    return ReadAccounts(
        status, reply, [&](const std::string& text) { return ParseIdxAccounts(text, data); },
        "IDX::ParseGetAllAccountsJsonResponse failed");
  });
}

void CBankFeedsService::AcquireAccountsRequest(std::string request) {
  OLB_Bridge().AcquireAccountsRequest(request);
}

void CBankFeedsService::AcquireTransactionsRequest(int32_t accountRecNum) {
  OLB_Bridge().AcquireTransactionsRequest(accountRecNum);
}

std::string CBankFeedsService::GetRealmId() {
  std::string realm;
  try {
    FeatBridgeForCall bridge;
    if (!bridge.Loaded()) return realm;
    auto get = bridge.Entry<FeatGetRealmIdFn>(kFeatBridgeGetRealmId);
    if (!get) return realm;
    const char* text = get();
    if (text) realm = text;
  } catch (...) {
    LogProgress(LX_HERE, "IDX::Unble to get company file realm id");
  }
  return realm;
}

bool CBankFeedsService::DownloadTransactions(int32_t accountRecNum, uint32_t bid,
                                             COLBWorkflowData& data) {
  if (accountRecNum < 0) return false;
  LogProgress(LX_HERE, "IDX::DownloadTransactions starts");
  std::u16string reply;
  int32_t status = OLB_Bridge().GetTransactionsRequest(accountRecNum, bid, reply);
  if (status != OLB_Bridge::kStatusOK) return false;
  if (reply.empty()) return true;
  if (!ParseIdxTransactions(reply, data)) {
    LogError(LX_HERE, "IDX::DownloadTransactions::ParseJsonResponse failed");
    return false;
  }
  return true;
}

bool CBankFeedsService::UpdateIdxTransactionState(const std::vector<Util::TString>& ids,
                                                  int16_t status) {
  std::string reply;
  int32_t code = OLB_Bridge().SetFdpTransactionStatus(BuildIdxStatusRequest(ids, status), reply);
  if (code != OLB_Bridge::kStatusOK) return false;
  if (reply.empty()) return true;
  std::vector<int16_t> statuses;
  if (!ParseIdxStatusReply(reply, statuses)) {
    LogError(LX_HERE, "IDX::ParseTxnUpdateJsonResponse failed");
    return false;
  }
  for (int16_t s : statuses)
    if (s == 0) return false;
  return true;
}

void CBankFeedsService::FireAcquireAccountsRequest() { OLB_Bridge().FireAcquireAccountsRequest(); }

void CBankFeedsService::FireAcquireTransactionsRequest() {
  OLB_Bridge().FireAcquireTransactionsRequest();
}

void CBankFeedsService::LaunchStatusWidget() { OLB_Bridge().LaunchStatusWidget(); }

void CBankFeedsService::LaunchRefreshWidget(int32_t accountRecNum, const std::string& bid) {
  OLB_Bridge().LaunchRefreshWidget(accountRecNum, bid);
}

bool CBankFeedsService::IsFdpSupported(uint32_t bid) {
  return Guarded(LX_HERE, "IDX::IsFdpSupported::Unable to read DCE flag", false, [bid] {
    // Read as the statement rows' test of the same bank reads it.
    std::string key = std::to_string(bid) + ".isFDPSupported";
    return bid != 0 && KillSwitchHelper::getInstance()->IsFeatureEnabled("OLBEWC_V2", key.c_str());
  });
}

CBankFeedsService& CBankFeedsService::Get() { return *g_service; }

void CBankFeedsService::Install(CBankFeedsService* service) {
  g_service = service ? service : &g_ownService;
}

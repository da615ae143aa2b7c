// The module's own bank-feeds service.
#include "bankfeeds/service/bank_feeds_service.h"

#include <algorithm>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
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

// The reply's UTF-16 text as the wide JSON reader takes it: wchar_t holds 32 bits here, so
// each surrogate pair becomes one character (a lone surrogate stays as it is).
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

std::u16string ToUtf16(const std::wstring& text) {
  std::u16string out;
  for (wchar_t w : text) {
    auto c = static_cast<char32_t>(w);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// Keeps the low byte of each unit, as the service's dates, amounts and ids are ASCII.
std::string Narrow(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) out += static_cast<char>(static_cast<uint32_t>(c) & 0xFF);
  return out;
}

std::string Ansi(const std::wstring& text) { return Util::Utf16ToCp1252(ToUtf16(text)); }

std::wstring Member(const boost::property_tree::wptree& o, const wchar_t* name) {
  return o.get<std::wstring>(name);
}

// The service's replies are flat lists; the JSON reader recurses as deep as a text nests and
// keeps a node per value, so a reply is measured before it is read.
constexpr Util::DocumentBounds kReplyBounds = {32u << 20, 16, 1000000};

template <class Char>
bool WithinReplyBounds(std::basic_string_view<Char> text, const char* reply) {
  std::string why = Util::DocumentMeasure::CheckJson(text, kReplyBounds);
  if (why.empty()) return true;
  LogError(LX_HERE, "IDX::CBankFeedsService::%s is not read: %s", reply, why.c_str());
  return false;
}

}  // namespace

bool ParseIdxTransactions(const std::u16string& text, COLBWorkflowData& data) {
  LogTrace(LX_HERE, "IDX::ParseJsonResponse starts");
  if (text.empty()) return false;
  if (!WithinReplyBounds(std::u16string_view(text), "the transactions reply")) return false;
  try {
    boost::property_tree::wptree tree;
    std::wistringstream in(ToWide(text));
    boost::property_tree::json_parser::read_json(in, tree);
    for (const auto& [key, element] : tree) {
      CDownloadedTxnItem item;
      item.transactionType =
          static_cast<uint16_t>(ReadInt16(Narrow(Member(element, L"transactionType"))));
      std::string posted = Narrow(Member(element, L"postedDate"));
      if (posted.size() >= 10)
        item.postingDate = DMDateType(posted.substr(0, 10).c_str()).GetDate();
      std::string date = Narrow(Member(element, L"transDate"));
      if (date.size() >= 10) item.date = DMDateType(date.substr(0, 10).c_str()).GetDate();
      item.amount = DMBalType(Narrow(Member(element, L"amount")).c_str()).GetBalType();
      item.number = Ansi(Member(element, L"checkNum")).c_str();
      item.memo = Ansi(Member(element, L"memo")).c_str();
      item.payee = Ansi(Member(element, L"name")).c_str();
      Member(element, L"accountName");  // required; the workflow keeps its own account
      std::string serviceId = Narrow(Member(element, L"transactionId"));
      item.serviceTransactionId = serviceId.c_str();
      item.id = data.ServiceTxnItemId(serviceId);
      item.status = 0;
      int flag = 0;
      data.GetDownloadedTxnAddFlag(item, flag);
      item.addFlag = flag;
      data.AddOrUpdateDownloadedTxn(item);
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
  if (!WithinReplyBounds(std::string_view(text), "the status reply")) return false;
  try {
    boost::property_tree::ptree tree;
    std::istringstream in(text);
    boost::property_tree::json_parser::read_json(in, tree);
    for (const auto& [key, element] : tree)
      statuses.push_back(ReadInt16(element.get<std::string>("transactionStatus")));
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

COLBIdxAccountItem ReadAccount(const boost::property_tree::ptree& o, bool whole) {
  COLBIdxAccountItem item;
  auto text = [&](const char* name) { return o.get<std::string>(name); };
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

boost::property_tree::ptree ReadJson(const std::string& text) {
  boost::property_tree::ptree tree;
  std::istringstream in(text);
  boost::property_tree::json_parser::read_json(in, tree);
  return tree;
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
  if (!WithinReplyBounds(std::string_view(text), "the account reply")) return false;
  try {
    data.AddOrUpdateIdxAccount(ReadAccount(ReadJson(text), false));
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
  if (!WithinReplyBounds(std::string_view(text), "the accounts reply")) return false;
  try {
    for (const auto& [key, element] : ReadJson(text))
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

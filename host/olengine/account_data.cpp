// The names under which the host shows an online account a download named.
#include <string>

#include "host/olengine/accounts.h"
#include "host/olengine/caches.h"

namespace {

constexpr size_t kMaxName = 79;
constexpr size_t kMaxType = 20;

}  // namespace

std::string AccountData::FormatType() const {
  const char* text = "Checking";
  switch (m_accountType) {
    case kEBSavings:
      text = "Savings";
      break;
    case kEBCreditCard:
      text = "Credit Card";
      break;
    case kEBMoneyMarket:
      text = "Money Market";
      break;
    case kEBCreditLine:
      text = "Line of Credit";
      break;
    case kEBInvestment:
      text = "Investment";
      break;
    default:
      break;
  }
  return std::string(text).substr(0, kMaxType);
}

std::string AccountData::FormatName() const {
  if (!m_name.empty()) return m_name.substr(0, kMaxName);
  const char* bank = EBCache::MapBIDToBankName(m_bid);
  std::string name = bank ? bank : m_fiName;
  if (!name.empty()) name += " ";
  name += FormatType();
  std::string ending =
      m_accountNum.size() > 4 ? m_accountNum.substr(m_accountNum.size() - 4) : m_accountNum;
  if (!ending.empty()) name += " ..." + ending;
  return name.substr(0, kMaxName);
}

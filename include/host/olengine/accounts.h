// olengine: what the engine knows of an online account a bank reported.
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/store.h"

#pragma GCC visibility push(default)

// What the engine knows of an online account a bank reported (an account-information
// answer or a Web Connect file), for the host to make or link a host account for it.
class AccountData {
 public:
  // Web Connect as the account's connection type (WebConnectPreferred).
  static constexpr int32_t kConnectionWebConnect = 2;

  uint32_t BID() const { return m_bid; }
  void SetBID(uint32_t bid) { m_bid = bid; }
  EBAccountType AccountType() const { return m_accountType; }
  void SetAccountType(EBAccountType type) { m_accountType = type; }
  const char* RoutingNum() const { return m_routing.c_str(); }
  void RoutingNum(const char* routing) { m_routing = routing ? routing : ""; }
  const char* FileName() const { return m_fileName.c_str(); }
  void SetFileName(const char* name) { m_fileName = name ? name : ""; }
  short POLEnabled() const { return m_billPay; }
  void SetPOLEnabled(short on) { m_billPay = on; }
  short BOLEnabled() const { return m_banking; }
  void SetBOLEnabled(short on) { m_banking = on; }
  short IOLEnabled() const { return m_investment; }
  void SetIOLEnabled(short on) { m_investment = on; }
  const char* Name() const { return m_name.c_str(); }
  void SetName(const char* name) { m_name = name ? name : ""; }
  // The name cut to at most maxLength characters.
  std::string GetName(size_t maxLength) const { return m_name.substr(0, maxLength); }
  const char* UserID() const { return m_userId.c_str(); }
  void SetUserID(const char* id) { m_userId = id ? id : ""; }
  const char* AccountNum() const { return m_accountNum.c_str(); }
  void SetAccountNum(const char* number) { m_accountNum = number ? number : ""; }
  const char* BrokerID() const { return m_brokerId.c_str(); }
  void SetBrokerID(const char* id) { m_brokerId = id ? id : ""; }
  int32_t WebConnectPreferred() const { return m_connection; }
  void SetWebConnectPreferred(int32_t connection) { m_connection = connection; }
  // The account's id at the Web Connect provider.
  const char* TPAccountID() const { return m_tpAccountId.c_str(); }
  void SetTPAccountID(const char* id) { m_tpAccountId = id ? id : ""; }
  // The institution as the downloaded data name it (the sign-on's ORG), for a bank the engine
  // does not know yet.
  const char* FIName() const { return m_fiName.c_str(); }
  void SetFIName(const char* name) { m_fiName = name ? name : ""; }
  // The names the host shows for the download: the account's (its name, else its bank and
  // number ending; at most 79 characters) and its type's ("Checking" ... at most 20).
  std::string FormatName() const;
  std::string FormatType() const;

 private:
  uint32_t m_bid = 0;
  EBAccountType m_accountType = kEBChecking;
  std::string m_routing;
  std::string m_fileName;
  short m_billPay = 0;
  short m_banking = 0;
  short m_investment = 0;
  std::string m_name;
  std::string m_userId;
  std::string m_accountNum;
  std::string m_brokerId;
  int32_t m_connection = 0;
  std::string m_tpAccountId;
  std::string m_fiName;
};

// A message the engine keeps about an account, known by the record type it is stored under.
class EbAcctMessage {
 public:
  virtual ~EbAcctMessage() = default;
  int GetRecordType() const { return m_recordType; }

 protected:
  void SetRecordType(int type) { m_recordType = type; }

 private:
  int m_recordType = 0;
};

#pragma GCC visibility pop

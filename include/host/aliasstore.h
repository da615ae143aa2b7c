// aliasstore: the bank-feeds alias table "abmc_alias" of the company file. One table holds
// payee aliases of names and renaming rules; a record names its host name through the id
// column of the name's kind. Ids are given by the store and never given again. Queries
// (host/toollib/dqe.h) name its columns by the ids below.
#pragma once

#include <cstdint>
#include <string>

#include "host/olbstore.h"
#include "host/utilcore/status.h"

// Host-internal, named by the contract only as a friend: not exported.
namespace DMAlias {
class AliasRow;
}

#pragma GCC visibility push(default)

namespace DQE {
constexpr uint32_t AliasAbmId = 0xC0060;           // text, the record's key in the store
constexpr uint32_t AliasAliasId = 0xC0061;         // integer, the id
constexpr uint32_t AliasAliasName = 0xC0062;       // text
constexpr uint32_t AliasAliasTypeId = 0xC0063;     // integer
constexpr uint32_t AliasCustomerId = 0xC0161;      // integer
constexpr uint32_t AliasVendorId = 0xC0753;        // integer
constexpr uint32_t AliasEmployeeId = 0xC01EB;      // integer
constexpr uint32_t AliasOtherId = 0xC0448;         // integer
constexpr uint32_t AliasTimestamp = 0xC06E0;       // integer, a host time
constexpr uint32_t AliasModTimestamp = 0xC03FD;    // integer, a host time
constexpr uint32_t AliasCnameTimestamp = 0xC0106;  // integer
constexpr uint32_t AliasDocument = 0xC000B;        // text, LX_Conditions_Actions_XML
}  // namespace DQE

namespace DMAlias {

// The conversion mark of a name alias turned into renaming rules.
constexpr const char* kConvertedMark = "Depreciated";

class IDBAlias {
 public:
  IDBAlias() = default;

  void SetAliasId(int32_t id) { m_aliasId = id; }
  int32_t GetAliasId() const { return m_aliasId; }
  void SetAliasName(const char* name) { m_aliasName = name ? name : ""; }
  const std::string& GetAliasName() const { return m_aliasName; }
  void SetAliasTypeId(uint32_t type) { m_aliasTypeId = type; }
  uint32_t GetAliasTypeId() const { return m_aliasTypeId; }
  void SetCustomerId(int32_t id) { m_customerId = id; }
  int32_t GetCustomerId() const { return m_customerId; }
  void SetVendorId(int32_t id) { m_vendorId = id; }
  int32_t GetVendorId() const { return m_vendorId; }
  void SetEmployeeId(int32_t id) { m_employeeId = id; }
  int32_t GetEmployeeId() const { return m_employeeId; }
  void SetOtherId(int32_t id) { m_otherId = id; }
  int32_t GetOtherId() const { return m_otherId; }
  void SetTimestampTms(int64_t time) { m_timestamp = time; }
  int64_t GetTimestampTms() const { return m_timestamp; }
  void SetModtimestampTms(int64_t time) { m_modTimestamp = time; }
  int64_t GetModtimestampTms() const { return m_modTimestamp; }
  void SetCnameTimestampTms(int64_t time) { m_cnameTimestamp = time; }
  int64_t GetCnameTimestampTms() const { return m_cnameTimestamp; }
  void SetCompanyId(int32_t id) { m_companyId = id; }
  void SetIsHidden(bool on) { m_hidden = on; }
  void SetIsDeleted(bool on) { m_deleted = on; }
  void SetIsDeletePending(bool on) { m_deletePending = on; }
  void SetLXConditionsActionsXML(const char* text) { m_document = text ? text : ""; }
  const std::string& GetLXConditionsActionsXML() const { return m_document; }
  // The record's text key in the store ("alias_abm_id"), given with its id.
  void SetAliasAbmId(const char* key) { m_abmId = key ? key : ""; }
  const std::string& GetAliasAbmId() const { return m_abmId; }

  // Stores the record under a new id (read back with GetAliasId).
  Util::Status Add(DBMgr::DMTransaction* transaction = nullptr);
  // Rewrites the stored record of the id; refused when no record has it.
  Util::Status Update(DBMgr::DMTransaction* transaction = nullptr);
  static Util::Status Delete(int32_t aliasId, DBMgr::DMTransaction* transaction = nullptr);
  Util::Status Load(int32_t aliasId, DBMgr::DMTransaction* transaction = nullptr);

 private:
  friend class AliasRow;
  int32_t m_aliasId = -1;
  std::string m_abmId;
  std::string m_aliasName;
  uint32_t m_aliasTypeId = 0;
  int32_t m_customerId = 0;
  int32_t m_vendorId = 0;
  int32_t m_employeeId = 0;
  int32_t m_otherId = 0;
  int64_t m_timestamp = 0;
  int64_t m_modTimestamp = 0;
  int64_t m_cnameTimestamp = 0;
  int32_t m_companyId = 0;
  bool m_hidden = false;
  bool m_deleted = false;
  bool m_deletePending = false;
  std::string m_document;
};

}  // namespace DMAlias

#pragma GCC visibility pop

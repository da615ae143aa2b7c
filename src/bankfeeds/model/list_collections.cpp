// Rows of the list tables, each value in the column order of its schema.
#include "bankfeeds/model/list_collections.h"

#include <utility>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/schema_registry.h"

// Holds the list tables in memory and turns them into rows. The constructors load the schema, the
// adders and setters fill the members, and the row methods append to the caller's vector without
// emptying it. Values go out by position, so the braces in a row method have to change together
// with the schema they follow. Accounts keep their children in a typed list of their own, while
// classes use the child list of the base.
CLXAccounts::CLXAccounts(const Util::TString& qualifiedName, const Util::TString& name,
                         const Util::TString& longName, const Util::TString& type,
                         const Util::TString& filter)
    : m_filter(filter), m_qualifiedName(qualifiedName) {
  // These members belong to the base, which a derived class's initializer list cannot name, so
  // they are assigned here.
  m_name = name;
  m_longName = longName;
  m_type = type;
  LoadSchema();
}

void CLXAccounts::LoadSchema() { LoadSchemaOf(kSchemaAccounts); }

// Empties both child lists; the node's own names, type and filter stay.
void CLXAccounts::Clear() {
  ClearChildren();
  m_accountChildren.clear();
}

// Gives this node's row alone; a caller wanting the whole tree has to walk the account children
// itself.
int32_t CLXAccounts::GetAccountRow(OLBRows& rows) const {
  rows.push_back({m_filter, m_longName, m_name, m_namesIndex, m_qualifiedName, m_type});
  return 0;
}

CLXClasses::CLXClasses(const Util::TString& name, const Util::TString& longName,
                       const Util::TString& type) {
  m_name = name;
  m_longName = longName;
  m_type = type;
  LoadSchema();
}

void CLXClasses::LoadSchema() { LoadSchemaOf(kSchemaClasses); }

// The child is copied as it is now, so its own sub-classes have to be added before this call.
int32_t CLXClasses::AddChild(const CLXClasses& child) {
  m_children.push_back(static_cast<const IOLBDataCollectionTreeNode&>(child));
  return 0;
}

void CLXAccountAssociations::LoadSchema() { LoadSchemaOf(kSchemaAccountsAssociation); }

// The row runs opposite to AddAssociation's parameters: ("Cafe", "Meals", "1") comes out as "1",
// "Meals", "Cafe".
int32_t CLXAccountAssociations::GetRows(OLBRows& rows) {
  for (const Association& a : m_associations) rows.push_back({a.order, a.account, a.lxLongName});
  return 0;
}

int32_t CLXAccountAssociations::AddAssociation(Util::TString lxLongName, Util::TString account,
                                               Util::TString order) {
  m_associations.push_back({std::move(lxLongName), std::move(account), std::move(order)});
  return 0;
}

int32_t CLXAccountAssociations::CountByName(const Util::TString& name) const {
  int32_t count = 0;
  for (const Association& a : m_associations)
    if (OLBEqualNoCase(a.lxLongName, name)) ++count;
  return count;
}

void CLXOnlineEnabledAccount::LoadSchema() { LoadSchemaOf(kSchemaOnlineEnabledAccount); }

int32_t CLXOnlineEnabledAccount::GetRows(OLBRows& rows) {
  rows.push_back({m_balance, m_bankName, m_lastUpdated, m_longName, m_lxAccountName,
                  m_lxAccountType, m_recordNumber, m_shortName, m_type, m_balanceInLX,
                  m_onlineAccountNumber});
  return 0;
}

// All eleven parameters share one type, so the compiler accepts swapped arguments.
int32_t CLXOnlineEnabledAccount::SetAccountInfo(
    Util::TString longName, Util::TString shortName, Util::TString type, Util::TString bankName,
    Util::TString lxAccountName, Util::TString lxAccountType, Util::TString balance,
    Util::TString lastUpdated, Util::TString recordNumber, Util::TString balanceInLX,
    Util::TString onlineAccountNumber) {
  m_longName = std::move(longName);
  m_shortName = std::move(shortName);
  m_type = std::move(type);
  m_bankName = std::move(bankName);
  m_lxAccountName = std::move(lxAccountName);
  m_lxAccountType = std::move(lxAccountType);
  m_balance = std::move(balance);
  m_lastUpdated = std::move(lastUpdated);
  m_recordNumber = std::move(recordNumber);
  m_balanceInLX = std::move(balanceInLX);
  m_onlineAccountNumber = std::move(onlineAccountNumber);
  return 0;
}

void CLXConstraints::LoadSchema() { LoadSchemaOf(kSchemaConstraints); }

int32_t CLXConstraints::GetRows(OLBRows& rows) {
  for (const auto& [name, value] : m_constraints) rows.push_back({name, value});
  return 0;
}

void CLXConstraints::SetConstraint(const Util::TString& name, const Util::TString& value) {
  // Emplace leaves an existing entry alone, so the old one goes first; the key then also takes the
  // new spelling.
  m_constraints.erase(name);
  m_constraints.emplace(name, value);
}

void CLXAPAccountCollection::LoadSchema() { LoadSchemaOf(kSchemaAPAccounts); }

int32_t CLXAPAccountCollection::GetRows(OLBRows& rows) {
  for (const Util::TString& name : m_names) rows.push_back({name});
  return 0;
}

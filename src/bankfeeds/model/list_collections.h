// The bank-feeds centre's list tables: the account and class trees of the front end's pickers,
// the accounts suggested for a name, the accounts-payable accounts, the constraints (company
// preferences the front end obeys) and the one-row description of the account it shows.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/data_collection.h"

// One account of the account tree, or the tree's root. Sub-accounts are the account
// children; the base children stay empty.
class CLXAccounts : public IOLBDataCollectionTreeNode {
 public:
  CLXAccounts() { LoadSchema(); }
  CLXAccounts(const Util::TString& qualifiedName, const Util::TString& name,
              const Util::TString& longName, const Util::TString& type,
              const Util::TString& filter);
  void LoadSchema() override;

  int32_t AddChild(const CLXAccounts& child) {
    m_accountChildren.push_back(child);
    return 0;
  }
  void Clear();
  // The six values of the account's row: filter, long name, name, names index, qualified
  // name, type.
  int32_t GetAccountRow(OLBRows& rows) const;
  std::vector<CLXAccounts>& GetAccountChildren() { return m_accountChildren; }
  const std::vector<CLXAccounts>& GetAccountChildren() const { return m_accountChildren; }

 private:
  Util::TString m_filter;
  Util::TString m_qualifiedName;
  std::vector<CLXAccounts> m_accountChildren;
};

// One class of the class tree, or its root; sub-classes are the base children.
class CLXClasses : public IOLBDataCollectionTreeNode {
 public:
  CLXClasses() { LoadSchema(); }
  CLXClasses(const Util::TString& name, const Util::TString& longName, const Util::TString& type);
  void LoadSchema() override;
  // Keeps a copy of the child as a plain tree node.
  int32_t AddChild(const CLXClasses& child);
};

class CLXAccountAssociations : public IOLBDataCollection {
 public:
  struct Association {
    Util::TString lxLongName;
    Util::TString account;
    Util::TString order;
  };
  CLXAccountAssociations() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  int32_t AddAssociation(Util::TString lxLongName, Util::TString account, Util::TString order);
  // Records of that name, letter case ignored.
  int32_t CountByName(const Util::TString& name) const;
  void Clear() { m_associations.clear(); }

 private:
  std::vector<Association> m_associations;
};

// The account the centre shows: always exactly one row.
class CLXOnlineEnabledAccount : public IOLBDataCollection {
 public:
  CLXOnlineEnabledAccount() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  int32_t SetAccountInfo(Util::TString longName, Util::TString shortName, Util::TString type,
                         Util::TString bankName, Util::TString lxAccountName,
                         Util::TString lxAccountType, Util::TString balance,
                         Util::TString lastUpdated, Util::TString recordNumber,
                         Util::TString balanceInLX, Util::TString onlineAccountNumber);

 private:
  Util::TString m_longName;
  Util::TString m_shortName;
  Util::TString m_type;
  Util::TString m_bankName;
  Util::TString m_lxAccountName;
  Util::TString m_lxAccountType;
  Util::TString m_balance;
  Util::TString m_lastUpdated;
  Util::TString m_recordNumber;
  Util::TString m_balanceInLX;
  Util::TString m_onlineAccountNumber;
};

// Constraint name to value ("TRUE"/"FALSE"), ordered and matched with letter case ignored.
class CLXConstraints : public IOLBDataCollection {
 public:
  using Map = std::map<Util::TString, Util::TString, OLBNoCaseLess>;
  CLXConstraints() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  // A name already present gets the new value.
  void SetConstraint(const Util::TString& name, const Util::TString& value);
  const Map& GetMap() const { return m_constraints; }

 private:
  Map m_constraints;
};

class CLXAPAccountCollection : public IOLBDataCollection {
 public:
  CLXAPAccountCollection() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  int32_t AddAPAccount(const Util::TString& name) {
    m_names.push_back(name);
    return 0;
  }

 private:
  std::vector<Util::TString> m_names;
};

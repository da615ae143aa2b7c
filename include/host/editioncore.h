// editioncore: the edition of the host that runs, and what its multi-user mode allows.
#pragma once

#include <string>

#pragma GCC visibility push(default)

class CActiveSKU {
 public:
  static CActiveSKU& Get();
  // Whether users of a shared company file may do the feature at the same time
  // ("MU_MakeDeposit": make deposits): the edition's own answer, which the company file
  // keeps. False for a feature the edition does not name.
  bool MultiUserFeatureQuery(const char* feature) const;
  // The installed edition's name ("Pro"), the active edition's flavour ("pro") and whether the
  // edition has a behaviour key ("NUN_HidePayrollChannelsDuringUpdate", "EBK_BasicPayroll"):
  // lxw.ini's [Edition] Name, Flavor and BehaviourKeys (names separated by commas). False for a
  // key it does not list.
  std::string GetEditionName() const;
  std::string GetFlavorName() const;
  bool HasBehaviourKey(const char* key) const;
};

// The behaviour key of the basic-payroll edition.
constexpr const char* kEditionBasicPayroll = "EBK_BasicPayroll";

#pragma GCC visibility pop

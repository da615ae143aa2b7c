// editioncore: the edition of the host that runs, and what its multi-user mode allows.
#pragma once

#pragma GCC visibility push(default)

class CActiveSKU {
 public:
  static CActiveSKU& Get();
  // Whether users of a shared company file may do the feature at the same time
  // ("MU_MakeDeposit": make deposits): the edition's own answer, which the company file
  // keeps. False for a feature the edition does not name.
  bool MultiUserFeatureQuery(const char* feature) const;
  // Whether the edition has the behaviour of the key: the names the company file's preference
  // "EditionBehaviorKeys" lists, separated by commas. False for a key it does not list.
  bool GetEditionBehaviorKey(const char* key) const;
};

// The behaviour key of the basic-payroll edition.
constexpr const char* kEditionBasicPayroll = "EBK_BasicPayroll";

#pragma GCC visibility pop

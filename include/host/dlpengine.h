// dlpengine: role-based data permissions of the host: a user whose role reaches only some of
// a kind of data (the paychecks of some employees) works with those alone.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

class DLPEngine {
 public:
  // Whether the current user's role limits the data of the type (2 payroll) for the action
  // (3 sending): the company file's user right of program feature kDLPFeatureBase + type and
  // the action is granted (allowed 1) to users whose role is limited. context unused.
  static bool ISDLPApplicableForType(int32_t type, int32_t action, void* context);
};
constexpr int32_t kDLPFeatureBase = 9000;

#pragma GCC visibility pop

// The form procedure of the payroll forms: the payroll tab of the send centre (form 850) and
// the payroll messages window (853), each over its payroll object. It sets the form up, answers
// the lists' requests, and runs the buttons: Send All hands the payroll data to the payroll
// library for sending.
#pragma once

#include <cstdint>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "payroll/payroll_lists.h"

// Events of the payroll forms beside the form engine's own (the lists' requests come from
// their views, as the engine's lists would send them).
constexpr short kPayrollEventRowText = 17;  // param: PayrollRowRequest*
constexpr short kPayrollEventRowText2 = 126;
constexpr short kPayrollEventRowCount = 18;
constexpr short kPayrollEventDrawRow = 20;  // param: PayrollRowDraw*
constexpr short kPayrollEventResized = 37;
constexpr short kPayrollEventListWanted = 43;
constexpr short kPayrollEventListSetUp = 44;
constexpr short kPayrollEventDoubleClick = 59;
constexpr short kPayrollEventClose = 64;
constexpr short kPayrollEventPromotion = 138;  // param: PayrollPromotionRequest*
constexpr short kPayrollEventCreated = 144;

// The promotional message wanted for the message area: its header and its link.
struct PayrollPromotionRequest {
  Util::TString first;
  Util::TString second;
};

long OLPayFormProc(COLPayroll* payroll, HWND manager, short event, int32_t object, intptr_t param);

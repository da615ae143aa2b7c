// Adding one downloaded row that matches nothing: the four questions of how to add it (in the
// register, or through one of the host's transaction windows, pre-filled from the row) and
// the register path, which fills the register pane's new entry from the row.
#pragma once

#include "host/formlib.h"

#include "accounts/statement_rows.h"

struct DownloadDataTag;

// The questions' forms and the values of their choices.
constexpr int32_t kAskDebitForm = 333;
constexpr int32_t kAskCreditForm = 334;
constexpr int32_t kAskCardPaymentForm = 342;
constexpr int32_t kAskCardChargeForm = 343;
constexpr int32_t kAskChoiceBase = 60;  // choice object 60 + n stands for value n
constexpr int32_t kAskAlwaysRegister = 70;

// Views of the host's transaction windows.
constexpr int32_t kViewCardCharge = 1;
constexpr int32_t kViewDeposit = 2;
constexpr int32_t kViewCheck = 3;
constexpr int32_t kViewReceivePayment = 7;

void AskForDebitActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                         FormObjHandle regObj);
void AskForCreditActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                          FormObjHandle regObj);
void AskForCardPaymentActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                               FormObjHandle regObj);
void AskForCardChargeActivity(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                              FormObjHandle regObj);
// Fills the register's new entry from the row and marks the row Not Recorded until the user
// records the entry (or restores it).
void DownloadAddNewTrans(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                         FormObjHandle regObj);

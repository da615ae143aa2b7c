// The console host's matching: an account's downloaded rows matched to its register the way
// a matching window does it (open, match automatically or by hand, close with the rows written
// back), and the aliases of a name. The links a window makes live while it is open; these
// sessions keep them from one to the next in records of their own, so that a later session
// can undo a link an earlier one made.
#pragma once

#include <cstdint>

#include "host/win.h"

// One downloaded row as a session reports it.
struct LXBMatchRow {
  int32_t position;   // 1-based, in date order
  int32_t transDate;  // YYYYMMDD, 0 for none
  int32_t postDate;
  int64_t cents;
  int32_t transactionType;
  const char* checkNum;
  const char* payee;
  const char* memo;
  int32_t state;
  const char* status;    // the statement list's status text
  int32_t matchedTrans;  // the register transaction of its (first) link, 0 for none
  const char* reason;    // after an automatic run: why it matched, or why nothing matched
};
using LXBMatchRowFn = void (*)(void* context, const LXBMatchRow* row);

enum LXBMatchAction : int32_t {
  kLXBMatchList = 0,
  kLXBMatchAuto = 1,
  kLXBMatchLink = 2,
  kLXBMatchUnlink = 3,
};

// Results below 0.
constexpr int32_t kLXBMatchNoAccount = -1;
constexpr int32_t kLXBMatchNoRow = -2;
constexpr int32_t kLXBMatchNoTransaction = -3;
constexpr int32_t kLXBMatchInUse = -4;
constexpr int32_t kLXBMatchRefused = -5;
constexpr int32_t kLXBMatchNotSaved = -6;

// Opens a matching session on the account, does the action (row and trans name the row's
// position and the register transaction for a link, the row for an unlink), closes it and
// reports every row. Answers the number of links made (0 for a list or an unlink), or a result
// below 0; a refusal has been told to the user.
extern "C" LX_EXPORT int32_t LXBMatchAccount(int32_t accountRecNum, int32_t action, int32_t row,
                                             int32_t trans, LXBMatchRowFn each, void* context);

using LXBAliasFn = void (*)(void* context, const char* alias);
enum LXBAliasAction : int32_t { kLXBAliasList = 0, kLXBAliasAdd = 1, kLXBAliasDelete = 2 };
// Results below 0.
constexpr int32_t kLXBAliasNoName = -1;
constexpr int32_t kLXBAliasNotOfName = -2;
constexpr int32_t kLXBAliasNotWritten = -3;
// An alias refused: -10 minus the reason (1 empty, 2 already an alias, 3 a name, 4 the name is
// not valid, 5 the name is in use).
constexpr int32_t kLXBAliasRefusedBase = -10;

// Lists the name's aliases (after adding or deleting one); answers their number.
extern "C" LX_EXPORT int32_t LXBNameAliases(int32_t nameRecNum, int32_t action, const char* text,
                                            LXBAliasFn each, void* context);

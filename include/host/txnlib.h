// txnlib: the host's transaction objects as the module calls them: a register transaction
// opened for a change as a whole (begin editing, clear, set its status and memo, check, save,
// end editing), with the confirmation messages the host shows while it is saved.
#pragma once

#include <cstdint>
#include <memory>

#include "host/toollib/locks.h"
#include "host/trancore.h"

#pragma GCC visibility push(default)

// The questions and notices of a transaction being saved. The headless host asks none: a
// save goes through as the program asked for it.
class TXNConfirm {
 public:
  TXNConfirm() = default;
  virtual ~TXNConfirm() = default;
  TXNConfirm(const TXNConfirm&) = delete;
  TXNConfirm& operator=(const TXNConfirm&) = delete;
};

// Results of the operations: 0 or more succeeded, negative failed.
constexpr int32_t kTxnOk = 0;
constexpr int32_t kTxnFailed = -1;
constexpr int32_t kTxnNotEditing = -2;
constexpr int32_t kTxnLocked = -3;

class CTransaction {
 public:
  // Opens stored transaction number (view 0: of any view) and takes the confirmation object;
  // null when the transaction is not stored.
  static CTransaction* Create(int32_t number, TXNConfirm* confirm, short feature, int32_t view,
                              int32_t flags);
  ~CTransaction();
  CTransaction(const CTransaction&) = delete;
  CTransaction& operator=(const CTransaction&) = delete;

  // Takes the edit lock and the internal locks; result (may be null) tells why not. A
  // transaction another user changed since it was opened is refused.
  int32_t BeginEdit(LockReturnInfoType* result);
  int32_t EndEdit();
  bool IsEditing() const { return m_editing; }
  // Every line's amount becomes zero.
  int32_t Clear();
  // kTransStatusStopped or kTransStatusVoid: the transaction is marked cancelled online too.
  int32_t SetStatus(int32_t status);
  // The memo of the first line.
  int32_t SetMemo(const char* memo);
  // Negative when the transaction cannot be saved as it stands.
  int32_t Check();
  int32_t Save();
  // Ends editing and deletes the object.
  void Release();
  TransTag* GetTrans();

 private:
  CTransaction() = default;
  struct FreeEdit {
    void operator()(TEditTag* edit) const { FreeTEdit(edit); }
  };
  std::unique_ptr<TEditTag, FreeEdit> m_edit;
  std::unique_ptr<TXNConfirm> m_confirm;
  bool m_editing = false;
};

#pragma GCC visibility pop

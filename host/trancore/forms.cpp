// The register's edit windows that stay open on a transaction, as far as other features need
// to know of them: which transaction they show and whether they hold unrecorded edits.
#include <algorithm>
#include <list>

#include "host/trancore.h"

struct TransFormTag {
  int32_t number;
  int32_t view;
  bool withEdits;
};

namespace {

std::list<TransFormTag>& Forms() {
  static std::list<TransFormTag> forms;
  return forms;
}

}  // namespace

TransFormTag* OpenTransactionForm(int32_t number, int32_t view, bool withEdits) {
  Forms().push_back(TransFormTag{number, view, withEdits});
  return &Forms().back();
}

TransFormTag* FindTransactionForm(int32_t view) {
  for (TransFormTag& form : Forms())
    if (form.view == view) return &form;
  return nullptr;
}

int32_t GetTransactionFormNumber(const TransFormTag* form) { return form ? form->number : 0; }

bool TransactionFormIsOpen(const TransFormTag* form) {
  return form && std::any_of(Forms().begin(), Forms().end(),
                             [form](const TransFormTag& f) { return &f == form; });
}

bool TransactionFormSaveNClose(TransFormTag* form) {
  if (!TransactionFormIsOpen(form)) return false;
  if (form->withEdits) return true;
  TransactionFormAbort(form);
  return false;
}

void TransactionFormAbort(TransFormTag* form) {
  Forms().remove_if([form](const TransFormTag& f) { return &f == form; });
}

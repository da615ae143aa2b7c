// What the update screens' tables answer alike to the form engine: a new row record, clearing
// and freeing one, and whether the table was edited.
#pragma once

#include <cstdint>
#include <new>

#include "host/formlib.h"

constexpr short kTableMsgEdited = 105;

// True, with the answer, for the messages of the row record's life and the edited question;
// false for any other message. freeAnswer is what freeing a row answers.
template <class Record>
bool RowRecordMessage(short message, void* data, bool edited, int64_t freeAnswer, int64_t& answer) {
  switch (message) {
    case kTableMsgAllocRow:
      answer = reinterpret_cast<intptr_t>(new (std::nothrow) Record{});
      return true;
    case kTableMsgZeroRow:
      if (data) *static_cast<Record*>(data) = Record{};
      answer = 1;
      return true;
    case kTableMsgFreeRow:
      delete static_cast<Record*>(data);
      answer = freeAnswer;
      return true;
    case kTableMsgEdited:
      answer = edited ? 0 : 1;
      return true;
    default:
      return false;
  }
}

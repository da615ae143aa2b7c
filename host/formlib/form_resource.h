// Form resources: the text description of a form (title and objects) as the module's
// resources carry it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/win.h"

namespace Forms {

struct ObjectDef {
  // text, edit, password, picture, progress, button, close; check, choice (a named group of
  // the radios that follow it), radio, list, account, amount, date, table; in a list-column
  // resource, column (its id the column's index)
  std::string kind;
  int32_t id = 0;
  std::string text;
  bool isDefault = false;
  bool isCancel = false;
  bool hidden = false;
  int maxLength = 0;
  bool notify = false;  // a field whose value change the procedure may refuse
  bool hasValue = false;
  int32_t value = 0;    // a radio's value when chosen (its id when not given)
  int32_t table = 0;    // a table object's table resource (a form of columns)
  int32_t list = 0;     // a pick-list column's string list of item texts by id
  int32_t subForm = 0;  // a tab of a sub-tab control: the form resource of its page
  int width = 0;        // a column's width
  short just = 0;       // a column's justification: 0 left, 1 centre, 2 right
};

struct FormDef {
  int32_t id = 0;
  std::string title;
  std::vector<ObjectDef> objects;
};

// Lines: `form ID "Title"`, then one object a line: `KIND ID ["TEXT"] [default] [cancel]
// [hidden] [max=N] [value=N] [table=N] [list=N] [form=N] [width=N] [just=N] [notify]`. Quoted
// texts take \n, \" and \\. '#' lines are comments. A list-column resource is a form of
// `column` lines. A sub-tab control is a `subtab` line followed by a `tab ID "Title" form=N`
// line per tab.
bool ParseForm(const std::string& text, FormDef& form, std::string& error);
// Splits a resource line into words; a quoted word keeps its blanks and takes the escapes \n,
// \t, \" and \\. False for an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words,
                std::vector<bool>& quoted);
// The form of a module's resources; false when it is absent or malformed.
bool LoadForm(HINSTANCE instance, int32_t id, FormDef& form, std::string& error);

}  // namespace Forms

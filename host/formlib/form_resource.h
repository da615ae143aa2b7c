// Form resources: the text description of a form (title and objects) as the module's
// resources carry it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/win.h"

namespace Forms {

struct ObjectDef {
  // text, edit, password, picture, progress, button, check, list, close; in a list-column
  // resource, column (its id the column's index)
  std::string kind;
  int32_t id = 0;
  std::string text;
  bool isDefault = false;
  bool isCancel = false;
  bool hidden = false;
  int maxLength = 0;
  int width = 0;   // a column's width
  short just = 0;  // a column's justification: 0 left, 1 centre, 2 right
};

struct FormDef {
  int32_t id = 0;
  std::string title;
  std::vector<ObjectDef> objects;
};

// Lines: `form ID "Title"`, then one object a line: `KIND ID ["TEXT"] [default] [cancel]
// [hidden] [max=N] [width=N] [just=N]`. Quoted texts take \n, \" and \\. '#' lines are
// comments. A list-column resource is a form of `column` lines.
bool ParseForm(const std::string& text, FormDef& form, std::string& error);
// The form of a module's resources; false when it is absent or malformed.
bool LoadForm(HINSTANCE instance, int32_t id, FormDef& form, std::string& error);

}  // namespace Forms

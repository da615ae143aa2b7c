// Turning a downloaded payee into a name of the names list: the name itself, the name of an
// alias, or what the user decides when neither exists (make the text an alias of a name,
// quick-add it, or set up a new name), and the Create Alias dialog.
#pragma once

#include <string>

#include "host/formlib.h"
#include "host/listlib.h"

constexpr int32_t kCreateAliasForm = 3900;
constexpr int32_t kCreateAliasLabel = 2;
constexpr int32_t kCreateAliasName = 3901;

// The host's action messages of the name-not-found prompt and their answers.
constexpr int32_t kNameNotFoundMessage = 15151;
constexpr int32_t kNameNotFoundNoAlias = 15152;
constexpr int32_t kNameNotFoundNoQuickAdd = 15153;
constexpr int32_t kNameNotFoundNoAliasNoQuickAdd = 15154;
constexpr short kActionMakeAlias = 50;
constexpr short kActionQuickAdd = 51;
constexpr short kActionSetUp = 52;

// Fills name for the payee (its colons dropped), possibly after asking the user; the name is
// valid afterwards when one was found or made.
void FindNameForPayee(CName& name, const char* payee);
// The name-not-found prompt and the action the user chose.
void DisplayNameNotFound(CName& name, const char* payee);
// The Create Alias dialog: the user chooses the name the text is to stand for.
void DisplayCreateAlias(CName& name, const char* payee);

class CreateAliasForm {
 public:
  static long OnObjClick(HWND form, short event, int32_t object, intptr_t param);
};

// "%s" in the format replaced by the texts in turn (a format from the module's own lists).
std::string FormatWithTexts(const std::string& format, const char* first,
                            const char* second = nullptr);

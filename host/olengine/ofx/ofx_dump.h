// A readable view of an element tree for debugging, safe to show: passwords and keys are
// masked whole, account numbers to their last four characters.
#pragma once

#include <string>

#include "olengine/ofx/ofx_element.h"

namespace Ofx {

// One element per line, indented two blanks per level: "NAME" for an aggregate,
// "NAME = value" for a leaf, "USERPASS = ****" for a secret.
std::string DumpTree(const Element& root);

}  // namespace Ofx

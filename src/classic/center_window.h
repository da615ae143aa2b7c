// The classic online banking centre's window data, as the inbox items use it: they hand it on
// to the matching window and set its refresh flag when its lists need rebuilding.
#pragma once

#include "classic/center_state.h"

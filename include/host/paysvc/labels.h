// paysvc: the payroll service library's texts of the critical-update window, by the channels
// it downloads.
#pragma once

#include "host/utilcore/tstring.h"

#pragma GCC visibility push(default)

// Fills the text above the progress, the window's title and the Stop button's caption for a
// critical update of the channels ("~"-separated).
void GetLabelsForDownload(Util::TString channels, Util::TString& label, Util::TString& title,
                          Util::TString& caption);

#pragma GCC visibility pop

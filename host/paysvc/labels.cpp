// The payroll service library's texts of the critical-update window.
#include "host/paysvc/labels.h"

#include <string>

void GetLabelsForDownload(Util::TString channels, Util::TString& label, Util::TString& title,
                          Util::TString& caption) {
  std::string names = channels.c_str();
  for (char& c : names)
    if (c == '~') c = ',';
  label = ("Lorvanix must download these updates before you continue: " + names + ".").c_str();
  title = "Critical Update";
  caption = "Stop Update";
}

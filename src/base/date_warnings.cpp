#include "base/date_warnings.h"

#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/strings.h"
#include "host/utilcore/strings.h"

bool AskHostDateQuestion(short textEntry, short questionEntry, int days) {
  HINSTANCE host = GetLXWinInstance();
  char text[512] = "";
  GetIndStringC(text, host, kHostDateWarnings, textEntry, sizeof text);
  std::string count = std::to_string(days < 0 ? -days : days);
  ParamString(text, sizeof text, count.c_str());
  char question[1024] = "";
  GetIndStringC(question, host, kHostDateWarnings, questionEntry, sizeof question);
  ParamString(question, sizeof question, text);
  return MessageContextContainer::YesNoMsgO(host, kHostDateWarnings, 0, question, 1, true) == 1;
}

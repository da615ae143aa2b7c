// Whether the user has the merchant account service: the headless host sells none, so the
// debug INI stands in for the subscription.
#include <cstring>

#include "host/merchlib.h"
#include "host/utilcore/ini.h"

bool CreditCardPayment::UserHasMAS() {
  char value[8] = {};
  _UtilGetPrivateProfileString("MerchantService", "Subscribed", "", value, sizeof value,
                               GetLXDebugIniFileName());
  return std::strcmp(value, "1") == 0;
}

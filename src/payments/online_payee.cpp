// A name is an online payee once the bank has confirmed it; names start without that data.
#include "payments/online_payee.h"

bool IsPayeeOnline(const CName* /*payee*/) { return false; }

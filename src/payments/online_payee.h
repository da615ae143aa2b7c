// Online payees: names that carry the data of a payee known to the bank.
#pragma once

#include "host/listlib.h"

bool IsPayeeOnline(const CName* payee);

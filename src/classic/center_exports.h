// Module start and stop of the classic online banking centre's registrations.
#pragma once

extern "C" {
// Both register and delete nothing yet.
void OnlineBankingCenterInitMod();
void OnlineBankingCenterTermMod();
}

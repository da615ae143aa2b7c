// Module start and stop of the classic online banking centre's registrations.
#pragma once

extern "C" {
void OnlineBankingCenterInitMod();
void OnlineBankingCenterTermMod();
}

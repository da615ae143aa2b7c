// Bank profiles and their synchronisation with the accounts.
#pragma once

// Brings the accounts in line with the banks' stored profiles; today it changes nothing.
void SyncProfilesToAccounts();

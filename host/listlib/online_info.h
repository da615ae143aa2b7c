// The online part of the host accounts, as far as the host's other libraries need it.
#pragma once

#include <cstddef>

namespace ListLib {

// Enciphers the personal values of every host account's online part (routing number, account
// number, customer id) again with the new key of a key change; false when one of them can be
// deciphered with neither key or cannot be written (the caller's transaction then undoes all).
bool ReEncipherOnlineInfo(const unsigned char* oldKey, size_t oldKeyLength,
                          const unsigned char* newKey);
// The same for the account numbers the user keeps with names (a vendor's bill-pay account),
// and their one-time encipherment in a file of an older release that kept them in the clear.
bool ReEncipherNameNumbers(const unsigned char* oldKey, size_t oldKeyLength,
                           const unsigned char* newKey);
bool EncipherNameNumbers();

}  // namespace ListLib

// The usage metrics of online accounts: each online account the centre lists, kept in the
// metrics INI file by a digest of its numbers (never the numbers themselves) with its type
// and the services it uses.
#pragma once

#include <cstdint>

// Service codes: 0 neither, 1 online banking, 2 bill payment, 3 both.
void RecordOnlineAccountMetric(uint32_t bankId, const char* accountNumber,
                               const char* routingNumber, short accountType, short serviceCode);

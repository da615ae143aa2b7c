// The one-time encryption of the personal data an older company file keeps in the clear: the
// engine's records with personal values written again in their current layout, with those
// values enciphered, and the keys of the records found by personal data enciphered.
#pragma once

#include "host/win.h"

// True when every step succeeded; every step runs even when one failed. Nothing is enciphered
// twice, so it may run again.
LX_EXPORT unsigned char EncryptOLBPIIData();

// The passes, one per record kind (engine types 1008, 953, 1020, 950, 935, 949, 1012).
unsigned char EncryptRecord316();
unsigned char EncryptRecord301();
unsigned char EncryptRecord339();
unsigned char EncryptRecord303();
unsigned char EncryptRecord307();
unsigned char EncryptRecord306();
unsigned char EncryptRecord327();
// The keys of every record of a descriptor kind (956, 1003, 981, 982, 976, 974).
unsigned char EncryptRecordDescriptor(unsigned short engineType);

// The pass of a room above this one that keeps personal values of its own (the interview's
// page data), run after the record kinds'; the shell hands it in, null takes it back.
using PersonalDataPass = unsigned char (*)();
void SetInterviewPersonalDataPass(PersonalDataPass pass);

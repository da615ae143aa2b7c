// olengine: the engine's messages with banks as its mail records keep them (engine types 950
// home-banking messages and 935 payment inquiries). The record layouts are the tags given
// beside each field; personal values are kept enciphered there.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/olengine/store.h"
#include "host/olengine/values.h"

#pragma GCC visibility push(default)

// A message to or from the bank about an account.
class EbHBMessage {
 public:
  void Clear() { *this = EbHBMessage(); }

  int32_t m_state = 0;         // 0 i16: 0 saved here, 1 sent, other received
  int64_t m_time = 0;          // 1 i32: seconds since 1970 UTC
  uint32_t m_id = 0;           // 2 u32
  uint16_t m_institution = 0;  // 3 u16: the bank's 16-bit field
  // 4 enciphered text: 22 characters in older records, up to kMaxAccountNumberLength now.
  char m_accountNumber[kMaxAccountNumberLength + 1] = {};
  char m_routingNumber[10] = {};  // 5 enciphered text
  uint8_t m_status = 0;           // 6 u8: the digit '0' when saved here
  OEString m_to;                  // 7
  OEString m_from;                // 8
  OEString m_subject;             // 9
  OEString m_text;                // 10
  int64_t m_sentTime = 0;         // 11 i32
  char m_customerId[33] = {};     // 12 enciphered text
  uint32_t m_bankId = 0;          // 14 u32
  int32_t m_accountType = 0;      // 15 i16
};

// A question to the bank about a bill payment, or its answer.
class EbPIMessage {
 public:
  void Clear() { *this = EbPIMessage(); }

  int32_t m_state = 0;         // 0 i16
  int64_t m_time = 0;          // 1 i32
  uint32_t m_registerId = 0;   // 2 u32: the payment's register transaction
  int32_t m_checkNumber = 0;   // 3 i32
  OEString m_accountNumber;    // 4 raw of at most 256, enciphered (26 characters)
  char m_raw5[2] = {};         // 5 raw 2
  int32_t m_amount = 0;        // 6 i32: cents
  int32_t m_paymentDate = 0;   // 7 i32: the host date's value
  OEString m_to;               // 8
  OEString m_from;             // 9
  OEString m_subject;          // 10
  OEString m_text;             // 11
  int64_t m_sentTime = 0;      // 12 i32
  char m_customerId[33] = {};  // 13 raw of at most 256, enciphered
  uint32_t m_npcId = 0;        // 14 u32: the instruction's id at the bank
  OEString m_idText;           // 15: the inquiry's id as hexadecimal text
  OEString m_payee;            // 16
  // Written only when not empty, so records without them keep the layout above.
  char m_customerIdCleaned[33] = {};  // 17 raw of at most 256, enciphered: as a centre takes it
  OEString m_npcTransUid;             // 18: the payment's transaction id at the centre
  OEString m_clientUid;               // 19: the payment's transaction id here
};

#pragma GCC visibility pop

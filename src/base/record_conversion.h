// Record conversion for a key change: each record kind that holds personal values is read from
// its stored tagged buffer into the engine's object for the kind, the personal values
// deciphered, and written as a new tagged buffer with them enciphered. The tags, value kinds
// and their order are the records' stored layout. The "WithKey" forms work under the two keys of
// a key change; the forms taking a PersonalCipher read and write the same layouts wherever the
// module keeps such records, with the vaults' keys, so that every kind has one layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/olengine/accounts.h"
#include "host/olengine/messages.h"
#include "host/olengine/payees.h"
#include "host/olengine/profiles.h"
#include "host/olengine/recovery.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/win.h"

#include "base/sensitive_data.h"

// Stored enciphered values are read as text of at most this many bytes and written from a
// zero-filled buffer of it (512 for the payee account of an online payee).
constexpr size_t kStoredCipherWidth = 256;

// ---- account setup (host record 301, engine type 953) ---------------------------------------
bool ReadAcctSetupInfo(uint32_t recordId, AcctSetupInfo* info, const void* data, uint32_t length,
                       const PersonalCipher& cipher);
// Also builds the account reference (the record's key, in the clear); institution id 0: the
// one of the bank name. False when a value cannot be written or enciphered, or the reference
// cannot be built.
bool WriteAcctSetupInfo(const AcctSetupInfo* info, TagBuff* buffer, StretchyString& reference,
                        const PersonalCipher& cipher, uint16_t institutionId);
unsigned char ReadAcctSetupInfoWithKey(uint32_t recordId, AcctSetupInfo* info, const void* data,
                                       uint32_t length, unsigned char* oldKey, ULONG oldKeyLength);
unsigned char WriteAcctSetupInfoWithKey(const AcctSetupInfo* info, TagBuff* buffer,
                                        StretchyString& reference, unsigned char* newKey,
                                        uint16_t institutionId);

// ---- e-mail messages (303, engine type 950) ---------------------------------------------------
bool ReadHBMessage(EbHBMessage* message, TagBuff& buffer, const PersonalCipher& cipher);
bool WriteHBMessage(const EbHBMessage& message, TagBuff& buffer, const PersonalCipher& cipher);
unsigned char ReadHBMessageWithKey(EbHBMessage* message, TagBuff& buffer, unsigned char* oldKey,
                                   ULONG oldKeyLength);
unsigned char WriteHBMessageWithKey(const EbHBMessage* message, TagBuff* buffer,
                                    unsigned char* newKey);

// ---- payment-inquiry messages (307, engine type 935) ----------------------------------------
bool ReadPIMessage(EbPIMessage* message, TagBuff& buffer, const PersonalCipher& cipher);
bool WritePIMessage(const EbPIMessage& message, TagBuff& buffer, const PersonalCipher& cipher);
unsigned char ReadPIMessageWithKey(EbPIMessage* message, TagBuff& buffer, unsigned char* oldKey,
                                   ULONG oldKeyLength);
unsigned char WritePIMessageWithKey(const EbPIMessage* message, TagBuff* buffer,
                                    unsigned char* newKey);

// ---- payees (306, engine type 949) ----------------------------------------------------------
// Takes the numbering written before the engine's upgrade as well as the current one.
bool ReadPayee(BpPayee* payee, TagBuff& buffer, const PersonalCipher& cipher);
// Writes the current numbering.
bool WritePayee(const BpPayee* payee, TagBuff* buffer, const PersonalCipher& cipher);
// True for a record the engine's payee store wrote in its own layout (a mark in tag 0): it
// holds no personal value, and the conversions leave it as it is.
bool IsPayeeStoreRecord(TagBuff& buffer);
unsigned char ReadPayeeWithKey(BpPayee* payee, TagBuff& buffer, unsigned char* oldKey,
                               ULONG oldKeyLength);
unsigned char WritePayeeWithKey(const BpPayee* payee, TagBuff* buffer, unsigned char* newKey);
// One online-payee block, after tag 79 and its index: the tags 85 to 102. The block ends at
// the first tag outside them, which is given back in nextTag (with more false when the buffer
// ended); its empty address fields are filled from the payee when field 85 is not empty, and it
// is added to the payee.
unsigned char ReadOfxPayeeWithKey(BpPayee::OfxPayee* online, BpPayee* payee, TagBuff& buffer,
                                  unsigned char* oldKey, ULONG oldKeyLength, uint16_t* nextTag,
                                  bool* more);
unsigned char WriteOfxPayeeWithKey(const BpPayee::OfxPayee* online, TagBuff* buffer,
                                   unsigned char* newKey);

// ---- institution information (316, engine type 1008) ----------------------------------------
bool ReadFIInfo(OlFIInfo* info, TagBuff* buffer, const PersonalCipher& cipher);
bool WriteFIInfo(OlFIInfo* info, TagBuff* buffer, const PersonalCipher& cipher);
unsigned char ReadFIInfoWithKey(OlFIInfo* info, TagBuff* buffer, unsigned char* oldKey,
                                ULONG oldKeyLength);
unsigned char WriteFIInfoWithKey(OlFIInfo* info, TagBuff* buffer, unsigned char* newKey);

// ---- error recovery (327, engine type 1012) -------------------------------------------------
// The recovery object of a stored record: an OFX recovery (with the bank name of the BID in tag
// 5) when it holds tag 210, else a plain one. Null when the buffer is damaged.
std::unique_ptr<ErrorRecovery> NewRecoveryFor(TagBuff& buffer);
// 1 when the tag (the buffer's current value) was taken; userIdUnreadable is set when the
// user id could not be deciphered.
short Process327Tag(ErrorRecovery* recovery, TagBuff& buffer, uint16_t tag,
                    const PersonalCipher& cipher, bool* userIdUnreadable);
short Process327Tag(ErrorRecovery* recovery, TagBuff& buffer, uint16_t tag, unsigned char* oldKey,
                    ULONG oldKeyLength);
bool WriteErrorRecovery(const ErrorRecovery* recovery, TagBuff* buffer,
                        const PersonalCipher& cipher);
unsigned char WriteErrorRecoveryWithKey(const ErrorRecovery* recovery, TagBuff* buffer,
                                        unsigned char* newKey);

// ---- account data (339, engine type 1020) ---------------------------------------------------
bool ReadAccountData(AccountData* data, TagBuff* buffer, const PersonalCipher& cipher);
bool WriteAccountData(const AccountData* data, TagBuff* buffer, const PersonalCipher& cipher);
unsigned char ReadAccountDataWithKey(AccountData* data, TagBuff* buffer, unsigned char* oldKey,
                                     ULONG oldKeyLength);
unsigned char WriteAccountDataWithKey(const AccountData* data, TagBuff* buffer,
                                      unsigned char* newKey);

// ---- shared by the codecs -------------------------------------------------------------------
namespace RecordConversion {

// The current value, stored as text of at most kStoredCipherWidth bytes, deciphered into field
// (width bytes); false when it cannot be read or deciphered.
bool ReadEnciphered(TagBuff& buffer, char* field, size_t width, const PersonalCipher& cipher);
// The same for a value stored as a raw block of at most kStoredCipherWidth bytes.
bool ReadEncipheredRaw(TagBuff& buffer, char* field, size_t width, const PersonalCipher& cipher);
// The plain value enciphered into a zero-filled buffer of size bytes, written as text (raw:
// the whole buffer as a raw block). An empty value that cannot be enciphered is written empty;
// a non-empty one fails.
bool WriteEnciphered(TagBuff& buffer, uint16_t tag, const char* plain, const PersonalCipher& cipher,
                     size_t size = kStoredCipherWidth, bool raw = false);
}  // namespace RecordConversion

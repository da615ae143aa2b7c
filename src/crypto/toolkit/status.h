// The toolkit's three layers of result codes: the statuses its entry points answer, the
// internal codes of implementations and the BER codec's codes, with their conversions.
#pragma once

#include <cstdint>

using TkStatus = uint32_t;

// Zero is the one success value. The other statuses lie between 512 and 551 with gaps at 532, 537,
// 540, 546 and 549, so a loop or table over the range must allow for numbers without a name.
inline constexpr TkStatus kTkOk = 0;
inline constexpr TkStatus kTkAlgorithmAlreadySet = 512;
inline constexpr TkStatus kTkBadParameter = 513;
inline constexpr TkStatus kTkNotInitialised = 514;
inline constexpr TkStatus kTkNoAlgorithm = 515;
inline constexpr TkStatus kTkInvalidAlgObject = 516;
inline constexpr TkStatus kTkWrongFamily = 517;
inline constexpr TkStatus kTkNoMemory = 518;
// A long computation ends with this when the callback of its TkCallContext answers non-zero.
inline constexpr TkStatus kTkCancelled = 519;
inline constexpr TkStatus kTkFailed = 520;
inline constexpr TkStatus kTkInternalThree = 521;
inline constexpr TkStatus kTkInternalFour = 522;
inline constexpr TkStatus kTkInternalEighteen = 523;
inline constexpr TkStatus kTkBadData = 524;
inline constexpr TkStatus kTkBadLength = 525;
inline constexpr TkStatus kTkKeyAlreadySet = 526;
inline constexpr TkStatus kTkKeyFormMissing = 527;
inline constexpr TkStatus kTkKeyLengthRange = 528;
inline constexpr TkStatus kTkNoKey = 529;
inline constexpr TkStatus kTkInvalidKeyObject = 530;
inline constexpr TkStatus kTkNotAlgInfoType = 531;
inline constexpr TkStatus kTkKeyTooLarge = 533;
// Random objects give this both when the system has no randomness to seed with and when bytes are
// asked of an unseeded generator.
inline constexpr TkStatus kTkNotAvailable = 534;
inline constexpr TkStatus kTkInfoMissing = 535;
inline constexpr TkStatus kTkBufferTooSmall = 536;
inline constexpr TkStatus kTkRandomNotInitialised = 538;
inline constexpr TkStatus kTkInvalidRandomObject = 539;
inline constexpr TkStatus kTkNotSupported = 541;
inline constexpr TkStatus kTkKeyNotDerivable = 542;
inline constexpr TkStatus kTkSharesMissing = 543;
inline constexpr TkStatus kTkSharesInconsistent = 544;
inline constexpr TkStatus kTkNoImplementation = 545;
inline constexpr TkStatus kTkPublicExponentOne = 547;
inline constexpr TkStatus kTkNullArgument = 548;
inline constexpr TkStatus kTkInternalNineteen = 550;
inline constexpr TkStatus kTkInternalTwenty = 551;

// Internal results of implementations, turned into statuses by TkInternalToStatus.
inline constexpr uint32_t kTkIntCancelled = 1;
// Internal codes run from 1 to 17, clear of the statuses: bad data is 5 here but 524 as a status.
// A code passed on unconverted still reads as a failure, yet equals none of the statuses.
inline constexpr uint32_t kTkIntFailed = 2;
inline constexpr uint32_t kTkIntBadData = 5;
inline constexpr uint32_t kTkIntBadLength = 6;
inline constexpr uint32_t kTkIntKeyTooLarge = 7;
inline constexpr uint32_t kTkIntParameterRange = 9;
inline constexpr uint32_t kTkIntBufferTooSmall = 10;
inline constexpr uint32_t kTkIntNotAvailable = 11;
inline constexpr uint32_t kTkIntKeyLength = 12;
inline constexpr uint32_t kTkIntKeyForm = 13;
inline constexpr uint32_t kTkIntBadParameter = 15;
inline constexpr uint32_t kTkIntNoMemory = 16;
inline constexpr uint32_t kTkIntExponentOne = 17;

// Codes of the BER codec, turned into statuses by TkBerStatus.
inline constexpr uint32_t kTkBerShort = 2048;
inline constexpr uint32_t kTkBerMalformed = 2049;
inline constexpr uint32_t kTkBerOutputTooSmall = 2050;
inline constexpr uint32_t kTkBerNoMemory = 2051;
inline constexpr uint32_t kTkBerMisuse = 2052;
inline constexpr uint32_t kTkBerMissing = 2053;
inline constexpr uint32_t kTkBerLengthMismatch = 2054;
inline constexpr uint32_t kTkBerWrongTag = 2055;
inline constexpr uint32_t kTkBerNoStream = 2056;
inline constexpr uint32_t kTkBerValueMissing = 2057;
// This one stands outside the codec's run of 2048 to 2057, so a range test on that run misses it.
inline constexpr uint32_t kTkBerCopyNoMemory = 600;

// All three layers are plain uint32_t, so the compiler accepts a code of the wrong layer; the
// conversion has to be called wherever a result crosses over.
TkStatus TkInternalToStatus(uint32_t internal);
TkStatus TkBerStatus(uint32_t code);
// The result belongs to the internal layer and still needs TkInternalToStatus before an entry
// point can answer it.
uint32_t TkBerToInternal(uint32_t code);

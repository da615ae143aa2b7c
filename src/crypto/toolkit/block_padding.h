// Block padding of the padded cipher methods (PKCS#5 for 8-byte blocks, the same scheme for
// AES's 16-byte blocks): every message gets 1 to one block of bytes each holding the count.
#pragma once

#include <cstdint>

#include "crypto/toolkit/method_object.h"

// Removes the padding from the one or two plaintext blocks the chaining engine held back and
// copies what remains to the output: 525 when held is neither one nor two blocks, 524 for a pad
// count of 0 or above the block size or for pad bytes that differ (the data is still delivered
// when it fits), 536 when the unpadded data exceeds the capacity (its length is reported).
TkStatus TkUnpadHeldBlocks(const uint8_t* held, uint32_t held_length, uint32_t block_size,
                           uint8_t* out, uint32_t* out_length, uint32_t capacity);

// AES-CBC with padding over the AES implementations of the given unpadded algorithm record.
TkMethodObject* TkPaddedAesMethodCreate(TkWorkArea* owner, const TkAlgInfoRecord* algorithm,
                                        void* iv, const TkAlgInfoClass* parameter_class);
// RC5-CBC with PKCS#5 padding: an 8-byte parameter method with its byte count.
TkMethodObject* TkPkcs5MethodCreate(void* storage, TkWorkArea* owner,
                                    const TkAlgInfoRecord* algorithm, void* parameters,
                                    uint32_t mode, const TkAlgInfoClass* parameter_class);

// Block padding of the padded cipher methods (PKCS#5 for 8-byte blocks, the same scheme for
// AES's 16-byte blocks): every message gets 1 to one block of bytes each holding the count.
#pragma once

#include <cstdint>

#include "crypto/toolkit/method_object.h"

using TkCipherFinalFn = TkStatus (*)(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                                     uint32_t capacity, TkAlgObject* random, TkCallContext* cc);

// Encryption's final call of a padded method: block_size - count bytes of that value go
// through the method's update into the output, where the last one or two blocks of cipher
// text come out; then the method's own final runs without output.
TkStatus TkPadAndFinish(TkMethodObject* method, uint32_t block_size, uint32_t count,
                        TkCipherFinalFn final, uint8_t* out, uint32_t* out_length,
                        uint32_t capacity, TkAlgObject* random, TkCallContext* cc);
// Decryption's final call: the method's final yields the one or two plaintext blocks the
// chaining engine held back, and what remains without the padding is copied out. 525 when
// neither one nor two blocks were held, 524 for a pad count of 0 or above the block size or
// for pad bytes that differ (the data is still delivered when it fits), 536 when the unpadded
// data exceeds the capacity (its length is reported).
TkStatus TkFinishAndUnpad(TkMethodObject* method, uint32_t block_size, TkCipherFinalFn final,
                          uint8_t* out, uint32_t* out_length, uint32_t capacity,
                          TkAlgObject* random, TkCallContext* cc);

// AES-CBC with padding over the AES implementations of the given unpadded algorithm record.
TkMethodObject* TkPaddedAesMethodCreate(TkWorkArea* owner, const TkAlgInfoRecord* algorithm,
                                        void* iv, const TkAlgInfoClass* parameter_class);
// RC5-CBC with PKCS#5 padding: an 8-byte parameter method with its byte count.
TkMethodObject* TkPkcs5MethodCreate(void* storage, TkWorkArea* owner,
                                    const TkAlgInfoRecord* algorithm, void* parameters,
                                    uint32_t mode, const TkAlgInfoClass* parameter_class);

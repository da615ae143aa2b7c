// The cipher method of the 8-byte block ciphers: a method with a settable initial vector whose
// parameters may be a whole record (RC2, RC5) holding a pointer to the vector. A vector given
// later through the 8-byte auxiliary record replaces the one inside the parameters.
#pragma once

#include <cstdint>

#include "crypto/toolkit/method_object.h"

// Mode 1: the parameter is the vector itself (triple DES); 2: an RC2 record; 3: an RC5 record.
inline constexpr uint32_t kTkParamModeIv = 1;
inline constexpr uint32_t kTkParamModeRc2 = 2;
inline constexpr uint32_t kTkParamModeRc5 = 3;

struct TkParamCipherMethod {
  TkIvCipherMethod iv;
  // The parameter record rebuilt around the pending vector, kept here so that the method's
  // parameters stay valid while the owner's memory is being filled again.
  uint8_t saved[32];
};

// Allocated here when no storage is given (which then holds at least the method).
TkMethodObject* TkParamCipherMethodCreate(void* storage, TkWorkArea* owner,
                                          const TkAlgInfoRecord* algorithm, void* parameters,
                                          uint32_t mode, const TkAlgInfoClass* parameter_class);
TkStatus TkParamCipherEncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                  TkCallContext* cc);
TkStatus TkParamCipherDecryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                  TkCallContext* cc);
// Stores the parameters again around the pending vector; nothing when none is pending.
TkStatus TkParamCipherRebuild(TkMethodObject* method);
TkStatus TkParamCipherFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                            uint32_t capacity, TkAlgObject* random, TkCallContext* cc);

extern const TkCipherOps kTkParamCipherMethodOps;

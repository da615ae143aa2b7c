// The encryption and decryption choosers the content engine hands to the Init operations.
// The digests come first: they serve the mask generation of OAEP.
#include "crypto/toolkit/toolkit.h"

extern "C" {

// Not built yet: the symmetric ciphers' entries (RC2, triple DES, RC4, RC5, AES, AES-256),
// which stand between MD5 and the RSA entries and come with those ciphers.
const TkImpl* const TkEncryptChooser[] = {&TkImplSha1,
                                          &TkImplMd5,
                                          &TkImplRsaPrivateEncrypt,
                                          &TkImplRsaBlindedEncrypt,
                                          &TkImplRsaPublicEncrypt,
                                          nullptr};

const TkImpl* const TkDecryptChooser[] = {&TkImplSha1,
                                          &TkImplMd5,
                                          &TkImplRsaPrivateDecrypt,
                                          &TkImplRsaBlindedDecrypt,
                                          &TkImplRsaPublicDecrypt,
                                          nullptr};

}  // extern "C"

// The encryption and decryption choosers the content engine hands to the Init operations, in
// the order the walk tries them. The digests come first: they serve the mask generation of
// the RSA padding methods.
#include "crypto/toolkit/symmetric.h"
#include "crypto/toolkit/toolkit.h"

extern "C" {

const TkImpl* const TkEncryptChooser[] = {
    &TkImplSha1,
    &TkImplMd5,
    &TkImplRc2Encrypt,
    &TkImplDes3Encrypt,
    &TkImplRc4Encrypt,
    &TkImplRc5Encrypt,
    &TkImplAesEncrypt,
    &TkImplAes256Encrypt,
    &TkImplRsaPrivateEncrypt,
    &TkImplRsaBlindedEncrypt,
    &TkImplRsaPublicEncrypt,
    nullptr,
};

const TkImpl* const TkDecryptChooser[] = {
    &TkImplSha1,
    &TkImplMd5,
    &TkImplRc2Decrypt,
    &TkImplDes3Decrypt,
    &TkImplRc4Decrypt,
    &TkImplRc5Decrypt,
    &TkImplAesDecrypt,
    &TkImplAes256Decrypt,
    &TkImplRsaPrivateDecrypt,
    &TkImplRsaBlindedDecrypt,
    &TkImplRsaPublicDecrypt,
    nullptr,
};

}  // extern "C"

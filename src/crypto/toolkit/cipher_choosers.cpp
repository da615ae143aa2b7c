// The choosers of the cipher entry points, in the order the walk tries them. The digests come
// first for the mask generation of the RSA padding methods.
#include "crypto/toolkit/symmetric.h"
#include "crypto/toolkit/toolkit.h"

extern "C" {

// Not built yet: the RSA implementations (private, blinded, public) follow the ciphers.
const TkImpl* const TkEncryptChooser[] = {
    &TkImplSha1,        &TkImplMd5,           &TkImplRc2Encrypt,
    &TkImplDes3Encrypt, &TkImplRc4Encrypt,    &TkImplRc5Encrypt,
    &TkImplAesEncrypt,  &TkImplAes256Encrypt, nullptr,
};

const TkImpl* const TkDecryptChooser[] = {
    &TkImplSha1,        &TkImplMd5,           &TkImplRc2Decrypt,
    &TkImplDes3Decrypt, &TkImplRc4Decrypt,    &TkImplRc5Decrypt,
    &TkImplAesDecrypt,  &TkImplAes256Decrypt, nullptr,
};

}  // extern "C"

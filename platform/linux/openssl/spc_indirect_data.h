#pragma once
// The Authenticode content of an OpenSSL PKCS#7 signature.
#include <openssl/pkcs7.h>

#include "platform/portable/spc_indirect_data.h"

namespace platform {

// The spans point into pkcs7; false when the content is not the indirect data of a PE image.
bool ReadSpcIndirectData(const PKCS7& pkcs7, SpcIndirectData& data);

}  // namespace platform

// The kernel's random bytes through getrandom. The toolkit is also the stand-alone library
// liblxcrypto.a, which links nothing but the C library, so it asks the kernel itself here
// instead of going through the host layer; this file is the only place that does.
#include "crypto/toolkit/os_entropy.h"

#include <sys/random.h>

#include <cerrno>

#include "crypto/toolkit/status.h"

uint32_t TkSystemEntropy(uint8_t* out, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    // Without flags the call waits until the kernel's pool is initialised, then never fails
    // short of a signal; large requests may come back in parts.
    ssize_t got = getrandom(out + done, length - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return kTkIntNotAvailable;
    }
    done += static_cast<uint32_t>(got);
  }
  return 0;
}

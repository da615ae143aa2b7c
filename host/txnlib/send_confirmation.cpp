// The queued confirmation of paychecks to send, as the send centre clears it.
#include "host/txnlib.h"

bool DelayedDisplayConfirmationAndSendToBrenvoDialog::m_isQueued = false;

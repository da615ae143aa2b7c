// paykit: the payroll library's prompts that the online module calls.
#pragma once

#pragma GCC visibility push(default)

// Asks about paychecks waiting to be sent; false when the user chose to stay and send them.
bool PromptUserToSendPaychecks(bool fromSendCenter);
// The message shown when a company file is created with assisted payroll; answers whether
// the host may go on. Today it shows nothing and answers 1.
unsigned char MessageUserOnAssistedFileCreate();

#pragma GCC visibility pop

// The setup wizard's part in a session, which its controller (setup/engine) keeps and the shell
// hands in at module start and takes back at stop: whether a setup download runs (the wizard
// then reports connection errors itself), and the note that the bank demanded a PIN change
// (its sign-on error 15000). While unset, no setup runs and the note goes nowhere.
#pragma once

struct SetupSessionHooks {
  bool (*setupRunning)() = nullptr;
  void (*pinChangeDemanded)() = nullptr;
};
void SetSetupSessionHooks(const SetupSessionHooks& hooks);

bool SetupSessionRunning();
void NoteSetupPinChangeDemanded();

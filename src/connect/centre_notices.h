// What going online tells the online banking centre, which the centre (a room above) hands in
// from its module start to its stop: the bank a session works on, and that the centre should
// come up to date once the running handler has returned (entered on its bank after a send or
// an import, refreshed after a refused check or a change of payment dates). While they are
// unset, nothing is told.
#pragma once

#include <cstdint>

struct CentreNotices {
  void (*bankChosen)(uint32_t bid) = nullptr;
  void (*enter)(int32_t passes) = nullptr;
  void (*update)(int32_t passes) = nullptr;
};
void SetCentreNotices(const CentreNotices& notices);

void TellCentreBankChosen(uint32_t bid);
// After passes drains of the host's message queue.
void TellCentreEnter(int32_t passes);
void TellCentreUpdate(int32_t passes);

// Deferred actions: work started inside a host handler that must wait until the handler has
// returned (a window finishing closing, a lock being released, the host finishing its
// dispatch). Constructing a message posts it to the host's application queue; it passes
// through the queue a fixed number of times before its action runs, so that whatever the
// current handler set in motion is finished first. The creator neither keeps nor frees it.
#pragma once

#include <cstdint>

#include "host/appbase.h"

class DelayedExecution : public SequencedAppMsg {
 public:
  // passes: the times the message is posted again before its action runs (maxPasses); made:
  // the passes made so far (pass).
  explicit DelayedExecution(int32_t passes) : DelayedExecution(passes, 0) {}
  DelayedExecution(int32_t passes, int32_t made) : maxPasses(passes), pass(made) {}
  ~DelayedExecution() override = default;

  // Lets the thread's pending window messages run, then runs the action on the
  // (maxPasses + 1)-th arrival or posts the message again.
  void ProcessMsg() override;
  // The deferred action.
  virtual void Execute() = 0;
  // Creates (and so posts) a new message of the same class with the counts and a copy of
  // the payload.
  virtual void Repost(int32_t passes, int32_t made) = 0;

  int32_t GetMaxPasses() const { return maxPasses; }
  int32_t GetPass() const { return pass; }

 protected:
  int32_t maxPasses;
  int32_t pass;
};

// Closes the host once the import of a Web Connect file it was started for has finished.
class DelayedAppExit : public DelayedExecution {
 public:
  explicit DelayedAppExit(int32_t passes) : DelayedExecution(passes) {}
  DelayedAppExit(int32_t passes, int32_t made) : DelayedExecution(passes, made) {}
  // Posts the host's menu command 117 (exit) to its front window.
  void Execute() override;
  void Repost(int32_t passes, int32_t made) override;
};

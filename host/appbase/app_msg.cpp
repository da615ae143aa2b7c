// The host's queue of deferred application messages, processed after the current handler.
#include <deque>

#include "host/appbase.h"
#include "hostenv/messages.h"

namespace {

std::deque<AppMsg*>& Queue() {
  static std::deque<AppMsg*> queue;
  return queue;
}

constexpr size_t kPumpLimit = 1000000;  // a message that reposts itself without end stops here

}  // namespace

AppMsg::AppMsg(void* /*userEvents*/) { Queue().push_back(this); }

AppMsg::~AppMsg() = default;

namespace {

uint64_t g_sequence = 0;

}  // namespace

SequencedAppMsg::SequencedAppMsg() : AppMsg(nullptr), m_sequence(++g_sequence) {}

SequencedAppMsg::~SequencedAppMsg() = default;

namespace Host {

size_t PumpMessages() {
  size_t done = 0;
  while (!Queue().empty() && done < kPumpLimit) {
    AppMsg* message = Queue().front();
    Queue().pop_front();
    message->ProcessMsg();
    delete message;
    ++done;
  }
  return done;
}

size_t PendingMessages() { return Queue().size(); }

}  // namespace Host

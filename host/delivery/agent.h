// The update agent: one update at a time among the processes of a settings folder, run step by
// step from the host's message loop, and the subscribers of its events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/delivery.h"

#include "delivery/listing.h"
#include "hostenv/updates.h"

namespace Delivery {

enum class EventKind { kUpdatesComplete, kStatus };

// A subscriber stays until it is removed, or until the object it subscribed through (owner)
// is destroyed.
void Subscribe(EventKind kind, AbstractSubscriber* subscriber, void* context, const void* owner);
void Unsubscribe(EventKind kind, AbstractSubscriber* subscriber);
void UnsubscribeOwner(const void* owner);

// Starts the update of the channels (their order kept): kDSOk, kDSBusy, kDSNotConfigured or
// kDSNoResource.
int32_t StartUpdate(const std::vector<std::string>& channels);
// Whether an update runs, in this process or another one.
bool UpdateRunning();
// Stops the update: this process's at once, another process's at its next step.
int32_t StopUpdate();
// Drops a stop request that no running update took.
void DropStaleStopRequest();

// Installs each package that waits for the host's restart, checked again (the signature
// with the settings' key, the channel, its order), under the lock of the folder root; one whose
// check fails is dropped. Nothing while an update runs (the next start then installs it).
std::vector<Host::StagedUpdate> InstallStagedUpdates();

// Under the lock of the folder root, runs writeKeys (which writes the channel's keys so that no
// package waits, and answers whether it wrote them all), then drops the channel's package that
// waits for the restart: kDSOk; kDSBusy while an update runs; kDSNoResource when the lock cannot
// be had or a key was not written, and the package then stays.
int32_t DropStagedPackage(const std::string& channel, const std::function<bool()>& writeKeys);

// Asks the server what it offers and records it: kDSOk, kDSNotConfigured or kDSServerFacility
// with the error number.
int32_t CheckAvailable();

}  // namespace Delivery

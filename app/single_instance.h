#pragma once
#include <functional>

// Takes the per-user single-instance lock "<user name>_VeskBrowser_Upgrade" for the life of the
// process. True when a copy of the same user with the same per-user stores (registry store and data
// folder, platform/instance_lock.h) already holds it; that copy is then asked to show its window and
// come to the front. False when this process now holds the lock, or when it cannot be
// taken at all (the upgrade then runs).
bool IsAnotherInstanceRunning();

// What the holder does when a later copy asks it to come to the front; called on a background thread.
void SetInstanceActivationHandler(std::function<void()> handler);

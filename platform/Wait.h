// Waiting on the user-interface thread while its events go on being handled.
#pragma once

namespace tamblox {

// Handles the events that are pending now, once.
void ProcessMessages();

// Returns once the time has passed, handling every event of the thread
// meanwhile. Sleeps between events (no busy loop). A modal box opened in a
// handler holds the wait; after it closes, the wait goes on only for what is
// left of its time. Zero or less returns at once without handling anything.
void WaitPumping(int milliseconds);

} // namespace tamblox

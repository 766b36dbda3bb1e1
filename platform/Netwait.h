#pragma once
// Network waits of the window thread that sleep in the thread's event loop.
//
// A window that waits for a server inside a command (mn::NetWaitScope)
// gives the scope WaitInEventLoop: the turn runs a local event loop that
// wakes the moment the socket is ready or the turn's time is up, and in
// between handles every event as it arrives (input, paints, timers, calls
// queued by other threads such as the accessibility bus), not in batches
// at the end of each slice. A dialog that the user opens from within the
// turn runs its own loop inside it; the turn then reports the time beyond
// its own as held, which the connection does not count against the server.
#include "foundation/Socket.h"

namespace platform {

mn::NetWaitScope::Turn WaitInEventLoop(int fd, short events, int timeoutMs);

} // namespace platform

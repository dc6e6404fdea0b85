#pragma once

/// SIGTERM, SIGINT and SIGHUP end the game within a second, saving what can
/// be saved: the first asks the loop and every wait for a lock to stop
/// (StopRequest.h), so the exit saves the progress (or its side file) and the
/// window's place; a second one of the same kind, or a wait that still runs
/// two seconds later, ends the process at once.
void installStopSignals();

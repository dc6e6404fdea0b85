#pragma once

/// A write to a pipe whose reader has gone (`zoomvale --help | head -c 10`,
/// a dump into `head`) fails with EPIPE, which the writer reports in one line
/// and a non-zero status, instead of SIGPIPE killing the process mid-line. A
/// handler rather than SIG_IGN: an ignored signal would stay ignored in the
/// programs the game starts (xdg-open and the browser it opens), a handled
/// one goes back to the default there.
void reportBrokenPipesAsWriteErrors();

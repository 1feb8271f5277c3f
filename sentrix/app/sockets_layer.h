// The Windows Sockets layer, started on the first connection the feedback
// mailer makes rather than at Sentrix's start, so that a Sentrix that never
// mails never loads it.
#pragma once

namespace sentrix {

// WSAStartup once for the process, from any thread; true once it is up.
// A failed start is tried again on the next call.
bool StartSocketsLayer();
// WSACleanup, when StartSocketsLayer succeeded; at the process's end.
void EndSocketsLayer();

}  // namespace sentrix

// Opens a document or address with the shell's default verb. The shell may
// take its time (or wait on another program), so the call runs on a
// short-lived thread of its own and Sentrix's main thread never waits.
#pragma once

#include <string>

namespace sentrix {

// Failures are not reported. False only when the thread could not start.
bool OpenInShell(const std::wstring& target);

}  // namespace sentrix

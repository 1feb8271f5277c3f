// What an installed Sentrix makes for each user at that user's first start,
// since the installer runs as an administrator and must not write into one
// user's profile: the first options, when the user has none, and the Send
// To entry for Hatchway.
#pragma once

#include <string>

namespace sentrix {

// Does nothing unless programFolder is the installed programs' folder (a
// portable copy or a test's folder is left alone), or when the user has an
// option of Sentrix's already (a user's own choices, even all of them off,
// are never overwritten).
void PrepareFirstStartForUser(const std::wstring& programFolder);

}  // namespace sentrix

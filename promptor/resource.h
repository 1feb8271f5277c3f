// Promptor's resource ids.
#pragma once

// The prompt window's icon, drawn by the build (common/art/make_program_icon.py).
#define IDI_PROMPTOR 100

// Linked into a copy of the probe: it then imports user32 and crypt32 as
// Promptor does, so that the loader maps and initialises both DLLs before
// the probe records its start. Nothing here is called.
#include <windows.h>
#include <wincrypt.h>

extern "C" {
void* volatile orvaneBareImports[] = {reinterpret_cast<void*>(&GetSystemMetrics),
                                      reinterpret_cast<void*>(&CryptUnprotectData)};
}

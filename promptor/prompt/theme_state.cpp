#include "promptor/prompt/theme_state.h"

#ifdef ORVANE_HAVE_TALLY
#include "tally/tally.h"
#endif

namespace promptor::prompt {

bool ThemeIsOn() {
#ifdef ORVANE_HAVE_TALLY
  // tallyport.dll from the program's folder, bound by name.
  return tally::Port().ThemeState();
#else
  return false;
#endif
}

}  // namespace promptor::prompt

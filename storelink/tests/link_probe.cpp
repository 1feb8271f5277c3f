// Links Storelink.dll through its import library, as a caller that binds at
// load time would. Exit code: the id that CExistsCommand gives for the
// shortcut argument, 0 when none, 1000000 + n when step n failed.
#include <cstdlib>
#include <cstring>

#include "storelink/storelink.h"

int main(int argc, char** argv) {
  if (argc != 2) return 1000000;
  if (COpenDatabase() != 1) return 1000001;
  char ids[200];
  std::memset(ids, 'x', sizeof ids);
  const int found = CExistsCommand(argv[1], ids);
  char due[200];
  if (CAdjustScheduledTimes() != 1 || CGatherScheduledCommands(due) != 1) return 1000002;
  if (CCloseDatabase() != 1) return 1000003;
  if (!found) return ids[0] == '\0' ? 0 : 1000004;
  return ids[0] == '-' ? std::atoi(ids + 1) : 1000005;
}

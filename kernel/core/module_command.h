// The command row behind a module title ("Orvane Maintenance", "Orvane
// Prospects"), through which the scheduler starts that module program.
#pragma once

#include <cstdint>
#include <string_view>

namespace store {
class Database;
}

namespace kernel {

// The IdCommand of the row whose userCommand is title. When there is none,
// adds it first: type 4 (module command), object type "File", mainObject the
// module's program path as given (callers pass it lower-cased), no
// parameter. Such a row is not word-indexed. Store errors reach the caller.
int32_t EnsureModuleCommand(const store::Database& db, std::string_view title, std::string_view programPath);

}  // namespace kernel

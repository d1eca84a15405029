// What stands where the companion program is looked for, and why Pendro would not run it: the
// refusal names what is there (nothing, a folder, a link leading nowhere, Pendro's own desktop
// program or another copy's, a file without the right to run) so that the user knows what to mend.
#pragma once

#include <filesystem>
#include <optional>

#include "bridge/bridge_error.h"

namespace pendro {

// None when `program` is a file Pendro may run that is not `exe` itself; otherwise the cli_missing
// refusal with the path and one of the reasons not_found, dangling (detail: where the link leads),
// unreachable (detail: the system's words), folder, not_a_file, self (detail: `exe`), desktop (a
// link to another Pendro desktop program; detail: the file it leads to), desktop_copy (such a
// program itself), not_executable.
std::optional<BridgeError> companion_refusal(const std::filesystem::path& program, const std::filesystem::path& exe);

}  // namespace pendro

// Writing an export's file into the download folder: the text is written aside under a hidden name
// and put in place whole, so that a failed export (a full disk) leaves no file behind and takes no
// name from the next export.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "reports/export.h"

namespace pendro {

// Creates the folder with its parents, then writes `text` to a new file "Pendro_{from}_{to}.{ext}",
// or "-2", "-3"… before the extension when the name is taken. The file is written whole before it
// gets its name, and it never takes the place of anything that stands under a name (a dangling
// link included) nor writes through it; on any failure nothing is left in the folder. Throws
// std::filesystem::filesystem_error.
std::filesystem::path write_export_file(const std::filesystem::path& folder, std::string_view from,
                                        std::string_view to, ExportFormat format, const std::string& text);

}  // namespace pendro

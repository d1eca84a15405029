// Writing an export's file into the download folder: the text is written aside under a hidden name
// and put in place whole, so that a failed export (a full disk) leaves no file behind and takes no
// name from the next export.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "reports/export.h"

namespace pendro {

// The two calls that give the file written aside its name without taking the place of anything:
// each answers 0 or the errno. Tests stand in for a file system that has neither (a FUSE mount).
struct ExportNaming {
  std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> link;
  std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> rename_noreplace;
};

// link() and renameat2(RENAME_NOREPLACE).
const ExportNaming& system_export_naming();

// Creates the folder with its parents, then writes `text` to a new file "Pendro_{from}_{to}.{ext}",
// or "-2", "-3"… before the extension when the name is taken. The file is written whole before it
// gets its name, and it never takes the place of anything that stands under a name (a dangling
// link included) nor writes through it; on any failure nothing is left in the folder. Where the
// folder's file system can do neither `naming` call, the file is made under its free name instead,
// and removed if its write fails. Part files that stopped exports left in the folder go on the way.
// Throws std::filesystem::filesystem_error.
std::filesystem::path write_export_file(const std::filesystem::path& folder, std::string_view from,
                                        std::string_view to, ExportFormat format, const std::string& text,
                                        const ExportNaming& naming = system_export_naming());

}  // namespace pendro

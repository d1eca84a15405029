// Handing a link or a file to the desktop's own applications through GIO: the default handler is
// looked up in the session's application database and launched directly, so a desktop with no
// handler is known at once, and nothing of ours waits on what it starts.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace pendro::gtk {

// Opens an address with the default application for its scheme. A failure to find the handler
// reads as a short French description ("aucun navigateur …" when the desktop has none); a failed
// launch carries GIO's own message, or kLaunchedSilently when GIO gives none.
PlatformError open_address(const std::string& uri);

// Shows the file in the file manager: its FileManager1 ShowItems on `bus` (the file selected),
// else the enclosing folder with the default application for folders. A failure to find one reads
// as a short French description ("aucune application …" when the desktop has none for folders); a
// failed launch carries GIO's own message, or kLaunchedSilently when GIO gives none.
PlatformError show_file(GDBusConnection* bus, const std::filesystem::path& path);

}  // namespace pendro::gtk

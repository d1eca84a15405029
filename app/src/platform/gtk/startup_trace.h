// Start-up milestones on standard error, for the start-up benchmark (PENDRO_TRACE_STARTUP=1).
#pragma once

namespace pendro::gtk {

// Prints "pendro-startup <what> <wall-clock ms>" when tracing is on.
void startup_mark(const char* what);

}  // namespace pendro::gtk

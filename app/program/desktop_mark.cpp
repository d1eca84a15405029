// This executable's mark as a Pendro desktop program, read by any copy of Pendro, of any version,
// that finds it where its companion program should be (services/desktop_mark.h). A section named
// ".note…" is an ELF note: the linker lists it among the notes of the program headers.
#include "services/desktop_mark.h"

namespace {

[[gnu::used, gnu::section(".note.pendro.desktop")]] alignas(4) const pendro::DesktopNote kMark = pendro::kDesktopNote;

}  // namespace

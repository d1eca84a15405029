// The mark every Pendro desktop program carries, so that a copy of Pendro that finds one where its
// companion program should be tells it apart without running it (run with the companion's
// arguments, it would only hand over to the Pendro already running). The mark is an ELF note: the
// build writes it into the executable (app/program/desktop_mark.cpp) among the notes the program
// headers list, a few kilobytes into the file, so that reading it costs a few small reads.
//
// Other versions read this mark: its owner, type and text never change.
#pragma once

#include <cstdint>
#include <filesystem>

namespace pendro {

// One ELF note as the format lays it out: the sizes and the type, then the owner's name and the
// text, each padded to 4 bytes.
struct DesktopNote {
  std::uint32_t name_size;
  std::uint32_t text_size;
  std::uint32_t type;
  char name[8];
  char text[16];
};

inline constexpr DesktopNote kDesktopNote{7, 14, 1, "Pendro", "pendro-desktop"};

// Whether `file` (links followed) is an ELF executable whose program headers list a note equal to
// kDesktopNote. Reads its headers and its notes only, each within a bound; false for anything it
// cannot open or read.
bool carries_desktop_mark(const std::filesystem::path& file);

}  // namespace pendro

#include "services/desktop_mark.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "services/owned_fd.h"

namespace pendro {
namespace {

// A program lists a dozen headers and a few hundred bytes of notes; anything far past that is no
// program of ours, and the check must stay cheap whatever stands at the companion's path.
constexpr std::size_t kMaxHeaders = 128;
constexpr std::size_t kMaxNoteBytes = 64u << 10;

bool read_at(int fd, std::uint64_t offset, void* into, std::size_t size) {
  auto* out = static_cast<char*>(into);
  while (size > 0) {
    ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

constexpr std::size_t padded(std::size_t size, std::size_t align) { return (size + align - 1) / align * align; }

bool notes_hold_mark(const std::vector<char>& notes, std::size_t align) {
  const std::string_view name(kDesktopNote.name, kDesktopNote.name_size);
  const std::string_view text(kDesktopNote.text, kDesktopNote.text_size);
  std::size_t at = 0;
  while (notes.size() - at >= 12) {
    std::uint32_t head[3];
    std::memcpy(head, notes.data() + at, sizeof head);
    at += sizeof head;
    const std::size_t name_end = at + padded(head[0], align);
    if (head[0] > notes.size() || name_end > notes.size()) return false;
    const std::size_t text_end = name_end + padded(head[1], align);
    if (head[1] > notes.size() || text_end > notes.size()) return false;
    if (head[2] == kDesktopNote.type && std::string_view(notes.data() + at, head[0]) == name &&
        std::string_view(notes.data() + name_end, head[1]) == text) {
      return true;
    }
    at = text_end;
  }
  return false;
}

template <typename Header, typename ProgramHeader>
bool program_holds_mark(int fd, const Header& header) {
  if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 || header.e_phnum > kMaxHeaders) return false;
  std::vector<ProgramHeader> table(header.e_phnum);
  if (!read_at(fd, header.e_phoff, table.data(), table.size() * sizeof(ProgramHeader))) return false;
  for (const ProgramHeader& segment : table) {
    if (segment.p_type != PT_NOTE || segment.p_filesz == 0 || segment.p_filesz > kMaxNoteBytes) continue;
    std::vector<char> notes(segment.p_filesz);
    if (!read_at(fd, segment.p_offset, notes.data(), notes.size())) continue;
    // Notes aligned to 8 bytes (GNU properties) are padded to 8; all others to 4.
    if (notes_hold_mark(notes, segment.p_align == 8 ? 8 : 4)) return true;
  }
  return false;
}

}  // namespace

bool carries_desktop_mark(const std::filesystem::path& file) {
  // Non-blocking, so that a FIFO put there in the meantime does not hold the check.
  OwnedFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  unsigned char ident[EI_NIDENT];
  if (!read_at(fd.get(), 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return false;
  // Only a program this machine runs: its own byte order.
  const unsigned char own_order = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  if (ident[EI_DATA] != own_order) return false;
  if (ident[EI_CLASS] == ELFCLASS64) {
    Elf64_Ehdr header;
    return read_at(fd.get(), 0, &header, sizeof header) && program_holds_mark<Elf64_Ehdr, Elf64_Phdr>(fd.get(), header);
  }
  if (ident[EI_CLASS] == ELFCLASS32) {
    Elf32_Ehdr header;
    return read_at(fd.get(), 0, &header, sizeof header) && program_holds_mark<Elf32_Ehdr, Elf32_Phdr>(fd.get(), header);
  }
  return false;
}

}  // namespace pendro

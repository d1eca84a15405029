/*
 * Unpacks a gzip-compressed tar into `target`, one entry at a time, from a libarchive reader into
 * a libarchive disk writer. Each entry is checked before it is written: `safe_entry_name` and
 * `link_stays_inside` judge its name and link target from the text alone, without touching the
 * disk. `unpack_bundle` then moves each accepted name under `target`, masks its permissions,
 * counts entries and bytes against `UnpackLimits`, and copies regular files block by block. Any
 * failure returns a French sentence, and success returns nothing.
 */
#include "services/bundle_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace pendro {
namespace {

// The deleters free the reader and writer on every early return below.
struct ReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};

std::string reason(const std::string& what) { return "L'archive de la mise à jour est illisible : " + what + "."; }

// archive_error_string can give null when no message was set, so a fixed text takes its place.
std::string error_of(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "erreur inconnue";
}

}  // namespace

// Each path element is compared whole: "a/../b" is refused, while "a..b" passes.
bool safe_entry_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  std::filesystem::path path{std::string(name)};
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  return true;
}

// The link's target is resolved on a stack of names. Entry "bin/tool" with target "../lib/x" goes
// [bin], then [], then [lib, x] and passes. Target "../../x" empties the stack at the first "..",
// so the second is refused.
bool link_stays_inside(const std::filesystem::path& entry, const std::filesystem::path& link_target) {
  if (link_target.empty() || link_target.is_absolute()) return false;
  // Walk from the link's folder, never climbing above the bundle's top.
  std::vector<std::filesystem::path> parts;
  // An empty element, left by a trailing slash, and "." add no level.
  for (const auto& part : entry.parent_path()) {
    if (part != "." && !part.empty()) parts.push_back(part);
  }
  for (const auto& part : link_target) {
    if (part == "." || part.empty()) continue;
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  return true;
}

std::optional<std::string> unpack_bundle(const std::filesystem::path& archive_path, const std::filesystem::path& target,
                                         const UnpackLimits& limits) {
  std::error_code ec;
  // The target is created before the archive is opened, so an unreadable archive still leaves the
  // folder for the caller to remove.
  std::filesystem::create_directories(target, ec);
  if (ec) return "Le dossier de la mise à jour n'a pas pu être créé : " + ec.message() + ".";

  std::unique_ptr<archive, ReadDeleter> in(archive_read_new());
  std::unique_ptr<archive, WriteDeleter> out(archive_write_disk_new());
  if (!in || !out) return reason("mémoire insuffisante");
  archive_read_support_filter_gzip(in.get());
  archive_read_support_format_tar(in.get());
  // The names are checked below and then placed under `target` (an absolute path, so libarchive's
  // own absolute-path guard cannot be used); it still refuses "..", and writing through a link.
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                ARCHIVE_EXTRACT_NO_OVERWRITE);
  if (archive_read_open_filename(in.get(), archive_path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    return reason(error_of(in.get()));
  }

  // `total` adds the declared sizes of all entries; `entries` counts every header, skipped ones
  // included.
  std::uint64_t total = 0, entries = 0;
  archive_entry* entry = nullptr;
  while (true) {
    int status = archive_read_next_header(in.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return reason(error_of(in.get()));
    // Counted before the name is looked at, so "." entries count toward the cap too.
    if (++entries > limits.max_entries) return reason("trop de fichiers");

    const char* raw_name = archive_entry_pathname(entry);
    std::string name = raw_name ? raw_name : "";
    while (name.starts_with("./")) name.erase(0, 2);
    if (name.empty() || name == ".") continue;
    if (!safe_entry_name(name)) return "L'archive de la mise à jour contient un chemin refusé : " + name + ".";

    const mode_t type = archive_entry_filetype(entry);
    // A hard link is refused whatever file type the header gives.
    if (archive_entry_hardlink(entry) != nullptr) {
      return "L'archive de la mise à jour contient un lien refusé : " + name + ".";
    }
    if (type == AE_IFLNK) {
      const char* link = archive_entry_symlink(entry);
      if (!link || !link_stays_inside(name, link)) {
        return "L'archive de la mise à jour contient un lien refusé : " + name + ".";
      }
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return "L'archive de la mise à jour contient un fichier spécial refusé : " + name + ".";
    }
    if (archive_entry_size_is_set(entry)) {
      auto size = archive_entry_size(entry);
      // The sum is checked after each addition, and a negative declared size is refused outright.
      if (size < 0 || (total += static_cast<std::uint64_t>(size)) > limits.max_total_bytes) {
        return reason("elle dépasse la taille permise une fois dépaquetée");
      }
    }
    // Masking with 0755 drops the set-id and sticky bits and write access for group and others.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
    // Rewritten to an absolute path under `target`, after the checks that needed the relative
    // name.
    archive_entry_set_pathname(entry, (target / name).c_str());

    if (archive_write_header(out.get(), entry) != ARCHIVE_OK) {
      return "La mise à jour n'a pas pu être écrite : " + error_of(out.get()) + ".";
    }
    if (type == AE_IFREG) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      // Bytes are also counted as they are read, per file, so a size that was not declared is
      // still capped.
      std::uint64_t written = 0;
      while ((status = archive_read_data_block(in.get(), &block, &size, &offset)) == ARCHIVE_OK) {
        written += size;
        if (written > limits.max_total_bytes) return reason("elle dépasse la taille permise une fois dépaquetée");
        if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK) {
          return "La mise à jour n'a pas pu être écrite : " + error_of(out.get()) + ".";
        }
      }
      // The loop ends on EOF for a complete file; any other status is a read error.
      if (status != ARCHIVE_EOF) return reason(error_of(in.get()));
    }
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) {
      return "La mise à jour n'a pas pu être écrite : " + error_of(out.get()) + ".";
    }
  }
  if (archive_write_close(out.get()) != ARCHIVE_OK) {
    return "La mise à jour n'a pas pu être écrite : " + error_of(out.get()) + ".";
  }
  return std::nullopt;
}

}  // namespace pendro

#include "services/companion_file.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "services/desktop_mark.h"

namespace pendro {
namespace {

// Pendro does not ship its companion: no reinstall brings it, the user puts it there.
constexpr const char* kPutIt = " Pendro ne le fournit pas : mets à cet endroit le programme ou un lien vers lui.";

BridgeError refused(const std::filesystem::path& program, std::string text, std::string reason,
                    std::optional<std::string> detail = std::nullopt) {
  return BridgeError("cli_missing", std::move(text)).with_path(program.string()).with_reason(std::move(reason), std::move(detail));
}

}  // namespace

std::optional<BridgeError> companion_refusal(const std::filesystem::path& program, const std::filesystem::path& exe) {
  namespace fs = std::filesystem;
  const std::string path = program.string();
  std::error_code ec;
  fs::file_status own = fs::symlink_status(program, ec);
  if (ec || own.type() == fs::file_type::not_found) {
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
      return refused(program, "Pendro ne peut pas voir ce qui se trouve à " + path + " : " + ec.message() + ".", "unreachable",
                     ec.message());
    }
    return refused(program, "Le programme pendro est introuvable (" + path + ")." + kPutIt, "not_found");
  }
  fs::file_status target = fs::status(program, ec);
  if (ec || target.type() == fs::file_type::not_found) {
    if (fs::is_symlink(own)) {
      std::error_code read_ec;
      std::string leads = fs::read_symlink(program, read_ec).string();
      // A link that leads nowhere, or round in a loop, is no program.
      if (!ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
          ec == std::errc::too_many_symbolic_link_levels) {
        return refused(program,
                       "Le programme pendro n'est pas à " + path + " : c'est un lien vers " + leads +
                           ", où il n'y a rien. Mets à cet endroit le programme, ou un lien vers lui.",
                       "dangling", leads);
      }
    }
    return refused(program, "Pendro ne peut pas voir ce qui se trouve à " + path + " : " + ec.message() + ".", "unreachable",
                   ec.message());
  }
  if (fs::is_directory(target)) {
    return refused(program, "Le programme pendro n'est pas à " + path + " : c'est un dossier." + kPutIt, "folder");
  }
  if (!fs::is_regular_file(target)) {
    return refused(program, "Le programme pendro n'est pas à " + path + " : ce n'est pas un fichier ordinaire." + kPutIt,
                   "not_a_file");
  }
  // Pendro's own program is no companion: running it would start a second instance of Pendro.
  if (fs::equivalent(program, exe, ec)) {
    return refused(program,
                   "Le programme pendro n'est pas à " + path + " : ce qui s'y trouve mène à " + exe.string() +
                       ", le programme de bureau de Pendro lui-même." + kPutIt,
                   "self", exe.string());
  }
  // Nor is any other copy of it, of whatever version: run with the companion's arguments it would
  // only hand over to the Pendro already running. Told by the mark its build writes into it, or, for
  // a build from before the mark, by the name a link leads to; never by running it.
  const bool link = fs::is_symlink(own);
  std::error_code where_ec;
  const fs::path leads = link ? fs::canonical(program, where_ec) : program;
  if (carries_desktop_mark(program) || (link && !where_ec && leads.filename() == "pendro-desktop")) {
    if (link && !where_ec) {
      return refused(program,
                     "Le programme pendro n'est pas à " + path + " : ce qui s'y trouve mène à " + leads.string() +
                         ", un programme de bureau de Pendro, et non au programme pendro." + kPutIt,
                     "desktop", leads.string());
    }
    return refused(program,
                   "Le programme pendro n'est pas à " + path +
                       " : c'est un programme de bureau de Pendro (une copie de pendro-desktop), et non le programme pendro." + kPutIt,
                   "desktop_copy");
  }
  if (::access(program.c_str(), X_OK) != 0) {
    return refused(program,
                   "Pendro ne peut pas lancer " + path +
                       " : ce fichier n'a pas le droit d'exécution. Donne-le-lui, ou mets à cet endroit le programme ou un lien vers lui.",
                   "not_executable");
  }
  return std::nullopt;
}

}  // namespace pendro

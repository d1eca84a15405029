/*
 * Maps every absence kind to the text "leave", turns no text into a kind, and answers both
 * database calls by throwing an internal error.
 */
#include "absences.h"

#include "error.h"

namespace pendro {

std::string_view absence_kind_text(AbsenceKind) noexcept { return "leave"; }
std::optional<AbsenceKind> absence_kind_from_text(std::string_view) noexcept { return std::nullopt; }
std::vector<Absence> absences_between(Db&, std::string_view, std::string_view) { throw internal_error("pas encore prêt"); }
Absence upsert_absence(Db&, std::string_view, AbsenceKind, std::optional<std::int64_t>) { throw internal_error("pas encore prêt"); }

}  // namespace pendro

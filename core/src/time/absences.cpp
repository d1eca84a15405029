/*
 * Stores at most one absence per date in the absences table and turns each AbsenceKind into the
 * text kept in its kind column and back. absences_between reads rows through
 * absence_kind_from_text and upsert_absence writes through absence_kind_text, so the two must stay
 * inverse of each other.
 */
#include "time/absences.h"

#include "store/db.h"
#include "store/error.h"

namespace pendro {

std::string_view absence_kind_text(AbsenceKind kind) noexcept {
  switch (kind) {
    case AbsenceKind::worked: return "worked";
    case AbsenceKind::recovery: return "recovery";
    // leave breaks out to the return after the switch, so a value outside the enum also reads as
    // "leave".
    case AbsenceKind::leave: break;
  }
  return "leave";
}

std::optional<AbsenceKind> absence_kind_from_text(std::string_view text) noexcept {
  if (text == "leave") return AbsenceKind::leave;
  if (text == "worked") return AbsenceKind::worked;
  if (text == "recovery") return AbsenceKind::recovery;
  return std::nullopt;
}

std::vector<Absence> absences_between(Db& db, std::string_view from, std::string_view to) {
  // Dates compare as text; canonical YYYY-MM-DD strings sort as the dates do, so both ends are
  // included.
  Stmt stmt = db.prepare("SELECT date, kind, minutes FROM absences WHERE date >= ?1 AND date <= ?2 ORDER BY date");
  stmt.bind_all(from, to);
  std::vector<Absence> out;
  while (stmt.step()) {
    std::string kind_text = stmt.text(1);
    auto kind = absence_kind_from_text(kind_text);
    // An unknown kind in the table is an internal error rather than a skipped row.
    if (!kind) throw internal_error("motif d'absence inconnu : " + kind_text);
    out.push_back(Absence{stmt.text(0), *kind, stmt.opt_int64(2)});
  }
  return out;
}

Absence upsert_absence(Db& db, std::string_view date, AbsenceKind kind, std::optional<std::int64_t> minutes) {
  // Both checks run before the write, so a rejected call leaves the stored absence as it was.
  if (minutes && (*minutes < 1 || *minutes > 1440))
    throw CoreError(ErrorKind::invalid_absence,
                    "la durée vaut de 1 à 1440 minutes ; reçu " + std::to_string(*minutes));
  if (minutes && kind == AbsenceKind::worked)
    throw CoreError(ErrorKind::invalid_absence, "un férié travaillé n'a pas de durée");
  // On a date that already has an absence, kind and minutes are both replaced, so a whole-day
  // absence clears earlier minutes.
  db.run(
      "INSERT INTO absences (date, kind, minutes) VALUES (?1, ?2, ?3)\n"
      "         ON CONFLICT(date) DO UPDATE SET kind = excluded.kind, minutes = excluded.minutes",
      date, absence_kind_text(kind), minutes);
  return Absence{std::string(date), kind, minutes};
}

}  // namespace pendro

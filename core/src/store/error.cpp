/*
 * Maps each ErrorKind to a stable machine code and a French message template, and builds
 * CoreError's code, message and what() text from them. The table is indexed by the enum's numeric
 * value, so its rows must stay in the same order as ErrorKind. core_error_message takes the values
 * a kind carries, either the integer number or the two strings, and puts them in place of the
 * template's {} markers. what() joins code and message once and caches the result.
 */
#include "store/error.h"

#include <array>

namespace pendro {
namespace {

struct KindText {
  std::string_view code;
  std::string_view message;  // each {} takes, in order, what the kind carries
};

// Row i belongs to the ErrorKind whose value is i, so a new kind needs its row inserted at the
// same position as its enumerator; the array length is kErrorKindCount.
constexpr std::array<KindText, kErrorKindCount> kTexts{{
    {"already_running", "Un lot est déjà en cours : {} depuis {}. `pendro switch` l'arrête et lance le suivant."},
    {"nothing_running", "Aucun lot en cours."},
    {"overlap", "Chevauche {} : raccourcis cette entrée ou l'autre."},
    {"in_future", "{} est dans le futur (il est {})."},
    {"crosses_midnight", "Cette entrée traverse minuit : scinde-la en deux, une par jour."},
    {"empty_entry", "Une entrée doit durer au moins une seconde : la fin doit venir après le début."},
    {"reference_missing", "Il faut un ID ou un nom de tâche."},
    {"invalid_monday_id",
     "L'ID s'écrit sans espace, avec des lettres, des chiffres ou . _ # : / - (40 caractères au plus) : « {} » n'est pas valide."},
    {"invalid_name", "Nom de tâche invalide : {}."},
    {"invalid_date", "« {} » n'est pas une date valide : écris-la AAAA-MM-JJ, par exemple 2026-10-23."},
    {"invalid_time", "« {} » n'est pas une heure valide : écris 13:30, 2026-10-23T13:30 ou 2026-10-23T13:30:00+02:00."},
    {"too_old", "Un lancement ne peut pas remonter à plus de 2 jours ({}) : utilise `pendro add` pour un temps plus ancien."},
    {"clock_behind", "L'horloge est en retard sur le début du lot ({}) : corrige l'heure ou utilise --at."},
    {"same_lot", "Ce lot tourne déjà : {}."},
    {"day_not_open", "La journée {} est déjà clôturée."},
    {"day_not_closed", "La journée {} n'est pas clôturée : clôture-la d'abord (pendro close-day)."},
    {"day_empty", "Rien à clôturer le {} : aucune entrée."},
    {"running_lot_on_close", "Un lot est en cours ({}) : arrête-le d'abord, ou ajoute --stop pour l'arrêter et clôturer."},
    {"entry_not_found", "Aucune entrée n°{} : `pendro today` liste les numéros."},
    {"nothing_to_resume", "Rien à reprendre : aucune pause en cours."},
    {"invalid_timer", "Fin de minuterie invalide : {}."},
    {"no_timer", "Ce lot n'a pas de minuterie : lance-le avec une fin (--until ou --for)."},
    {"no_previous_lot", "Aucun lot précédent à reprendre."},
    {"parent_not_found", "Aucun parent avec l'ID {}."},
    {"subtask_not_found", "Aucune sous-tâche {} : relis la liste des sous-tâches."},
    {"name_taken", "Une sous-tâche s'appelle déjà « {} » : choisis un autre nom."},
    {"main_subtask", "« {} » est ton poste principal : choisis-en un autre avant de la retirer."},
    {"invalid_setting", "Réglage invalide : {}."},
    {"invalid_project", "Projet invalide : {}."},
    {"invalid_absence", "Absence invalide : {}."},
    {"invalid_pause", "Pause invalide : {}."},
    {"invalid_export", "Export impossible : {}."},
    {"nothing_to_undo", "Rien à annuler."},
    {"undo_stale", "Cette modification a changé depuis (le chrono, ou une autre modification) : elle ne peut plus être annulée."},
    {"day_closed", "Le {} a été clôturé ou saisi depuis : modifie-le à la main, l'annulation n'est plus possible."},
    {"project_not_found", "Aucun projet n°{} : `pendro projects` les liste."},
    {"default_project", "Le projet par défaut ne s'archive pas : choisis-en un autre par défaut d'abord."},
    {"db_newer", "Cette base a été créée par une version plus récente de Pendro : mets Pendro à jour."},
    {"db_unavailable", "La base est verrouillée par un autre processus depuis plus de 5 secondes : réessaie dans un instant."},
    {"internal", "Erreur interne : {}."},
}};

// The kinds built with the int64 constructor; every other kind fills its markers from first() and
// second(), which stay empty when not given.
bool carries_number(ErrorKind kind) {
  return kind == ErrorKind::entry_not_found || kind == ErrorKind::project_not_found;
}

}  // namespace

std::string_view core_error_code(ErrorKind kind) noexcept { return kTexts[static_cast<std::size_t>(kind)].code; }

std::string core_error_message(const CoreError& error) {
  std::string_view tmpl = kTexts[static_cast<std::size_t>(error.kind())].message;
  std::string values[2];
  // For entry_not_found with number 12, values[0] becomes "12", the template reads "Aucune entrée
  // n°12 : ...", and values[1] stays empty.
  if (carries_number(error.kind())) {
    values[0] = std::to_string(error.number());
  } else {
    values[0] = error.first();
    values[1] = error.second();
  }
  std::string out;
  // Template plus both values is an upper bound, since each marker is replaced by at most one
  // value.
  out.reserve(tmpl.size() + values[0].size() + values[1].size());
  int next = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    // Each {} takes the next value in order; once two are used, any further {} is copied as
    // written, as are a lone brace and a { at the very end.
    if (tmpl[i] == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}' && next < 2) {
      out += values[next++];
      // Skips the closing brace of the marker just replaced.
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

std::string_view CoreError::code() const noexcept { return core_error_code(kind_); }
std::string CoreError::message() const { return core_error_message(*this); }

const char* CoreError::what() const noexcept {
  try {
    // Built on the first call and kept in the mutable what_, so the returned pointer stays the
    // same and valid for as long as the error object lives.
    if (what_.empty()) what_ = std::string(code()) + ": " + message();
    return what_.c_str();
  } catch (...) {
    return "pendro core error";
  }
}

}  // namespace pendro

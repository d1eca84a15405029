/*
 * Every undo kind reads as "add_entry" and no text reads back as a kind. Recording an undo,
 * reading current rows, undoing the last step and asking for the newest kind each throw
 * internal_error, while all five snapshot builders return JSON null whatever they are given.
 */
#include "undo.h"

#include "error.h"

namespace pendro {

std::string_view undo_kind_text(UndoKind) noexcept { return "add_entry"; }
std::optional<UndoKind> undo_kind_from_text(std::string_view) noexcept { return std::nullopt; }
void push_undo(const OpContext&, std::string_view, UndoKind, const nlohmann::json&) { throw internal_error("pas encore prêt"); }
nlohmann::json undo_current_rows(Db&, std::string_view, const nlohmann::json&) { throw internal_error("pas encore prêt"); }
UndoOutcome undo_last(const OpContext&) { throw internal_error("pas encore prêt"); }
std::optional<std::string> newest_undo_kind(Db&) { throw internal_error("pas encore prêt"); }
nlohmann::json entry_snapshot_json(const Entry&) { return nullptr; }
nlohmann::json entries_snapshot_json(Db&, const std::vector<std::int64_t>&) { return nullptr; }
nlohmann::json pause_edit_snapshot_json(const Entry&, const Entry&) { return nullptr; }
nlohmann::json absence_snapshot_json(Db&, const std::vector<std::string>&) { return nullptr; }
nlohmann::json planned_pause_snapshot_json(Db&, std::int64_t) { return nullptr; }
// dump() with no indent gives compact one-line text.
std::string stored_json_text(const nlohmann::json& value) { return value.dump(); }

}  // namespace pendro

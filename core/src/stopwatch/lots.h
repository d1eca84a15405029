// Lots: what time is counted on, found or created from what a start or an entry names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/db.h"
#include "stopwatch/entry_source.h"

namespace pendro {

class Db;
struct OpContext;

// What a start, a switch, an added or an edited entry names as its lot, as received.
struct LotInput {
  std::optional<std::string> parent_monday_id;
  std::optional<std::string> parent_label;
  std::optional<std::string> name;
  std::optional<std::string> subtask;
  std::optional<std::string> subtask_monday_id;
  bool operator==(const LotInput&) const = default;
};

// A lot as every reader sees it.
struct LotDetails {
  std::int64_t id = 0;
  std::optional<std::string> parent_monday_id;
  std::optional<std::string> parent_label;
  std::optional<std::string> subtask;
  std::optional<std::string> subtask_monday_id;
  std::optional<std::string> name;
  std::optional<std::int64_t> parent_color;
  bool operator==(const LotDetails&) const = default;
};

// Cleans every field (task IDs, labels); reference_missing when neither a task ID nor a name is left.
LotInput check_lot_input(const LotInput& input);

// Finds or creates the parent, subtask and lot of a cleaned input in the project; the parent's
// last_seen becomes ctx.now and an archived parent is taken back into use. A lot created here
// records its source ("manual" when none is given).
std::int64_t resolve_lot(const OpContext& ctx, std::int64_t project_id, const LotInput& input,
                         std::optional<EntrySource> source);

// internal for an unknown id: callers pass ids they have just read.
LotDetails lot_details(Db& db, std::int64_t lot_id);

// lot_details for loops over many rows: the statement is prepared once, on the first read (a
// reader shared by several reads of one transaction may never need it), and each lot read once.
class LotDetailsReader {
 public:
  explicit LotDetailsReader(Db& db) : db_(db) {}
  LotDetails read(std::int64_t lot_id);

 private:
  Db& db_;
  std::optional<Stmt> stmt_;
  std::vector<LotDetails> seen_;
};

// The task ID, else the name, else "?" (names the other lot in an overlap).
std::string lot_short_label(const LotDetails& lot);
// "Front sur 1234", "Front · Relecture", or the task ID / name alone without a subtask.
std::string lot_label(const LotDetails& lot);
// The parent's label when it holds more than blanks, else the task ID, else the name, else "?".
std::string lot_title(const LotDetails& lot);
// lot_title, then " · " and the subtask when there is one.
std::string lot_title_with_subtask(const LotDetails& lot);

}  // namespace pendro

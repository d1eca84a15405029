// Entries corrected by hand from the Day tab: added, edited and deleted, each checked against the
// timeline rules, with the day touch and one undo step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pendro {

struct OpContext;


struct AddEntryRequest {
  std::optional<std::string> parent_monday_id;
  std::optional<std::string> parent_label;
  std::optional<std::string> subtask;
  std::optional<std::string> name;
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// Null members leave that part of the entry as it is.
struct EditEntryRequest {
  std::optional<std::string> parent_monday_id;
  std::optional<std::string> parent_label;
  std::optional<std::string> subtask;
  std::optional<std::string> name;
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
  std::optional<std::string> note;
};

// The new entry's id. The lot is found or created in the current project.
std::int64_t add_manual_entry(const OpContext& ctx, const AddEntryRequest& request);
// An open entry stays open unless `to` is given; the lot stays in its project.
void edit_manual_entry(const OpContext& ctx, std::int64_t id, const EditEntryRequest& request);
// The row is deleted, not flagged; deleting the open entry leaves nothing running.
void delete_manual_entry(const OpContext& ctx, std::int64_t id);

}  // namespace pendro

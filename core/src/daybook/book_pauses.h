// Pauses from the Day tab's timeline: a break that already happened cut out of the entries, the
// gap between two entries moved or closed, and breaks planned ahead. Pauses are never stored for
// themselves: only entries change, except for planned pauses, which wait in their own table until
// the settle step applies them. Every change here logs one undo step.
#pragma once

#include <cstdint>

namespace pendro {

struct OpContext;

// Whether `add_pause` plans the span (true) or cuts it now: decided on the clock read before the
// transaction, with the span already clamped.
bool pause_is_planned(std::int64_t to, std::int64_t clock_before_transaction);

// Takes [from, to) out of every entry that ran through it: shortened, split in two, moved or deleted.
void cut_past_pause(const OpContext& ctx, std::int64_t from, std::int64_t to);
// Stores a planned pause; nothing is cut until its end has passed.
void plan_pause(const OpContext& ctx, std::int64_t from, std::int64_t to);
// The earlier entry now ends at `from`, the later one starts at `to`.
void move_pause(const OpContext& ctx, std::int64_t before_id, std::int64_t after_id, std::int64_t from,
                std::int64_t to);
// The earlier entry runs up to the later one's start.
void close_pause(const OpContext& ctx, std::int64_t before_id, std::int64_t after_id);
// Removes a planned pause that has not been applied yet.
void cancel_planned_pause(const OpContext& ctx, std::int64_t id);

}  // namespace pendro

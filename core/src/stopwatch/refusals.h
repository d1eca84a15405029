// The refusals several timeline rules raise, each with the facts it was raised on (the entry met,
// the instant refused) beside its French message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/error.h"

namespace pendro {

struct OpContext;

// An entry as a refusal names it: its lot's title and its span (the open one's end is the
// instant the caller counts it to, now as a rule).
MetEntry met_entry(const OpContext& ctx, std::int64_t id, std::int64_t lot_id, std::int64_t start, std::int64_t end,
                   bool open);

// "Chevauche 9 h 00 – 10 h 30 sur 1234 …", with that entry and `facts` (its rule, a bound).
CoreError overlap_error(const OpContext& ctx, std::int64_t id, std::int64_t lot_id, std::int64_t start,
                        std::int64_t end, bool open, RefusalFacts facts);

// in_future for an instant after the transaction's clock, with both instants.
CoreError in_future_error(const OpContext& ctx, std::int64_t at);

// A refusal whose facts are only the rule it broke.
inline CoreError broken_rule(CoreError error, std::string rule) {
  return std::move(error).with(RefusalFacts{.rule = std::move(rule)});
}

}  // namespace pendro

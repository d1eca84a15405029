/*
 * Builds the refusals that name an entry that was met, by its lot's title and its span, and the
 * refusal of an instant later than the transaction's clock.
 */
#include "stopwatch/refusals.h"

#include "store/context.h"
#include "stopwatch/lots.h"
#include "time/dates.h"

namespace pendro {

MetEntry met_entry(const OpContext& ctx, std::int64_t id, std::int64_t lot_id, std::int64_t start, std::int64_t end,
                   bool open) {
  return MetEntry{.id = id, .lot = lot_title(lot_details(ctx.db, lot_id)), .start = start, .end = end, .open = open};
}

CoreError overlap_error(const OpContext& ctx, std::int64_t id, std::int64_t lot_id, std::int64_t start,
                        std::int64_t end, bool open, RefusalFacts facts) {
  // The lot is read once, then used both for the title kept in the facts and for the short label
  // in the message.
  LotDetails lot = lot_details(ctx.db, lot_id);
  facts.entry = MetEntry{.id = id, .lot = lot_title(lot), .start = start, .end = end, .open = open};
  return CoreError(ErrorKind::overlap,
                   format_hhmm(ctx.zone, start) + " – " + format_hhmm(ctx.zone, end) + " sur " + lot_short_label(lot))
      .with(std::move(facts));
}

CoreError in_future_error(const OpContext& ctx, std::int64_t at) {
  // The message carries both instants as local clock times; the facts keep them as raw instants.
  return CoreError(ErrorKind::in_future, format_hhmm(ctx.zone, at), format_hhmm(ctx.zone, ctx.now))
      .with(RefusalFacts{.at = at, .now = ctx.now});
}

}  // namespace pendro

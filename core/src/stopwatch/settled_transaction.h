// The frame of every write: one immediate transaction that settles the timeline first.
#pragma once

#include <type_traits>
#include <utility>

#include "store/context.h"
#include "store/db.h"
#include "stopwatch/settle.h"
#include "time/zone.h"

namespace pendro {

// "BEGIN IMMEDIATE", `now()` read once the lock is held, the settle step, `op(ctx)`, "COMMIT".
// Anything thrown rolls everything back, the settle step included, and propagates.
template <class Now, class F>
auto settled_transaction(Db& db, const LocalZone& zone, Now&& now, F&& op) {
  Transaction tx(db);
  OpContext ctx{db, zone, now()};
  settle(ctx);
  if constexpr (std::is_void_v<decltype(op(ctx))>) {
    op(ctx);
    tx.commit();
  } else {
    auto result = op(ctx);
    tx.commit();
    return result;
  }
}

// The same steps ending in "ROLLBACK" instead: a read that tries changes out keeps none of them,
// the settle step included, so other connections see no new data version.
template <class Now, class F>
auto settled_trial(Db& db, const LocalZone& zone, Now&& now, F&& op) {
  Transaction tx(db);
  OpContext ctx{db, zone, now()};
  settle(ctx);
  return op(ctx);
}

}  // namespace pendro

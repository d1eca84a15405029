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

}  // namespace pendro

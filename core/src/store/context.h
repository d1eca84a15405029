// What every domain operation receives: the open transaction, the zone and the one "now".
#pragma once

#include <cstdint>

namespace pendro {

class Db;
class LocalZone;

struct OpContext {
  Db& db;                // its "BEGIN IMMEDIATE" transaction is open
  const LocalZone& zone;
  std::int64_t now;      // taken once, before the settle step
};

}  // namespace pendro

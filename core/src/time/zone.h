// The one question the core asks about time zones: the UTC offset in effect at an instant.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pendro {

class LocalZone {
 public:
  virtual ~LocalZone() = default;
  // Seconds east of UTC at the instant, daylight saving included (Paris in summer: 7200).
  virtual std::int32_t utc_offset(std::int64_t instant) const = 0;
};

// A zone of the system's tz database by name ("Europe/Paris"); throws CoreError internal for an
// unknown name.
std::unique_ptr<LocalZone> named_zone(const std::string& name);
// The system's local zone (TZ, else /etc/localtime), UTC when none can be found.
std::unique_ptr<LocalZone> system_zone();

}  // namespace pendro

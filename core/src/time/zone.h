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
// The local zone the C library uses: TZ as a zone name, a path (either after an optional ':') or a
// POSIX rule, /etc/localtime when TZ is unset; UTC for an empty TZ, a missing /etc/localtime and a
// TZ that does not read, as the C library.
std::unique_ptr<LocalZone> system_zone();

}  // namespace pendro

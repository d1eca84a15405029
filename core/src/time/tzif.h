// A zone read from its one zoneinfo file (the TZif format of the system's tz database): the
// listed changes of UTC offset, then the file's closing rule for later instants. Reading the one
// file asked for keeps the start of a command-line session short: the tz library reads the names
// of every zone first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/posix_tz.h"

namespace pendro {

class TzifZone {
 public:
  // None when the bytes are not a TZif file.
  static std::optional<TzifZone> parse(std::string_view bytes);

  std::int32_t utc_offset(std::int64_t instant) const;

  // What the C library makes of a TZ rule that names a daylight time without its days, this zone
  // (the "posixrules" file) giving them: its changes moved to the given offsets, which take the
  // place of the file's; the closing rule stays the file's. None when the file has no daylight time.
  std::optional<TzifZone> with_offsets(std::int32_t std_east, std::int32_t dst_east) const;

 private:
  std::vector<std::int64_t> changes_;      // ascending instants
  std::vector<std::int32_t> offset_after_; // the offset from each change on
  std::vector<bool> daylight_after_;       // whether that offset is a daylight time
  std::int32_t offset_before_ = 0;         // before the first change
  std::optional<PosixTz> rule_;            // after the last change
};

}  // namespace pendro

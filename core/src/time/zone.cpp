#include "time/zone.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "store/error.h"
#include "time/posix_tz.h"
#include "time/tzif.h"

namespace pendro {
namespace {

// A zone read from a zoneinfo file (TzifZone) or from a TZ rule (PosixTz).
template <class Rules>
class RulesZone final : public LocalZone {
 public:
  explicit RulesZone(Rules rules) : rules_(std::move(rules)) {}
  std::int32_t utc_offset(std::int64_t instant) const override { return rules_.utc_offset(instant); }

 private:
  Rules rules_;
};

class UtcZone final : public LocalZone {
 public:
  std::int32_t utc_offset(std::int64_t) const override { return 0; }
};

std::string zoneinfo_folder() {
  const char* dir = std::getenv("TZDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/usr/share/zoneinfo";
}

// A zone name as the tz database spells them ("Europe/Paris", "UTC"): no absolute path, no
// climbing out of the folder.
bool plausible_name(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string_view part(name.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<TzifZone> read_zone_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The largest zoneinfo files are a few kilobytes.
  std::string bytes;
  bytes.resize(256 * 1024);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return TzifZone::parse(bytes);
}

std::optional<TzifZone> read_named_zone(const std::string& name) {
  if (!plausible_name(name)) return std::nullopt;
  return read_zone_file(zoneinfo_folder() + "/" + name);
}

}  // namespace

std::unique_ptr<LocalZone> named_zone(const std::string& name) {
  auto zone = read_named_zone(name);
  if (!zone) throw internal_error("fuseau horaire inconnu « " + name + " »");
  return std::make_unique<RulesZone<TzifZone>>(std::move(*zone));
}

std::unique_ptr<LocalZone> system_zone() {
  // The C library's reading: TZ unset is the system's default file; a leading colon is dropped;
  // the text names a zone file (a path, or a name under TZDIR), else it is a POSIX rule.
  constexpr std::string_view kDefault = "/etc/localtime";
  const char* tz = std::getenv("TZ");
  std::string_view value = tz == nullptr ? kDefault : std::string_view(tz);
  if (value.starts_with(':')) value.remove_prefix(1);
  // An empty TZ is UTC, not the system's default.
  if (value.empty()) return std::make_unique<UtcZone>();
  const std::string path = value.front() == '/' ? std::string(value) : zoneinfo_folder() + "/" + std::string(value);
  if (auto zone = read_zone_file(path)) return std::make_unique<RulesZone<TzifZone>>(std::move(*zone));
  if (value == kDefault) return std::make_unique<UtcZone>();
  if (const auto daylight = PosixTz::daylight_without_days(value)) {
    if (const auto days = read_zone_file(zoneinfo_folder() + "/posixrules")) {
      if (auto zone = days->with_offsets(daylight->std_east, daylight->dst_east)) {
        return std::make_unique<RulesZone<TzifZone>>(std::move(*zone));
      }
    }
  }
  return std::make_unique<RulesZone<PosixTz>>(PosixTz::from_tz_value(value));
}

}  // namespace pendro

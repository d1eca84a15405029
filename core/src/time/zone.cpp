#include "time/zone.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "store/error.h"
#include "time/tzif.h"

namespace pendro {
namespace {

class FileZone final : public LocalZone {
 public:
  explicit FileZone(TzifZone zone) : zone_(std::move(zone)) {}
  std::int32_t utc_offset(std::int64_t instant) const override { return zone_.utc_offset(instant); }

 private:
  TzifZone zone_;
};

class UtcZone final : public LocalZone {
 public:
  std::int32_t utc_offset(std::int64_t) const override { return 0; }
};

std::string zoneinfo_folder() {
  const char* dir = std::getenv("TZDIR");
  return dir != nullptr && dir[0] == '/' ? dir : "/usr/share/zoneinfo";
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
  return std::make_unique<FileZone>(std::move(*zone));
}

std::unique_ptr<LocalZone> system_zone() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    auto zone = name.front() == '/' ? read_zone_file(name) : read_named_zone(name);
    if (zone) return std::make_unique<FileZone>(std::move(*zone));
  }
  if (auto zone = read_zone_file("/etc/localtime")) return std::make_unique<FileZone>(std::move(*zone));
  return std::make_unique<UtcZone>();
}

}  // namespace pendro

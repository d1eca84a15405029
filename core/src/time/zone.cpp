#include "time/zone.h"

#include <date/tz.h>

#include <chrono>
#include <cstdlib>

#include "store/error.h"

namespace pendro {
namespace {

class TzZone final : public LocalZone {
 public:
  explicit TzZone(const date::time_zone* zone) : zone_(zone) {}
  std::int32_t utc_offset(std::int64_t instant) const override {
    date::sys_seconds at{std::chrono::seconds(instant)};
    return static_cast<std::int32_t>(zone_->get_info(at).offset.count());
  }

 private:
  const date::time_zone* zone_;
};

class UtcZone final : public LocalZone {
 public:
  std::int32_t utc_offset(std::int64_t) const override { return 0; }
};

}  // namespace

std::unique_ptr<LocalZone> named_zone(const std::string& name) {
  try {
    return std::make_unique<TzZone>(date::locate_zone(name));
  } catch (const std::exception& e) {
    throw internal_error("fuseau horaire inconnu « " + name + " » (" + e.what() + ")");
  }
}

std::unique_ptr<LocalZone> system_zone() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    try {
      return std::make_unique<TzZone>(date::locate_zone(name));
    } catch (const std::exception&) {
    }
  }
  try {
    return std::make_unique<TzZone>(date::current_zone());
  } catch (const std::exception&) {
    return std::make_unique<UtcZone>();
  }
}

}  // namespace pendro

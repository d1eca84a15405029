#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "store/error.h"
#include "time/posix_tz.h"
#include "time/zone.h"

namespace pendro {
namespace {

// The C library's own reading of a zone, for comparison: TZ set for the length of the check.
class LibcZone {
 public:
  // TZ set to `value`, or unset for none.
  explicit LibcZone(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    if (value) ::setenv("TZ", value->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  ~LibcZone() {
    if (saved_) ::setenv("TZ", saved_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  std::int32_t utc_offset(std::int64_t instant) const {
    std::time_t t = static_cast<std::time_t>(instant);
    std::tm local{};
    ::localtime_r(&t, &local);
    return static_cast<std::int32_t>(local.tm_gmtoff);
  }

 private:
  std::optional<std::string> saved_;
};

TEST(Zone, ParisChangesAtTheExactSecond) {
  auto paris = named_zone("Europe/Paris");
  struct Case {
    std::int64_t instant;
    std::int32_t offset;
  } cases[] = {
      {1774746000 - 1, 3600}, {1774746000, 7200},  // 2026-03-29 01:00 UTC: summer time begins
      {1792890000 - 1, 7200}, {1792890000, 3600},  // 2026-10-25 01:00 UTC: it ends
      {2531955600 - 1, 3600}, {2531955600, 7200},  // 2050-03-27, past the file's listed changes
      {2550704400 - 1, 7200}, {2550704400, 3600},  // 2050-10-30
      {-2000000000, 561},                          // 1906: Paris mean time
  };
  for (const auto& c : cases) EXPECT_EQ(paris->utc_offset(c.instant), c.offset) << c.instant;
}

TEST(Zone, AgreesWithTheCLibraryOverTwoCenturies) {
  // Both hemispheres, half hours, a negative daylight saving (Dublin), a zone without rules.
  for (const char* name : {"Europe/Paris", "America/New_York", "Australia/Sydney", "Asia/Kolkata",
                           "America/Sao_Paulo", "Pacific/Chatham", "Europe/Dublin", "Asia/Tehran",
                           "Africa/Casablanca", "America/Santiago", "UTC"}) {
    auto zone = named_zone(name);
    LibcZone libc(name);
    int mismatches = 0;
    // Every 6 hours and 7 minutes from 1901 to 2099.
    for (std::int64_t t = -2200000000; t < 4100000000 && mismatches < 3; t += 6 * 3600 + 420) {
      if (zone->utc_offset(t) != libc.utc_offset(t)) {
        ADD_FAILURE() << name << " at " << t << ": " << zone->utc_offset(t) << " vs " << libc.utc_offset(t);
        ++mismatches;
      }
    }
  }
}

// The program's zone is the C library's, whatever form TZ takes, including those it cannot read.
TEST(Zone, SystemZoneReadsTzAsTheCLibraryDoes) {
  const std::optional<std::string> forms[] = {
      std::nullopt,  // the system's default file
      "Europe/Paris", ":Europe/Paris", "/usr/share/zoneinfo/Asia/Kolkata", ":/usr/share/zoneinfo/America/Sao_Paulo",
      "EST5EDT",  // a file of that name exists: it wins over the rule
      // POSIX rules, with and without the colon
      "CET-1CEST,M3.5.0,M10.5.0/3", ":CET-1CEST,M3.5.0,M10.5.0/3", "AEST-10AEDT,M10.1.0,M4.1.0/3",
      "NZST-12NZDT,M9.5.0,M4.1.0/3", "<+0530>-5:30", "JST-9", "UTC0", "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
      "EST5EDT4,M3.2.0/2:30,M11.1.0/1:15:30", "ABC-2DEF,J60/25,J300", "ABC+2DEF,59/0,300/26",
      "ABC-2DEF-3:30:15,M4.5.6/100,M9.1.1/-20",
      // what the C library fills in: a daylight time without its days, half a rule, offsets beyond bounds
      "CET-1CEST", "CET-1CEST,", "CET-1CEST,M3.5.0", "CET-1CEST-3", "ABC-30DEF", "ABC5:99",
      // what it cannot read, or reads only in part
      "", ":", "garbage", "Europe/Pariss", "<+03", "CE-1", "CET", "CET-", "CET-1X", "CET-1CEST,M3.5.0x",
      "CET-1CEST,M3.5.0/", "CET-1CEST,J0,M10.5.0", "CET-1CEST,M3.5.0/x,M10.5.0", "CET-1,M3.5.0,M10.5.0",
  };
  for (const auto& form : forms) {
    LibcZone libc(form);
    const auto zone = system_zone();
    const std::string shown = form ? "\"" + *form + "\"" : "unset";
    int mismatches = 0;
    // Every 37 minutes over 2026, a day either side.
    for (std::int64_t t = 1767225600 - 86400; t < 1798761600 + 86400 && mismatches < 3; t += 37 * 60) {
      if (zone->utc_offset(t) != libc.utc_offset(t)) {
        ADD_FAILURE() << shown << " at " << t << ": " << zone->utc_offset(t) << " vs " << libc.utc_offset(t);
        ++mismatches;
      }
    }
  }
}

TEST(Zone, UnknownOrOutsideNamesAreRefused) {
  for (const char* name : {"Europe/Nowhere", "", "../../etc/passwd", "/etc/localtime", "Europe/../UTC", "Europe/"}) {
    try {
      named_zone(name);
      FAIL() << name;
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::internal) << name;
    }
  }
}

TEST(PosixRule, ReadsTheRulesZoneinfoFilesEndWith) {
  struct Case {
    const char* rule;
    std::int64_t instant;
    std::int32_t offset;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1774746000, 7200},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1781164800, 36000},  // June: winter in Sydney
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1767225600, 39600},  // January: summer
      {"<+0330>-3:30", 1781164800, 12600},
      {"EST5EDT,M3.2.0,M11.1.0", 1781164800, -14400},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 1781164800, -7200},  // Nuuk: times before midnight
      {"EST5EDT,0/0,J365/25", 1767225600 + 3600, -14400},     // daylight time all year
      {"IST-1GMT0,M10.5.0,M3.5.0/1", 1781164800, 3600},        // Dublin: winter is the saving
      {"IST-1GMT0,M10.5.0,M3.5.0/1", 1767225600, 0},
  };
  for (const auto& c : cases) {
    auto rule = PosixTz::parse(c.rule);
    ASSERT_TRUE(rule) << c.rule;
    EXPECT_EQ(rule->utc_offset(c.instant), c.offset) << c.rule << " at " << c.instant;
  }
  for (const char* bad : {"", "C-1", "CET", "CET-1CEST", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0", "<+03-3"}) {
    EXPECT_FALSE(PosixTz::parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace pendro

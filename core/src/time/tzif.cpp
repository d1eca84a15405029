/*
 * Reads a TZif byte image into a list of change instants, each paired with the offset and daylight
 * flag it leads to, plus the offset before the first change and, for files of version 2 or later,
 * the closing POSIX rule from the footer. Bytes is a big-endian cursor that read_header and parse
 * share, and block_size says how far one data block runs, so the 32-bit block can be skipped in
 * favour of the 64-bit one. utc_offset finds an instant by binary search and hands instants at or
 * after the last change to the rule when there is one; with_offsets builds a shifted copy.
 */
#include "time/tzif.h"

#include <algorithm>

namespace pendro {
namespace {

// Callers check has() before reading, because u8 indexes the view without any bound of its own.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
  void skip(std::size_t n) { pos_ += n; }
  std::size_t pos() const { return pos_; }
  std::string_view rest() const { return bytes_.substr(pos_); }
  std::uint8_t u8() { return static_cast<std::uint8_t>(bytes_[pos_++]); }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    // Big-endian: the bytes 00 00 0E 10 give 3600.
    for (int i = 0; i < 4; ++i) v = (v << 8) | u8();
    return v;
  }
  std::int64_t i64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | u8();
    // Assembled unsigned, then cast, so the two's-complement pattern yields negative instants for
    // dates before 1970.
    return static_cast<std::int64_t>(v);
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

struct Header {
  char version = 0;
  std::uint32_t isut = 0, isstd = 0, leap = 0, time = 0, type = 0, chars = 0;
};

std::optional<Header> read_header(Bytes& in) {
  // 44 bytes: 4 of magic, 1 of version, 15 reserved and six 4-byte counts.
  if (!in.has(44) || in.rest().substr(0, 4) != "TZif") return std::nullopt;
  in.skip(4);
  Header h;
  h.version = static_cast<char>(in.u8());
  in.skip(15);
  h.isut = in.u32();
  h.isstd = in.u32();
  h.leap = in.u32();
  h.time = in.u32();
  h.type = in.u32();
  h.chars = in.u32();
  // At least one type is needed because offsets[0] is read later; at most 256, since each change
  // names its type in one byte.
  if (h.type == 0 || h.type > 256 || h.chars == 0) return std::nullopt;
  return h;
}

std::size_t block_size(const Header& h, std::size_t time_size) {
  // Per change an instant and a one-byte type index; 6 bytes per type (offset, daylight flag,
  // abbreviation index); the abbreviation characters; per leap record an instant and a 4-byte
  // count; one byte per standard/UT indicator. Two changes, one type and four characters in a
  // 32-bit block: 8 + 2 + 6 + 4 = 20.
  return h.time * time_size + h.time + h.type * 6 + h.chars + h.leap * (time_size + 4) + h.isstd + h.isut;
}

}  // namespace

std::optional<TzifZone> TzifZone::parse(std::string_view bytes) {
  Bytes in(bytes);
  auto header = read_header(in);
  if (!header) return std::nullopt;
  std::size_t time_size = 4;
  // Version 2 and later repeat the data with 64-bit instants after the 32-bit block, then the rule.
  if (header->version >= '2') {
    if (!in.has(block_size(*header, 4))) return std::nullopt;
    in.skip(block_size(*header, 4));
    // The second header carries the counts of the 64-bit block.
    header = read_header(in);
    if (!header) return std::nullopt;
    time_size = 8;
  }
  const Header& h = *header;
  // The whole block is checked once here, so none of the reads below check again.
  if (!in.has(block_size(h, time_size))) return std::nullopt;

  TzifZone zone;
  zone.changes_.reserve(h.time);
  for (std::uint32_t i = 0; i < h.time; ++i) {
    // A 32-bit instant is reinterpreted as signed, so instants before 1970 stay negative.
    zone.changes_.push_back(time_size == 8 ? in.i64() : static_cast<std::int32_t>(in.u32()));
  }
  std::vector<std::uint8_t> kinds(h.time);
  for (auto& kind : kinds) {
    kind = in.u8();
    // Bounding the index keeps offsets[kind] in range below; one bad index refuses the whole file.
    if (kind >= h.type) return std::nullopt;
  }
  std::vector<std::int32_t> offsets(h.type);
  std::vector<bool> daylight(h.type);
  for (std::uint32_t i = 0; i < h.type; ++i) {
    offsets[i] = static_cast<std::int32_t>(in.u32());
    daylight[i] = in.u8() != 0;
    in.skip(1);  // abbreviation index
  }
  // Abbreviations, leap seconds and indicators play no part in the offset.
  in.skip(h.chars + h.leap * (time_size + 4) + h.isstd + h.isut);

  zone.offset_after_.reserve(h.time);
  zone.daylight_after_.reserve(h.time);
  for (auto kind : kinds) {
    zone.offset_after_.push_back(offsets[kind]);
    zone.daylight_after_.push_back(daylight[kind]);
  }
  // Before the first change: the first type.
  zone.offset_before_ = offsets[0];

  if (time_size == 8) {
    std::string_view footer = in.rest();
    // The footer is a newline, the rule, then a newline; an empty rule, or one PosixTz::parse does
    // not read whole, leaves rule_ unset, so later instants keep the last listed offset.
    if (footer.size() >= 2 && footer[0] == '\n') {
      std::size_t end = footer.find('\n', 1);
      if (end != std::string_view::npos && end > 1) zone.rule_ = PosixTz::parse(footer.substr(1, end - 1));
    }
  }
  return zone;
}

std::optional<TzifZone> TzifZone::with_offsets(std::int32_t std_east, std::int32_t dst_east) const {
  // The file's standard offset: the last one a change leads to.
  std::optional<std::int32_t> file_std;
  // Walks back from the last change and stops at the first one that leads to standard time.
  for (std::size_t i = changes_.size(); i-- > 0 && !file_std;) {
    if (!daylight_after_[i]) file_std = offset_after_[i];
  }
  if (!file_std || std::find(daylight_after_.begin(), daylight_after_.end(), true) == daylight_after_.end()) {
    return std::nullopt;
  }
  TzifZone zone = *this;
  bool daylight = false;
  // `daylight` holds the type in effect before change i, the time that change is made in. With a
  // file standard of 3600 and std_east 7200, a change made in standard time moves by 3600 seconds;
  // one made in daylight time moves by the whole dst_east.
  for (std::size_t i = 0; i < zone.changes_.size(); ++i) {
    // A change made in standard time moves by the difference of the standard offsets; one made in
    // daylight time by the whole daylight offset given, as the C library (glibc 2.36) moves it.
    zone.changes_[i] += daylight ? dst_east : std_east - *file_std;
    daylight = daylight_after_[i];
    zone.offset_after_[i] = daylight ? dst_east : std_east;
  }
  // Before the first change the given standard offset holds.
  zone.offset_before_ = std_east;
  return zone;
}

std::int32_t TzifZone::utc_offset(std::int64_t instant) const {
  // With no listed changes, the rule decides when there is one, else the first type's offset.
  if (changes_.empty()) return rule_ ? rule_->utc_offset(instant) : offset_before_;
  if (instant < changes_.front()) return offset_before_;
  if (instant >= changes_.back() && rule_) return rule_->utc_offset(instant);
  // upper_bound finds the first change after the instant, so an instant equal to a change takes
  // that change's offset: with changes at 100 and 200, instant 100 gives index 1 − 1 = 0.
  auto after = std::upper_bound(changes_.begin(), changes_.end(), instant);
  return offset_after_[static_cast<std::size_t>(after - changes_.begin()) - 1];
}

}  // namespace pendro

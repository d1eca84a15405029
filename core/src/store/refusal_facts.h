// What a refusal was raised on, kept beside its French message: one code covers several
// situations (a start inside an entry or before one, a break over no tracked time or over a
// planned one), and only the place that raised it knows which; the page words the refusal from
// these facts instead of guessing them from the day it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pendro {

// An entry the refused change ran into, or would leave without time.
struct MetEntry {
  std::int64_t id = 0;
  std::string lot;          // the lot's title, as the page names a lot
  std::int64_t start = 0;
  std::int64_t end = 0;     // now, while it runs
  bool open = false;
  bool operator==(const MetEntry&) const = default;
};

// A planned break the refused one overlaps.
struct MetPause {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const MetPause&) const = default;
};

// Time left free between two bounds.
struct FreeSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const FreeSpan&) const = default;
};

// Every member is optional; a raise site sets those it knows. The rules are short machine words,
// stable for the page: overlap "span", "inside", "before"; empty_entry "reversed", "before_run",
// "entry_before", "entry_after", "running_after"; invalid_pause "reversed", "untracked",
// "passed", "planned_overlap", "not_adjacent", "planned_gone", "outside_run"; invalid_project
// "name_taken", "folder_taken", "folder_relative", "folder_lines",
// "folder_long".
struct RefusalFacts {
  std::string rule;
  std::optional<MetEntry> entry;
  std::optional<MetPause> pause;
  // The instant crossed: the earliest start allowed, or the bound a break may not pass.
  std::optional<std::int64_t> bound;
  // The refused instant (a start, an end in the future) and the clock it was checked against.
  std::optional<std::int64_t> at;
  std::optional<std::int64_t> now;
  // The entry an undo would have written back, where its span met `entry`.
  std::optional<MetEntry> restored;
  // Around a closed `restored`, the time the other entries leave it once `entry` is out of the way:
  // from the end of the entry before it (or its midnight) to the start of the one after it (or the
  // next midnight, or now). The page offers times to type within it. None where another entry (the
  // running one too) also lies over `restored`: no change to `entry` alone frees it.
  std::optional<FreeSpan> free;
  // A project refused for what it shares or how a folder is written: the name or the folder line
  // as cleaned, and the other project having that name or folder (archived, it must be restored
  // to be edited).
  std::optional<std::string> name;
  std::optional<std::string> folder;
  std::optional<std::string> project;
  std::optional<bool> archived;
  // The folder as that other project writes it ("~/x" for "/home/ana/x"), where it is looked for.
  std::optional<std::string> held;
  bool operator==(const RefusalFacts&) const = default;
};

}  // namespace pendro

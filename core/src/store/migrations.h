// The ten schema scripts and the step that brings a file up to the current version.
#pragma once

#include <cstdint>

namespace pendro {

class Db;

// Applies the scripts the file still lacks, each in its own immediate transaction, re-reading
// the version inside it so that two processes opening an old file apply each script once.
void migrate(Db& db, std::int64_t version_read);

// The script of one version (1 to 10); exposed for tests that build a file at an older version.
const char* migration_script(int version);

}  // namespace pendro

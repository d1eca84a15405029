// The front end compiled into the executable: a table of Brotli-compressed files keyed by path, the
// script hashes that go with the page, and how each file is served (content type, security policy).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pendro {

struct EmbeddedAsset {
  std::string_view path;          // begins with "/", compared exactly
  const unsigned char* data;      // Brotli stream
  std::size_t size;
  std::size_t original_size;
};

struct AssetTable {
  std::span<const EmbeddedAsset> files;        // "/index.html" first
  std::span<const std::string_view> page_hashes;  // "'sha256-…'" of every script, sorted
};

// The table generated at build time from the front end's output (see app/tools).
const AssetTable& embedded_assets();

// The MIME type of a path's extension, without parameters: WebKit compares style sheets' and
// module scripts' types strictly, and the text files are UTF-8.
std::string_view content_type_for(std::string_view path);

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path);

// The policy the page runs under, with the script hashes in its script-src directive.
std::string content_security_policy(std::span<const std::string_view> script_hashes);

// The decompressed content, or none when the stream is damaged or not of the recorded size.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

struct ServedAsset {
  std::string body;
  std::string_view content_type;
  std::string policy;  // empty for files that are not pages
};

// The answer to a request path from the page ("/" and a query or fragment are allowed), or none
// for a path outside the table.
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace pendro

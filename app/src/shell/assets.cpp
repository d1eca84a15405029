/*
 * Serves the embedded front end. A request path is cut at its query or fragment, looked up in the
 * table, decompressed in full and answered with a content type from its extension. When the file
 * is a page, the answer also carries a security policy listing the table's script hashes.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

namespace pendro {

std::string_view content_type_for(std::string_view path) {
  struct Kind {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Kind kinds[] = {
      {".html", "text/html"},                  {".js", "text/javascript"},
      {".mjs", "text/javascript"},             {".css", "text/css"},
      {".svg", "image/svg+xml"},               {".woff2", "font/woff2"},
      {".json", "application/json"},           {".png", "image/png"},
      {".ico", "image/x-icon"},                {".txt", "text/plain"},
  };
  for (const Kind& k : kinds) {
    // Suffixes are matched in table order and case-sensitively, so '/A.HTML' gets
    // application/octet-stream.
    if (path.ends_with(k.ext)) return k.type;
  }
  return "application/octet-stream";
}

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path) {
  // Linear search with exact comparison; '..' or doubled slashes are not normalised, so such paths
  // simply find nothing.
  for (const EmbeddedAsset& a : table.files) {
    if (a.path == path) return &a;
  }
  return nullptr;
}

std::string content_security_policy(std::span<const std::string_view> script_hashes) {
  std::string script_src = "script-src 'self'";
  for (std::string_view h : script_hashes) {
    script_src += ' ';
    script_src += h;
  }
  return "default-src 'self'; " + script_src +
         "; style-src 'self' 'unsafe-inline'; connect-src 'self' ipc:; img-src 'self' data:; "
         "font-src 'self' data:";
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  // The buffer holds exactly the recorded size. A stream that decodes to more makes the decoder
  // fail, and one that decodes to less leaves decoded short; both give none.
  std::string out(asset.original_size, '\0');
  size_t decoded = out.size();
  auto* dst = reinterpret_cast<uint8_t*>(out.data());
  if (BrotliDecoderDecompress(asset.size, asset.data, &decoded, dst) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != asset.original_size) {
    return std::nullopt;
  }
  return out;
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path) {
  // '/?x=1' becomes '/', then '/index.html'.
  std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
  if (path.empty() || path == "/") path = "/index.html";
  const EmbeddedAsset* asset = find_asset(table, path);
  if (!asset) return std::nullopt;
  auto body = decompress_asset(*asset);
  if (!body) return std::nullopt;
  ServedAsset out{std::move(*body), content_type_for(path), {}};
  if (path.ends_with(".html")) out.policy = content_security_policy(table.page_hashes);
  return out;
}

}  // namespace pendro

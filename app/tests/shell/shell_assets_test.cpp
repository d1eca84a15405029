/*
 * Tests serve_asset against an AssetTable built from six Brotli-compressed fixture files. Each
 * fixture entry points into its file's packed buffer, and the table is built from those entries.
 * The tests check that each path comes back decompressed with its content type and that only the
 * page carries the policy. They also check that paths match exactly, that damaged streams are
 * refused, and that the page's script hashes land in script-src.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <string>
#include <vector>

#include "shell/assets.h"

namespace pendro {
namespace {

// Compresses text with default Brotli settings. The buffer is sized to the encoder's worst case
// plus slack, and `size` goes in as that capacity and comes back as the bytes written, so the
// vector is trimmed to the real stream.
std::vector<unsigned char> pack(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                    text.size(), reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

// A small front end: a page, a script, a style sheet, a font, an image and the release notes.
struct Fixture {
  struct File {
    std::string path, content;
    std::vector<unsigned char> packed;
  };
  std::vector<File> files = {
      {"/index.html", "<!doctype html><html lang=\"fr\"></html>", {}},
      {"/main-ABCD1234.js", "export const x = 1;", {}},
      {"/styles-EFGH5678.css", "body{margin:0}", {}},
      {"/assets/fonts/Figtree-400.woff2", std::string("wOF2\0\1\2", 7), {}},
      {"/assets/glyph.svg", "<svg/>", {}},
      {"/assets/changelog.en.json", "[]", {}},
  };
  std::vector<EmbeddedAsset> entries;
  std::vector<std::string_view> hashes = {"'sha256-aaa'", "'sha256-bbb'"};
  AssetTable table;

  // Each entry keeps a raw pointer into f.packed, so `files` must not grow or reallocate after
  // this loop. The damage test edits `entries` after this assignment and expects serve_asset to
  // see the change.
  Fixture() {
    for (File& f : files) {
      f.packed = pack(f.content);
      entries.push_back({f.path, f.packed.data(), f.packed.size(), f.content.size()});
    }
    table = {entries, hashes};
  }
};

TEST(AssetTable, EveryPathServedDecompressedWithItsContentType) {
  Fixture fx;
  const std::pair<std::string, std::string_view> expected[] = {
      {"/index.html", "text/html"},
      {"/main-ABCD1234.js", "text/javascript"},
      {"/styles-EFGH5678.css", "text/css"},
      {"/assets/fonts/Figtree-400.woff2", "font/woff2"},
      {"/assets/glyph.svg", "image/svg+xml"},
      {"/assets/changelog.en.json", "application/json"},
  };
  // expected[i] lines up with files[i], so the order of both lists must stay the same.
  for (size_t i = 0; i < std::size(expected); ++i) {
    auto served = serve_asset(fx.table, expected[i].first);
    ASSERT_TRUE(served) << expected[i].first;
    EXPECT_EQ(served->body, fx.files[i].content);
    EXPECT_EQ(served->content_type, expected[i].second);
    // Index 0 is /index.html; every other asset must come back with an empty policy.
    EXPECT_EQ(served->policy.empty(), i != 0) << "only the page carries the policy";
  }
}

TEST(AssetTable, PathsAreExactAndUnknownOnesAreNotServed) {
  Fixture fx;
  // "/" resolves to the page, and a query or fragment is ignored when matching.
  EXPECT_EQ(serve_asset(fx.table, "/")->body, fx.files[0].content);
  EXPECT_EQ(serve_asset(fx.table, "/index.html?v=2")->body, fx.files[0].content);
  EXPECT_EQ(serve_asset(fx.table, "/assets/glyph.svg#mark")->body, "<svg/>");
  // Matching is case-sensitive and literal: no relative paths, bare directories, ".." resolution
  // or case folding of the hashed names.
  for (auto path : {"/INDEX.html", "index.html", "/missing.js", "/assets/", "/assets/../index.html",
                    "/main-abcd1234.js"}) {
    EXPECT_FALSE(serve_asset(fx.table, path)) << path;
  }
}

TEST(AssetTable, DamagedStreamIsNotServed) {
  Fixture fx;
  // One byte more than the decompressed length is enough for the asset to be refused.
  fx.entries[1].original_size += 1;  // the recorded size no longer matches
  EXPECT_FALSE(serve_asset(fx.table, "/main-ABCD1234.js"));
  const unsigned char junk[] = {1, 2, 3, 4, 5};
  // The five bytes are no valid Brotli stream, while 14 is the true length of "body{margin:0}", so
  // only the stream itself is wrong.
  fx.entries[2] = {"/styles-EFGH5678.css", junk, sizeof junk, 14};
  EXPECT_FALSE(serve_asset(fx.table, "/styles-EFGH5678.css"));
}

TEST(AssetTable, PolicyListsThePageHashesInScriptSrc) {
  Fixture fx;
  // The table's hashes follow 'self' in script-src in the order the table lists them.
  EXPECT_EQ(serve_asset(fx.table, "/index.html")->policy,
            "default-src 'self'; script-src 'self' 'sha256-aaa' 'sha256-bbb'; "
            "style-src 'self' 'unsafe-inline'; connect-src 'self' ipc:; img-src 'self' data:; "
            "font-src 'self' data:");
}

}  // namespace
}  // namespace pendro

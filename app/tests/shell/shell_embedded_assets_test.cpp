// The table the build embedded from the front end's output (or the placeholder page).
#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <set>
#include <string>

#include "shell/assets.h"

namespace pendro {
namespace {

// Builds a Content Security Policy source for a script body: SHA-256, then standard base64 with
// padding, wrapped in quotes with the sha256- prefix. The encoded-length macro counts the
// terminating NUL, which bin2base64 writes.
std::string script_hash(const std::string& content) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(content.data()), content.size());
  char b64[sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

TEST(EmbeddedAssets, PageFirstAndEveryScriptHashedInThePolicy) {
  const AssetTable& table = embedded_assets();
  ASSERT_FALSE(table.files.empty());
  EXPECT_EQ(table.files.front().path, "/index.html");
  EXPECT_TRUE(std::is_sorted(table.page_hashes.begin(), table.page_hashes.end()));

  std::set<std::string> expected;
  std::set<std::string_view> paths;
  // Every embedded path must appear once and serve a body of its recorded original size.
  for (const EmbeddedAsset& asset : table.files) {
    EXPECT_TRUE(paths.insert(asset.path).second) << "twice: " << asset.path;
    auto served = serve_asset(table, asset.path);
    ASSERT_TRUE(served) << asset.path;
    EXPECT_EQ(served->body.size(), asset.original_size);
    if (asset.path.ends_with(".js")) expected.insert(script_hash(served->body));
  }
  // The listed hashes must equal the hashes of the .js bodies exactly, no more and no fewer.
  std::set<std::string> listed(table.page_hashes.begin(), table.page_hashes.end());
  EXPECT_EQ(listed, expected);
  const std::string policy = serve_asset(table, "/index.html")->policy;
  for (const std::string& h : expected) {
    // 53 is the 8 characters of "'sha256-", the 44 base64 characters of a 32-byte digest and the
    // closing quote.
    EXPECT_EQ(h.size(), 53u);
    EXPECT_NE(policy.find(h), std::string::npos) << h;
  }
}

}  // namespace
}  // namespace pendro

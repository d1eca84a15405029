// The release tool's signing step, in minisign's format (Ed25519, prehashed):
//
//   pendro-release-sign keygen SECRET_KEY_FILE PUBLIC_KEY_FILE
//       makes a key pair; prints the updater's `pubkey` setting (Base64 of the public-key file)
//   pendro-release-sign sign SECRET_KEY_FILE FILE [TRUSTED_COMMENT]
//       writes FILE.minisig; prints the feed's `signature` (Base64 of the signature file)
//
// The secret key is minisign's unencrypted format (as `minisign -G -W` makes it): keep it outside
// the repository, readable by its owner only.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "services/minisign.h"
#include "services/release_signing.h"

namespace {

int usage() {
  std::cerr << "usage: pendro-release-sign keygen SECRET_KEY_FILE PUBLIC_KEY_FILE\n"
               "       pendro-release-sign sign SECRET_KEY_FILE FILE [TRUSTED_COMMENT]\n";
  return 2;
}

bool write_file(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out && ::chmod(path.c_str(), mode) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "keygen" && argc == 4) {
    std::ifstream exists(argv[2]);
    if (exists) {
      std::cerr << "pendro-release-sign: " << argv[2] << " exists; not overwritten\n";
      return 1;
    }
    ::umask(077);
    auto pair = pendro::generate_minisign_key_pair();
    if (pair.secret_file.empty() || !write_file(argv[2], pair.secret_file, 0600) ||
        !write_file(argv[3], pair.public_file, 0644)) {
      std::cerr << "pendro-release-sign: the key pair could not be written\n";
      return 1;
    }
    std::cout << pendro::base64_encode(pair.public_file) << "\n";
    return 0;
  }
  if (command == "sign" && (argc == 4 || argc == 5)) {
    std::ifstream key_in(argv[2], std::ios::binary);
    if (!key_in) {
      std::cerr << "pendro-release-sign: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::stringstream key;
    key << key_in.rdbuf();
    std::string file = argv[3];
    std::string comment;
    if (argc == 5) {
      comment = argv[4];
    } else {
      std::string name = file.substr(file.rfind('/') + 1);
      comment = "timestamp:" + std::to_string(std::time(nullptr)) + "\tfile:" + name + "\thashed";
    }
    std::string error;
    auto signature = pendro::sign_file_minisign(file, key.str(), comment, error);
    std::string secret = key.str();
    std::fill(secret.begin(), secret.end(), '\0');
    if (!signature) {
      std::cerr << "pendro-release-sign: " << error << "\n";
      return 1;
    }
    if (!write_file(file + ".minisig", *signature, 0644)) {
      std::cerr << "pendro-release-sign: cannot write " << file << ".minisig\n";
      return 1;
    }
    std::cout << pendro::base64_encode(*signature) << "\n";
    return 0;
  }
  return usage();
}

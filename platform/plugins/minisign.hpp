#pragma once
#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::plugins {

// An Ed25519 public key in minisign's format.
struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
};

// Reads the configured key: base64 of a minisign public key file, or the key line alone. Throws when
// malformed.
MinisignKey parse_minisign_key(std::string_view text);

// Checks a file against a minisign signature (base64 of the signature file, prehashed form) as it streams by.
class MinisignVerifier {
 public:
  // Throws when the signature is malformed or made with another key.
  MinisignVerifier(const MinisignKey& key, std::string_view signature);
  void update(const std::uint8_t* data, std::size_t size);
  // Throws unless both the file's signature and the signature of the trusted comment hold.
  void verify();

 private:
  MinisignKey key_;
  std::array<std::uint8_t, crypto_sign_BYTES> signature_{};
  std::array<std::uint8_t, crypto_sign_BYTES> global_signature_{};
  std::string trusted_comment_;
  crypto_generichash_state hash_{};
};

}  // namespace platform::plugins

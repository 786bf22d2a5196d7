/*
 * Reads minisign keys and checks signatures with libsodium. The key and the signature arrive as
 * base64 of whole text files, whose inner lines are base64 again, so decoding happens in two
 * layers. `MinisignVerifier` checks the signature's form and key id when constructed, then hashes
 * the file piece by piece through `update`. `verify` finishes the hash and checks both signatures,
 * so it must be called once, after the last `update`.
 */
#include "platform/plugins/minisign.hpp"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform::plugins {

namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

std::vector<std::uint8_t> from_base64(std::string_view text, const char* what) {
  if (text.empty()) throw std::runtime_error(std::string("invalid ") + what + ": empty");
  // The text's length is a sufficient upper bound, since four base64 characters give at most three
  // bytes. Line breaks inside the text are ignored, and `length` then trims the buffer.
  std::vector<std::uint8_t> bytes(text.size());
  size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), "\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    throw std::runtime_error(std::string("invalid ") + what + ": not base64");
  bytes.resize(length);
  return bytes;
}

// Accepts LF and CRLF endings. Empty lines inside the text are kept, but a final newline adds
// none: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string decoded_text(std::string_view base64, const char* what) {
  std::vector<std::uint8_t> bytes = from_base64(base64, what);
  return std::string(bytes.begin(), bytes.end());
}

void ensure_sodium() {
  if (sodium_init() < 0) throw std::runtime_error("cannot initialise libsodium");
}

}  // namespace

MinisignKey parse_minisign_key(std::string_view text) {
  ensure_sodium();
  std::string key_line(text);
  // Decoding tells the two accepted forms apart. A whole key file decodes to text with the comment
  // prefix, and its second line is the key; otherwise the input itself is the key line and is
  // decoded again below.
  std::string file = decoded_text(text, "public key");
  if (file.starts_with(untrusted_prefix)) {
    std::vector<std::string> lines = lines_of(file);
    if (lines.size() < 2) throw std::runtime_error("invalid public key: no key line");
    key_line = lines[1];
  }
  std::vector<std::uint8_t> bytes = from_base64(key_line, "public key");
  // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the public key, which
  // explains the offsets 2 and 10 in the copies.
  if (bytes.size() != 42 || bytes[0] != 'E' || bytes[1] != 'd')
    throw std::runtime_error("invalid public key: not an Ed25519 minisign key");
  MinisignKey key;
  std::memcpy(key.key_id.data(), bytes.data() + 2, 8);
  std::memcpy(key.public_key.data(), bytes.data() + 10, crypto_sign_PUBLICKEYBYTES);
  return key;
}

MinisignVerifier::MinisignVerifier(const MinisignKey& key, std::string_view signature) : key_(key) {
  ensure_sodium();
  std::vector<std::string> lines = lines_of(decoded_text(signature, "signature"));
  // The four lines are the untrusted comment, the file's signature, the trusted comment and the
  // global signature.
  if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix))
    throw std::runtime_error("invalid signature: not a minisign signature");
  std::vector<std::uint8_t> bytes = from_base64(lines[1], "signature");
  // 2 + 8 + 64 makes 74 bytes: algorithm, key id, signature. This must hold before the fixed
  // offsets below are read.
  if (bytes.size() != 2 + 8 + crypto_sign_BYTES) throw std::runtime_error("invalid signature: wrong length");
  if (bytes[0] != 'E' || bytes[1] != 'D')
    throw std::runtime_error("invalid signature: only prehashed (ED) signatures are accepted");
  if (std::memcmp(bytes.data() + 2, key_.key_id.data(), 8) != 0)
    throw std::runtime_error("the signature was made with another key");
  std::memcpy(signature_.data(), bytes.data() + 10, crypto_sign_BYTES);
  trusted_comment_ = lines[2].substr(trusted_prefix.size());
  std::vector<std::uint8_t> global = from_base64(lines[3], "signature");
  if (global.size() != crypto_sign_BYTES) throw std::runtime_error("invalid signature: wrong length");
  std::memcpy(global_signature_.data(), global.data(), crypto_sign_BYTES);
  // Unkeyed, with a 64-byte result. `verify` must finish with the same length, since the length is
  // part of the hash's parameters.
  crypto_generichash_init(&hash_, nullptr, 0, crypto_generichash_BYTES_MAX);
}

void MinisignVerifier::update(const std::uint8_t* data, std::size_t size) {
  crypto_generichash_update(&hash_, data, size);
}

void MinisignVerifier::verify() {
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&hash_, digest.data(), digest.size());
  if (crypto_sign_verify_detached(signature_.data(), digest.data(), digest.size(), key_.public_key.data()) !=
      0)
    throw std::runtime_error("signature verification failed");
  // The global signature covers the 64 raw signature bytes followed by the comment text without
  // its prefix, which ties the comment to this signature.
  std::vector<std::uint8_t> signed_comment(signature_.begin(), signature_.end());
  signed_comment.insert(signed_comment.end(), trusted_comment_.begin(), trusted_comment_.end());
  if (crypto_sign_verify_detached(global_signature_.data(), signed_comment.data(), signed_comment.size(),
                                  key_.public_key.data()) != 0)
    throw std::runtime_error("signature verification failed: the trusted comment was altered");
}

}  // namespace platform::plugins

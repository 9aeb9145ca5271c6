/*
 * Each key is generated afresh, and its public half and signatures come out as base64 text, ready
 * for the verifier. Signing takes two passes: one over the content or its hash, and one over that
 * signature plus the comment, so that neither can be swapped alone.
 */
#pragma once
// Minisign key pairs and signatures made at test time, written in the tool's file formats.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <string_view>

#include "core/base64.hpp"

namespace zm::testing {

// A key pair under an 8-character key id.
struct TestKey {
  std::string id;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];

  // libsodium has to be initialised before its other calls. A repeated sodium_init() returns 1, so
  // several keys can be made in one test.
  explicit TestKey(std::string key_id) : id(std::move(key_id)) {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
  }

  // Encoded twice: the inner line holds 2 + 8 + 32 = 42 bytes, and the outer layer wraps the whole
  // two-line text.
  std::string public_b64() const {
    const std::string key = "Ed" + id + std::string(reinterpret_cast<const char*>(pk), sizeof pk);
    return base64_encode("untrusted comment: minisign public key " + id + "\n" + base64_encode(key) + "\n");
  }

  std::string sign(std::string_view bytes, std::string_view comment, bool prehashed = true) const {
    std::string message(bytes);
    // The prehashed form signs the 64-byte hash and is marked "ED"; the other signs the bytes
    // themselves under "Ed".
    if (prehashed) {
      unsigned char hash[crypto_generichash_BYTES_MAX];
      crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
      message.assign(reinterpret_cast<const char*>(hash), sizeof hash);
    }
    const std::string sig = detached(message);
    const std::string global = detached(sig + std::string(comment));
    return base64_encode("untrusted comment: signature\n" + base64_encode((prehashed ? "ED" : "Ed") + id + sig) +
                         "\ntrusted comment: " + std::string(comment) + "\n" + base64_encode(global) + "\n");
  }

  std::string detached(const std::string& message) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
    return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
  }
};

}  // namespace zm::testing

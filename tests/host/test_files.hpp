/*
 * Lets tests work with real files and a made-up environment. GoogleTest runs SetUp before a test's
 * body and TearDown after it, even when an assertion has failed, so names under dir_ never meet
 * those of another test.
 */
#pragma once
// A private temporary folder per test, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/environment.hpp"

namespace zm::testing {

// An environment made of the given variables only.
inline EnvLookup env_of(std::map<std::string, std::string> vars) {
  // The map moves into the returned function, which therefore owns its variables. An absent name
  // gives nullopt, distinct from an empty value.
  return [vars = std::move(vars)](const std::string& k) -> std::optional<std::string> {
    auto it = vars.find(k);
    return it == vars.end() ? std::nullopt : std::optional(it->second);
  };
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/zm-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written before the
    // path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return path(name);
  }

  static std::string read(const std::string& file) {
    // A missing file reads as an empty string, just like an empty one.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::filesystem::path dir_;
};

}  // namespace zm::testing

/*
 * Runs the updater without a network, then replaces real program files on disk. A fake server
 * supplies the manifest and the package by address and stands in for the install step, recording
 * what reaches it. The order matters: check() stores an offer, and install() downloads that
 * offer's package, verifies its signature for the offered version and only then hands it over. The
 * last tests use real processes and another user id to show when a program file can be replaced.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "core/atomic_save.hpp"
#include "core/build_settings.hpp"
#include "core/update_commands.hpp"
#include "core/updater.hpp"
#include "child_process.hpp"
#include "command_call.hpp"
#include "minisign_signer.hpp"
#include "test_files.hpp"

namespace zm {
namespace {

const std::string kPackageUrl = "https://u.example/zentrel_markup-2.9.3";

// Uses the platform key of the machine running the tests, so the manifest holds an offer for it on
// any architecture.
std::string manifest(const std::string& version, const std::string& signature, const std::string& url = kPackageUrl) {
  return nlohmann::json{{"version", version},
                        {"notes", "Faster saves"},
                        {"platforms", {{update_platform_key(), {{"url", url}, {"signature", signature}}}}}}
      .dump();
}

// An update server in memory: answers by address, and records what was asked and what was installed.
struct FakeServer {
  // The values are results, so an address can also be set to fail; an address not listed answers
  // 404.
  std::map<std::string, Result<std::string>> answers;
  std::vector<std::string> asked;
  std::vector<std::string> installed;
  Result<void> install_result{};

  // Both callbacks capture `this`, so the server must outlive its updater and stay in place. The
  // running version is fixed at 2.9.2, which makes 2.9.3 an update.
  Updater updater(const std::string& key, const std::string& endpoint = "https://u.example/latest.json") {
    return Updater({endpoint, key, ""}, "2.9.2",
                   [this](const std::string& url, const FetchLimits&) -> Result<std::string> {
                     // Recorded before the lookup, so requests that fail are counted too.
                     asked.push_back(url);
                     const auto it = answers.find(url);
                     if (it == answers.end()) return Result<std::string>::failure("the server answered 404.");
                     return it->second;
                   },
                   [this](std::string_view package) {
                     // Recorded whatever install_result says: an entry means that the package
                     // reached the install step, not that the step succeeded.
                     installed.emplace_back(package);
                     return install_result;
                   });
  }
};

TEST(UpdateSettings, BuildSettingsUnlessATestNamesItsOwn) {
  const auto built = update_settings(testing::env_of({}));
  EXPECT_EQ(built.endpoint, kBuildUpdateEndpoint);
  EXPECT_EQ(built.public_key, kBuildUpdatePublicKey);
  EXPECT_EQ(built.ca_file, "");
  const auto test = update_settings(testing::env_of({{"ZENTREL_TEST_UPDATE_ENDPOINT", "https://127.0.0.1:9/m"},
                                                     {"ZENTREL_TEST_UPDATE_KEY", "a2V5"},
                                                     {"ZENTREL_TEST_CA_FILE", "/tmp/ca.pem"}}));
  EXPECT_EQ(test.endpoint, "https://127.0.0.1:9/m");
  EXPECT_EQ(test.public_key, "a2V5");
  EXPECT_EQ(test.ca_file, "/tmp/ca.pem");

  // The CA file is empty here, so it is optional; a key and an https endpoint are both required.
  EXPECT_TRUE(updates_configured({"https://u.example/m", "a2V5", ""}));
  EXPECT_FALSE(updates_configured({"https://u.example/m", "", ""})) << "no key: nothing could be verified";
  EXPECT_FALSE(updates_configured({"http://u.example/m", "a2V5", ""}));
  EXPECT_FALSE(updates_configured({"", "a2V5", ""}));
}

TEST(UpdateSettings, FillsTheEndpointsPlaceholders) {
  // The version is escaped for use in a query: "+" becomes %2B and the space %20, while dots and
  // hyphens stay. A bare plus is commonly read as a space there.
  EXPECT_EQ(update_check_address("https://u.example/updates/latest.json?target={{target}}&arch={{arch}}&current={{current_version}}",
                                 "2.9.2-rc.1+b 7"),
            "https://u.example/updates/latest.json?target=linux&arch=" + std::string(update_arch()) +
                "&current=2.9.2-rc.1%2Bb%207");
  EXPECT_EQ(update_platform_key(), "linux-" + std::string(update_arch()));
}

TEST(Updater, ChecksTheFilledAddressAndOffersOnlyANewerVersion) {
  const testing::TestKey key("ABCDEFGH");
  FakeServer server;
  auto updater = server.updater(key.public_b64(), "https://u.example/latest.json?current={{current_version}}");
  const std::string address = "https://u.example/latest.json?current=2.9.2";

  // "c2ln" is not a real signature. The check still succeeds, because a signature is verified only
  // at installation.
  server.answers.insert_or_assign(address, manifest("2.9.3", "c2ln"));
  const auto found = updater.check();
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_TRUE(found.value().available);
  EXPECT_EQ(found.value().version, "2.9.3");
  EXPECT_EQ(found.value().notes, "Faster saves");
  // One request, to the filled-in address: a check does not download the package.
  EXPECT_EQ(server.asked, std::vector<std::string>{address});

  server.answers.insert_or_assign(address, manifest("2.9.2", "c2ln"));
  const auto current = updater.check();
  ASSERT_TRUE(current.ok());
  EXPECT_FALSE(current.value().available);
  EXPECT_EQ(current.value().version, "");

  // A failed download of the manifest comes through with the server's words alone; install() puts
  // the failed step in front.
  server.answers.insert_or_assign(address, Result<std::string>::failure("the server did not answer in time."));
  EXPECT_EQ(updater.check().error(), "the server did not answer in time.");
}

TEST(Updater, InstallsOnlyAPackageSignedByOurKeyForTheOfferedVersion) {
  const testing::TestKey ours("ABCDEFGH"), theirs("ZYXWVUTS");
  const std::string package = "new program";
  std::string tampered = package;
  // Flips the lowest bit, turning "new program" into "oew program" with the length unchanged.
  tampered[0] ^= 1;
  struct Case {
    const char* what;
    std::string served;     // what the package address answers
    std::string signature;  // what the manifest says it is signed with
    std::string error;      // empty: installed
  };
  const std::string bad = "The update's signature is not valid: ";
  // The signature covers the package together with its version text. In the fourth case the key
  // and bytes are right, but the text says 2.9.1 while the manifest offers 2.9.3, so an older
  // release cannot pass as a new one. The last signature is valid Base64, so it fails on its
  // content and not on decoding.
  const Case cases[] = {
      {"good", package, ours.sign(package, "version:2.9.3"), ""},
      {"tampered byte", tampered, ours.sign(package, "version:2.9.3"), bad + "the package does not match it."},
      {"another key", package, theirs.sign(package, "version:2.9.3"), bad + "it was made with another key."},
      {"older package passed off as 2.9.3", package, ours.sign(package, "version:2.9.1"),
       bad + "it was made for another version."},
      {"unsigned", package, base64_encode("not a signature"), bad + "it is damaged."},
  };
  for (const auto& c : cases) {
    FakeServer server;
    auto updater = server.updater(ours.public_b64());
    server.answers.insert_or_assign("https://u.example/latest.json", manifest("2.9.3", c.signature));
    server.answers.insert_or_assign(kPackageUrl, c.served);
    // The check must come first, as it stores the offer that install() uses.
    ASSERT_TRUE(updater.check().ok()) << c.what;
    const auto installed = updater.install();
    EXPECT_EQ(installed ? std::string() : installed.error(), c.error) << c.what;
    // A refused package must not reach the install step at all, so the list is empty and not
    // merely followed by an error.
    EXPECT_EQ(server.installed, c.error.empty() ? std::vector<std::string>{package} : std::vector<std::string>{}) << c.what;
  }
}

TEST(Updater, InstallsNothingWithoutACurrentOffer) {
  const testing::TestKey key("ABCDEFGH");
  FakeServer server;
  auto updater = server.updater(key.public_b64());
  const std::string no_offer = "There is no update to install: check for updates first.";
  EXPECT_EQ(updater.install().error(), no_offer) << "never checked";

  // This first offer is complete and its package is available, so install() would succeed if the
  // offer were kept after the next check.
  server.answers.insert_or_assign("https://u.example/latest.json", manifest("2.9.3", key.sign("p", "version:2.9.3")));
  server.answers.insert_or_assign(kPackageUrl, std::string("p"));
  ASSERT_TRUE(updater.check().ok());
  // The next check fails: the offer it replaced is gone with it.
  server.answers.insert_or_assign("https://u.example/latest.json", manifest("2.9.4", "c2ln", "http://u.example/p"));
  EXPECT_EQ(updater.check().error(), "Updates come only from secure (https) addresses, not from \"http://u.example/p\".");
  EXPECT_EQ(updater.install().error(), no_offer);
  EXPECT_TRUE(server.installed.empty());
  // The two requests are the two manifests.
  EXPECT_EQ(server.asked.size(), 2u) << "the package was never downloaded";
}

TEST(Updater, DownloadAndInstallFailuresSayWhichStepFailed) {
  const testing::TestKey key("ABCDEFGH");
  FakeServer server;
  auto updater = server.updater(key.public_b64());
  server.answers.insert_or_assign("https://u.example/latest.json", manifest("2.9.3", key.sign("p", "version:2.9.3")));
  ASSERT_TRUE(updater.check().ok());
  EXPECT_EQ(updater.install().error(), "The update could not be downloaded: the server answered 404.");

  // The offer outlives the failed download: this second install() runs without a new check and
  // gets as far as the install step.
  server.answers.insert_or_assign(kPackageUrl, std::string("p"));
  server.install_result = Result<void>::failure("Permission denied (os error 13)");
  EXPECT_EQ(updater.install().error(), "The update could not be installed: Permission denied (os error 13)");
}

TEST(Updater, AnHttpEndpointIsNeverAsked) {
  FakeServer server;
  auto updater = server.updater("a2V5", "http://u.example/latest.json");
  EXPECT_EQ(updater.check().error(), "Updates come only from secure (https) addresses, not from \"http://u.example/latest.json\".");
  // The address is refused before anything is fetched, so the recorder stays empty.
  EXPECT_TRUE(server.asked.empty());
}

TEST(UpdateCommands, AnswerThePagesShapes) {
  const testing::TestKey key("ABCDEFGH");
  FakeServer server;
  auto updater = server.updater(key.public_b64());
  server.answers.insert_or_assign("https://u.example/latest.json", manifest("2.9.3", key.sign("p", "version:2.9.3")));
  server.answers.insert_or_assign(kPackageUrl, std::string("p"));
  CommandTable table;
  add_update_commands(table, updater);
  // The callback returns an error text, which becomes the body of the error reply.
  add_relaunch_command(table, [] { return std::string("The program file is gone."); });

  const Reply checked = testing::call_command(table, "updater:check", nlohmann::json::object());
  ASSERT_EQ(checked.kind, Reply::Kind::json) << checked.body;
  EXPECT_EQ(nlohmann::json::parse(checked.body),
            (nlohmann::json{{"available", true}, {"version", "2.9.3"}, {"notes", "Faster saves"}}));
  // Works because the earlier check command stored its offer in the same updater.
  const Reply installed = testing::call_command(table, "updater:install", nlohmann::json::object());
  EXPECT_EQ(installed.kind, Reply::Kind::json) << installed.body;
  EXPECT_EQ(installed.body, "null");
  const Reply relaunched = testing::call_command(table, "process:relaunch", nlohmann::json::object());
  EXPECT_EQ(relaunched.kind, Reply::Kind::error);
  EXPECT_EQ(relaunched.body, "The program file is gone.");
}

class ProgramFile : public testing::TempFolder {};

TEST_F(ProgramFile, ReplacesARunningProgramAndKeepsItsMode) {
  const std::string program = path("bin/zentrel_markup");
  // A copy of a real binary is needed: a running script keeps its interpreter busy, not the script
  // file.
  write("bin/zentrel_markup", read("/bin/sleep"));
  chmod(program.c_str(), 0755);
  // The wait further down looks for the child's new process name, for at most 200 rounds of 10 ms,
  // or two seconds.
  const pid_t running = fork();
  if (running == 0) {
    execl(program.c_str(), "zentrel_markup", "30", nullptr);
    // Reached only if execl failed; it keeps the child from running the rest of the test.
    _exit(127);
  }
  // Until the child has become the program, the file is not busy yet.
  for (int i = 0; i < 200 && read("/proc/" + std::to_string(running) + "/comm").rfind("zentrel", 0) != 0; ++i) usleep(10000);
  // Linux refuses to open a running program for writing. Position 0 means that the message starts
  // with these words.
  ASSERT_EQ(replace_file(program, "x").error().find("Text file busy"), 0u) << "a plain save cannot replace it";

  const auto replaced = replace_program_file(program, "#!/bin/sh\necho new\n");
  // The child is ended before the assertions, so a failure does not leave it sleeping.
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(read(program), "#!/bin/sh\necho new\n");
  struct stat st {};
  ASSERT_EQ(stat(program.c_str(), &st), 0);
  // The new file must still be executable, or the program could not be started again.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("bin")), {}), 1) << "no temporary file is left";
}

TEST_F(ProgramFile, ReplaceableOnlyWhereTheUserMayWriteIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t kOther = 65534;
  // A name ending in a slash makes a folder, any other a file; both are then given to the user.
  const auto owned = [&](const std::string& name, uid_t uid) {
    const std::string p = name.back() == '/' ? path(name) : write(name, "program");
    if (name.back() == '/') std::filesystem::create_directories(p);
    EXPECT_EQ(chown(p.c_str(), uid, uid), 0);
    return p;
  };
  // Lets the other user pass through the top folder without being able to write in it.
  chmod(dir_.c_str(), 0755);
  owned("theirs/", kOther);
  const std::string in_their_folder = owned("theirs/zentrel_markup", kOther);
  // The user could rename a new file over this one, since the folder is theirs, but may not write
  // the file itself, so the answer is no.
  const std::string roots_in_their_folder = owned("theirs/roots", 0);
  // The reverse case: the file is writable, but no new file can be made beside it.
  const std::string theirs_in_roots_folder = owned("zentrel_markup", kOther);  // a system install, to them
  ASSERT_EQ(symlink(in_their_folder.c_str(), path("theirs/link").c_str()), 0);

  const auto replaceable = [&](const std::string& p) {
    // The question has to be asked by the other user's process, since root would be allowed nearly
    // everything. The group changes before the user, while that is still permitted.
    return testing::in_child([&] { if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(3); },
                             [&] { return std::string(can_replace_program_file(p) ? "yes" : "no"); });
  };
  EXPECT_EQ(replaceable(in_their_folder), "yes");
  // The link is judged by the file it points to.
  EXPECT_EQ(replaceable(path("theirs/link")), "yes");
  EXPECT_EQ(replaceable(roots_in_their_folder), "no");
  EXPECT_EQ(replaceable(theirs_in_roots_folder), "no");
  EXPECT_EQ(replaceable(path("theirs")), "no") << "a folder";
  EXPECT_EQ(replaceable(path("theirs/missing")), "no");
}

}  // namespace
}  // namespace zm

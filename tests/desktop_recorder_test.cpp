// A window session written as a key script reads back as the same polls.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/key_recorder.h"
#include "app/key_script.h"
#include "platform/keys.h"
#include "support/test_game.h"

namespace vordix {
namespace {

using testing::TempDir;

// Binary mode keeps every byte as the recorder wrote it. A file that cannot be opened reads as an
// empty string.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The polls a script gives, one by one ("" for a poll that reads nothing).
std::vector<std::string> Polls(const KeyScript& script) {
  // Entries are spread out by their counts, so a wait of 3 gives three empty strings. Two scripts
  // that group the same polls differently therefore compare equal.
  std::vector<std::string> polls;
  for (const ScriptEntry& entry : script.entries) {
    for (std::int64_t i = 0; i < entry.count; ++i) polls.push_back(entry.wait ? std::string() : entry.key);
  }
  return polls;
}

TEST(KeyRecorder, EveryKindOfPollReadsBackInOrder) {
  TempDir dir;
  const auto file = dir.path() / "r.txt";
  // Equal neighbours, such as the two kRight and the two "6", must come back as two polls each,
  // and the empty polls between keys must keep their places.
  std::vector<std::string> polls = {"",
                                    "",
                                    "\r",
                                    std::string(keys::kRight),
                                    std::string(keys::kRight),
                                    " ",
                                    "#",
                                    "p",
                                    "",
                                    std::string(keys::kUp),
                                    "\b",
                                    "\t",
                                    "\x1b",
                                    "A",
                                    "\x82",
                                    "6",
                                    "6",
                                    std::string(keys::kDown),
                                    std::string(keys::kLeft),
                                    ","};
  polls.insert(polls.end(), 12345, "");  // a long run, written in parts
  // A key after the long run shows that its parts add up: one wait too many or too few would shift
  // "z" and fail the comparison.
  polls.push_back("z");
  std::string error;
  {
    // The recorder lives only in this block, so its destructor has run before the file is read
    // below.
    KeyRecorder recorder(file.string(), error);
    ASSERT_TRUE(recorder.Open()) << error;
    recorder.Seed(45296.55f);
    recorder.Seed(1.0f);  // only the first seed counts
    for (const std::string& key : polls) recorder.Poll(key);
  }
  const std::string text = ReadText(file);
  const std::optional<KeyScript> script = ParseKeyScript(text, "r.txt", error);
  ASSERT_TRUE(script) << error << "\n" << text;
  ASSERT_TRUE(script->seed);
  // Compared exactly, so the seed's text needs enough digits to parse to the same float; near
  // 45296 neighbouring floats lie 1/256 apart.
  EXPECT_EQ(*script->seed, 45296.55f);
  EXPECT_EQ(Polls(*script), polls);
}

TEST(KeyRecorder, FlushLeavesACompleteFileWhileTheSessionGoesOn) {
  TempDir dir;
  const auto file = dir.path() / "r.txt";
  std::string error;
  KeyRecorder recorder(file.string(), error);
  recorder.Seed(7.0f);
  for (int i = 0; i < 40; ++i) recorder.Poll("");
  recorder.Poll("\x1b");
  // The recorder is still alive when the file is read, so Flush alone must bring all 41 polls, 40
  // empty ones and the Escape, to the disk.
  recorder.Flush();  // as when the window is closed
  const std::optional<KeyScript> script = ParseKeyScript(ReadText(file), "r.txt", error);
  ASSERT_TRUE(script) << error;
  std::vector<std::string> expected(40, "");
  expected.push_back("\x1b");
  EXPECT_EQ(Polls(*script), expected);
}

TEST(KeyRecorder, AFileThatCannotBeWrittenIsAnError) {
  TempDir dir;
  std::string error;
  // The parent folder does not exist and the recorder does not make it, so opening fails with
  // ENOENT.
  KeyRecorder recorder((dir.path() / "no-such-folder" / "r.txt").string(), error);
  EXPECT_FALSE(recorder.Open());
  EXPECT_EQ(error, "cannot write the recording " + (dir.path() / "no-such-folder" / "r.txt").string() + ": " +
                       std::strerror(ENOENT));
  recorder.Poll("x");  // harmless
  // A failed opening is told by Open and the error text; WriteError stays 0, as nothing was
  // written.
  EXPECT_EQ(recorder.WriteError(), 0);

  // A disk that is always full: the file opens, its writes fail.
  KeyRecorder full("/dev/full", error);
  ASSERT_TRUE(full.Open());
  full.Poll("x");
  // No Flush comes first: after a single poll, asking for the error must already give the failed
  // write's errno.
  EXPECT_EQ(full.WriteError(), ENOSPC);
}

}  // namespace
}  // namespace vordix

/*
 * Checks the text form of key scripts in both directions: parsing and loading into entries, and
 * formatting recorded polls back into text. Parsed entries are compared through Described, which
 * flattens them to one readable line, so a case is a pair of strings. The round trip runs
 * RecordPoll, FormatKeyScript and ParseKeyScript in that order and expects the same keys and seed
 * at the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/scripted_keys.h"
#include "support/test_game.h"

namespace vordix {
namespace {

// A refused script fails the test with the parser's message and comes back empty, so the caller
// can go on comparing.
KeyScript Parsed(std::string_view text) {
  std::string error;
  std::optional<KeyScript> script = ParseKeyScript(text, "k.txt", error);
  EXPECT_TRUE(script.has_value()) << error;
  return script.value_or(KeyScript{});
}

// The entries as one line of text: keys in brackets, waits as "wait N"; a
// typed run as its keys one by one.
std::string Described(const std::vector<ScriptEntry>& given) {
  std::vector<ScriptEntry> entries;
  for (const ScriptEntry& e : given) {
    if (!e.typed) {
      entries.push_back(e);
      continue;
    }
    // A run's count drops as its keys are used, so a freshly parsed one must still count them all.
    EXPECT_EQ(e.count, static_cast<std::int64_t>(e.key.size())) << "a typed run read whole";
    for (char c : e.key) entries.push_back({false, std::string(1, c), 1});
  }
  std::string out;
  for (const ScriptEntry& e : entries) {
    if (!out.empty()) out += ' ';
    if (e.wait) {
      out += "wait";
    } else {
      out += '[';
      for (char c : e.key) {
        // Where char is signed, byte 130 would otherwise print as -126.
        const auto code = static_cast<unsigned char>(c);
        out += (code < 32 || code > 126) ? "\\" + std::to_string(code) : std::string(1, c);
      }
      out += ']';
    }
    // A count of one is left out, so "Enter 1" and "Enter" look the same here.
    if (e.count != 1) out += "x" + std::to_string(e.count);
  }
  return out;
}

TEST(ParseKeyScript, ReadsEveryForm) {
  // Extended keys are a zero byte and a scan letter, so Up shows as \0H. One space after "type" is
  // the separator and the rest is text, hence the leading space key of "type  x" and the # that
  // starts no comment. A seed line adds no entry and may follow a wait. The letters w, s and t
  // alone are keys, though wait, seed and type begin with them.
  const struct {
    const char* text;
    const char* entries;
  } cases[] = {
      {"", ""},
      {"\n\n  \n\t\n# a comment\n#Enter\n", ""},
      {"Enter\nEsc\nSpace\nBackspace\nTab", "[\\13] [\\27] [ ] [\\8] [\\9]"},
      {"Up\nDown\nLeft\nRight", "[\\0H] [\\0P] [\\0K] [\\0M]"},
      {"P\np\n6\n,\n~\n!", "[P] [p] [6] [,] [~] [!]"},
      {"Right 5\n6 3\nEnter 1", "[\\0M]x5 [6]x3 [\\13]"},
      {"wait 1\nwait 120", "wait waitx120"},
      {"wait 9223372036854775807", "waitx9223372036854775807"},
      {"type Ada 2", "[A] [d] [a] [ ] [2]"},
      {"type #1", "[#] [1]"},
      {"type  x", "[ ] [x]"},
      {"type \xC3\xA9\xE2\x94\x8C\xC3\x87", "[\\130] [\\218] [\\128]"},
      {"type a\tb", "[a] [\\9] [b]"},
      {"Enter\r\nwait 2\r\n", "[\\13] waitx2"},
      {"\xEF\xBB\xBFP", "[P]"},
      {"seed 5\nEnter", "[\\13]"},
      {"wait 3\nseed 5\nEnter", "waitx3 [\\13]"},
      {"w\ns\nt", "[w] [s] [t]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Described(Parsed(c.text).entries), c.entries) << c.text;
}

TEST(ParseKeyScript, ReadsTheSeed) {
  EXPECT_FALSE(Parsed("Enter").seed);
  EXPECT_EQ(Parsed("seed 45296.55\nEnter").seed, 45296.55f);
  EXPECT_EQ(Parsed("# first\nseed -2\r\n").seed, -2.0f);
}

TEST(ParseKeyScript, NamesTheFileAndLineOfABadLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"enter", 1},
      {"ENTER", 1},
      {"Enter\nF1", 2},
      {"Enter ", 1},
      {"Enter  2", 1},
      {"Enter 0", 1},
      {"Enter -1", 1},
      {"Enter 2x", 1},
      {"Enter 99999999999999999999", 1},
      {"P P", 1},
      {" P", 1},
      {"PP", 1},
      {"\x7f", 1},
      {"\xC3\xA9", 1},
      {"wait", 1},
      {"wait 0", 1},
      {"wait -3", 1},
      {"wait 1.5", 1},
      {"wait 3 2", 1},
      {"type", 1},
      {"type \xFF", 1},
      {"type \xC3", 1},
      {"type \xE2\x82\xAC", 1},  // a euro sign: the PC has no such key
      {"type a\x01", 1},
      {"seed", 1},
      {"seed x", 1},
      {"seed nan", 1},
      {"seed 1e40", 1},
      {"seed 1\nseed 2", 2},
      {"Enter\nseed 1", 2},
      {"# ok\n\nEnter\r\nwait 3\nbogus\n", 5},
      {"Enter\rEsc", 1},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, "k.txt", error).has_value()) << c.text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("k.txt:" + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << error;
    // The message must stay printable ASCII even when the bad line holds bytes such as FF.
    for (char ch : error) EXPECT_TRUE(ch >= 32 && ch < 127) << error;
  }
}

TEST(ParseKeyScript, HugeCountsCostOneEntry) {
  const KeyScript script = Parsed("Right 9000000000000000000\nwait 9000000000000000000");
  ASSERT_EQ(script.entries.size(), 2u);
  ScriptedKeys keys(std::make_unique<HeadlessBackend>(), script.entries);
  // The two counts add up to 1.8e19, beyond the 64-bit limit of about 9.22e18, so the sum stops at
  // the maximum instead of overflowing.
  EXPECT_EQ(keys.Remaining(), INT64_MAX);
}

TEST(LoadKeyScript, NamesAFileThatCannotBeRead) {
  testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(LoadKeyScript(dir.path() / "missing.txt", error).has_value());
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
  // A directory exists but has no text to read, so it must be refused too.
  EXPECT_FALSE(LoadKeyScript(dir.path(), error).has_value());

  // The temporary stream closes at the end of the statement, so the text is in the file before it
  // is loaded.
  std::ofstream(dir.path() / "k.txt") << "Enter\nwait 2\nnope\n";
  EXPECT_FALSE(LoadKeyScript(dir.path() / "k.txt", error).has_value());
  EXPECT_NE(error.find("k.txt:3: "), std::string::npos) << error;
}

TEST(FormatKeyScript, WritesAScriptThatReadsBackTheSame) {
  KeyScript recorded;
  recorded.seed = 45296.55f;
  for (const char* key : {"\r", "", "", "", "\x1b", " ", "\b", "\t", "#", "6", "6", "\x82", "\xFF"}) {
    RecordPoll(recorded, key);
  }
  // Built from a list of characters because a string literal converted to std::string would stop
  // at the leading zero byte.
  for (char scan : {'H', 'P', 'K', 'M', 'M'}) RecordPoll(recorded, std::string{'\0', scan});
  const std::string text = FormatKeyScript(recorded);
  const KeyScript read = Parsed(text);
  // The seed must be written with enough digits to read back as the very same float.
  EXPECT_EQ(read.seed, recorded.seed);
  // "#" and the characters above 127 come back one entry each.
  EXPECT_EQ(Described(read.entries),
            "[\\13] waitx3 [\\27] [ ] [\\8] [\\9] [#] [6]x2 [\\130] [\\255] [\\0H] [\\0P] [\\0K] [\\0M]x2");
}

TEST(FormatKeyScript, KeepsTheCountOfPollsOfKeysNoLineCanGive) {
  KeyScript recorded;
  RecordPoll(recorded, std::string{'\0', ';'});  // F1
  RecordPoll(recorded, "\x01");
  RecordPoll(recorded, "P");
  // Keys without a line form become waits, so P still arrives at the third poll. The two stay
  // separate entries because the keys differed.
  EXPECT_EQ(Described(Parsed(FormatKeyScript(recorded)).entries), "wait wait [P]");
}

}  // namespace
}  // namespace vordix

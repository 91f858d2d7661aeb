/*
 * Drives the high score table through its two commands. "Ekle" offers the game's points, asks for
 * a name if they reach a rank and rewrites highscor.dat; "Goster" shows the ten ranks and waits
 * for a key. Keys are queued before a command runs, and afterwards the tests compare the file's
 * bytes, the cells on the screen and the keys left over. A file that cannot be read as a table
 * ends the program by ProgramEnd. The last tests cut a save off in a child process and let two
 * games save in one folder.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "halloffame/hall_of_fame.h"
#include "halloffame/high_score_table.h"
#include "halloffame/name_entry.h"
#include "platform/keys.h"
#include "support/test_game.h"
#include "support/text_cells.h"

namespace vordix {
namespace {

using testing::RowText;
using testing::ShowsText;
using testing::TempDir;
using testing::TestGame;

// The scores lie 100 apart in falling order, so a place can be read off: 650 belongs between Dot
// with 700 and Eve with 600.
const std::vector<std::string> kNames = {"Ada", "Bea", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jan"};
const std::vector<float> kScores = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

// The file as the game writes it: names, then scores between blanks.
std::string FileText(const std::vector<std::string>& names, const std::vector<float>& scores) {
  std::string text;
  for (const std::string& name : names) text += name + "\r\n";
  // The sign takes the place of the leading blank: 900 becomes " 900 " and -5 becomes "-5 ", each
  // followed by a line end. The cast drops fractions, so only whole scores suit this helper.
  for (float score : scores) {
    text += (score < 0 ? "-" : " ") + std::to_string(static_cast<long>(score < 0 ? -score : score)) + " \r\n";
  }
  return text;
}

class HallOfFameTest : public ::testing::Test {
 protected:
  HallOfFameTest() { p.directory = dir.path(); }

  void WriteFile(const std::string& bytes) { std::ofstream(dir.path() / "highscor.dat", std::ios::binary) << bytes; }
  std::optional<std::string> FileBytes() const {
    // Binary mode keeps the carriage returns in the comparison. No value means that there is no
    // file, which differs from an empty one.
    std::ifstream in(dir.path() / "highscor.dat", std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void TypeLine(const std::string& line) {
    // Nothing is read at this point: the line waits in the queue until a name entry takes it, so
    // this comes before Run.
    keys.QueueText(line);
    keys.QueueKey("\r");
  }
  // Runs the command; the message it ended the program with, if it did.
  std::optional<ProgramEnd> Run(std::string_view command) {
    try {
      // A command that returns normally gives no value, so ASSERT_FALSE around Run says that the
      // program was not ended.
      HallOfFame(game, command);
    } catch (const ProgramEnd& end) { return end; }
    return std::nullopt;
  }

  // The order of these members matters. The references below are bound to parts of test, which
  // must be built first, and the folder declared first is removed last.
  TempDir dir;
  TestGame test;
  Game& game = test.game();
  Platform& p = test.platform();
  ScriptedKeys& keys = test.keys();
};

// ---- Offering a score --------------------------------------------------

struct InsertCase {
  float points;
  int rank;  // 1..10, 0 for none
};

// googletest calls this to describe the parameter in its output, in place of printing the bytes of
// the struct.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.points << " points"; }

class InsertTest : public HallOfFameTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, ScoreTakesTheFirstRankItReachesAndTheRestMoveDown) {
  const InsertCase c = GetParam();
  WriteFile(FileText(kNames, kScores));
  game.Points = c.points;
  // The name is queued only when a place is expected; the check at the end then finds that the
  // entry took all of it.
  if (c.rank != 0) TypeLine("Zed");
  ASSERT_FALSE(Run("Ekle"));

  std::vector<std::string> names = kNames;
  std::vector<float> scores = kScores;
  if (c.rank != 0) {
    // The expected table is built the same way for any rank. With 550 the rank is 6, so Zed goes
    // in at index 5, ahead of Fay with 500, and Jan falls off the end.
    names.insert(names.begin() + c.rank - 1, "Zed");
    scores.insert(scores.begin() + c.rank - 1, c.points);
    names.pop_back();
    scores.pop_back();
  }
  EXPECT_EQ(FileBytes(), FileText(names, scores));
  EXPECT_EQ(keys.Remaining(), 0);
}

// A score equal to one in the table goes above it.
INSTANTIATE_TEST_SUITE_P(Points, InsertTest,
                         ::testing::Values(InsertCase{5000, 1}, InsertCase{1000, 1}, InsertCase{999, 2},
                                           InsertCase{550, 6}, InsertCase{500, 6}, InsertCase{101, 10},
                                           InsertCase{100, 10}, InsertCase{99, 0}, InsertCase{-5, 0}));

TEST_F(HallOfFameTest, NoPlaceStillRewritesTheFileInItsOwnForm) {
  // The file is written loosely: trailing blanks, a quoted name, a bare line feed, scores with and
  // without blanks and no final line end. It must still read as the ten names and scores.
  WriteFile(
      "Ada   \r\n\"Bea\"\r\nCid\nDot\r\nEve\r\nFay\r\nGus\r\nHal\r\nIvy\r\nJan\r\n"
      "1000\r\n 900\r\n800 \r\n700\r\n600\r\n500\r\n400\r\n300\r\n200\r\n100");
  game.Points = 3;
  ASSERT_FALSE(Run("Ekle"));
  EXPECT_EQ(FileBytes(), FileText(kNames, kScores));
  // With 3 points against a lowest score of 100 no name is asked for, so the keyboard is not
  // polled at all.
  EXPECT_EQ(test.backend().polls, 0);
}

// An equal score is enough to take a rank, so 0 against 0 already succeeds at the first one and
// Jan drops out.
TEST_F(HallOfFameTest, AllZeroTableTakesAZeroScoreAtTheTop) {
  WriteFile(FileText(kNames, std::vector<float>(10, 0)));
  game.Points = 0;
  TypeLine("Zed");
  ASSERT_FALSE(Run("Ekle"));
  std::vector<std::string> names = {"Zed", "Ada", "Bea", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal", "Ivy"};
  EXPECT_EQ(FileBytes(), FileText(names, std::vector<float>(10, 0)));
}

// The search goes from the top and stops at the first score that is not higher. 20 is below 50 but
// reaches 10, so Zed becomes second; the 900 further down plays no part, and the table is not
// sorted on the way.
TEST_F(HallOfFameTest, UnsortedTableTakesTheFirstRankReached) {
  const std::vector<float> scores = {50, 10, 900, 5, 5, 5, 5, 5, 5, 5};
  WriteFile(FileText(kNames, scores));
  game.Points = 20;
  TypeLine("Zed");
  ASSERT_FALSE(Run("Ekle"));
  EXPECT_EQ(FileBytes(), FileText({"Ada", "Zed", "Bea", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal", "Ivy"},
                                  {50, 20, 10, 900, 5, 5, 5, 5, 5, 5}));
}

// ---- Name entry ---------------------------------------------------------

struct NameCase {
  std::string line;
  std::optional<std::string> name;  // none: "Redo from start"
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '[' << c.line << ']'; }

class NameItemTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameItemTest, OneItemPerLine) { EXPECT_EQ(NameItem(GetParam().line), GetParam().name); }

// Without quotes, blanks and tabs around the name are cut off and a comma means a second item,
// which is refused. A quote at the start keeps commas and blanks up to the closing quote, and
// after it only blanks may follow. The closing quote may be missing, and a quote further into the
// name is an ordinary character.
INSTANTIATE_TEST_SUITE_P(
    Lines, NameItemTest,
    ::testing::Values(NameCase{"Bob", "Bob"}, NameCase{"   Bob   ", "Bob"}, NameCase{"\t \tBob Smith  ", "Bob Smith"},
                      NameCase{"", ""}, NameCase{"    ", ""}, NameCase{"Bob, Al", std::nullopt},
                      NameCase{"Bob,", std::nullopt}, NameCase{",", std::nullopt}, NameCase{"\"Bob, Al\"", "Bob, Al"},
                      NameCase{"  \"  Bob, Al \"   ", "  Bob, Al "}, NameCase{"\"Bob\" Al", std::nullopt},
                      NameCase{"\"Bob\",", std::nullopt}, NameCase{"\"Bob, Al", "Bob, Al"}, NameCase{"\"\"", ""},
                      NameCase{"Bo\"b", "Bo\"b"}, NameCase{"Bob \"Al\"", "Bob \"Al\""}));

TEST_F(HallOfFameTest, NameEntryBoxPromptAndRedoFromStart) {
  WriteFile(FileText(kNames, kScores));
  game.Points = 5000;
  // The comma makes this line two items, so it is refused and the prompt comes again for the
  // second line.
  TypeLine("Bob, Al");
  TypeLine("  Bob  ");
  ASSERT_FALSE(Run("Ekle"));

  // The bytes are box-drawing characters of the PC's code page. The top is 4 + 15 + 15 + 1 = 35
  // columns wide, and the sides match it with 33 blanks between two bars.
  const std::string top = "\xDA\xC4\xC4\xC4 Hall Of Fame! " + std::string(15, '\xC4') + "\xBF";
  const std::string side = "\xB3" + std::string(33, ' ') + "\xB3";
  // The second prompt lands on the row of the bottom border and writes over its left part. What
  // remains are 20 line pieces and the corner, in columns 15 to 35.
  const std::string bottomEnd = std::string(20, '\xC4') + "\xD9";
  EXPECT_TRUE(ShowsText(p, 8, 1, top, 15)) << RowText(p, 8);
  EXPECT_TRUE(ShowsText(p, 9, 1, side, 15)) << RowText(p, 9);
  EXPECT_TRUE(ShowsText(p, 10, 1, side, 15)) << RowText(p, 10);
  EXPECT_TRUE(ShowsText(p, 12, 1, side, 15)) << RowText(p, 12);
  // The typed line, the refusal a row further down, the prompt again.
  EXPECT_TRUE(ShowsText(p, 11, 1, "\xB3", 15));
  EXPECT_TRUE(ShowsText(p, 11, 5, "Name: Bob, Al", 14)) << RowText(p, 11);
  EXPECT_TRUE(ShowsText(p, 11, 35, "\xB3", 15));
  EXPECT_TRUE(ShowsText(p, 13, 1, "Redo from start", 14)) << RowText(p, 13);
  EXPECT_TRUE(ShowsText(p, 13, 35, "\xB3", 15));
  EXPECT_TRUE(ShowsText(p, 14, 1, "Name:   Bob  ", 14)) << RowText(p, 14);
  EXPECT_TRUE(ShowsText(p, 14, 15, bottomEnd, 15)) << RowText(p, 14);

  std::vector<std::string> names = kNames;
  names.insert(names.begin(), "Bob");
  names.pop_back();
  std::vector<float> scores = kScores;
  scores.insert(scores.begin(), 5000);
  scores.pop_back();
  EXPECT_EQ(FileBytes(), FileText(names, scores));
}

// A refusal costs three rows: the prompt on row 11 is refused on row 13 and comes again on row 14.
// Eight refusals would lead to row 35, so the screen has to scroll. The last prompt then stands on
// row 24, with the refusal above it, a blank row, and the earlier prompt on row 21.
TEST_F(HallOfFameTest, RefusalsAtTheBottomScrollTheScreen) {
  WriteFile(FileText(kNames, kScores));
  game.Points = 5000;
  for (int i = 0; i < 8; ++i) TypeLine("a,b");
  TypeLine("Zed");
  ASSERT_FALSE(Run("Ekle"));
  EXPECT_TRUE(ShowsText(p, 21, 1, "Name: a,b", 14)) << RowText(p, 21);
  EXPECT_EQ(RowText(p, 22), std::string(40, ' '));
  EXPECT_TRUE(ShowsText(p, 23, 1, "Redo from start", 14)) << RowText(p, 23);
  EXPECT_TRUE(ShowsText(p, 24, 1, "Name: Zed", 14)) << RowText(p, 24);
  EXPECT_EQ(ReadHighScores(p).names[0], "Zed");
}

// An empty line is a valid name and not a refusal. 950 takes the second rank, and the blank line
// in the file must still count as a name, or the lines after it would all move up by one.
TEST_F(HallOfFameTest, EmptyNameIsStoredAndReadsBack) {
  WriteFile(FileText(kNames, kScores));
  game.Points = 950;
  TypeLine("");
  ASSERT_FALSE(Run("Ekle"));
  const HighScoreTable table = ReadHighScores(p);
  EXPECT_EQ(table.names[1], "");
  EXPECT_EQ(table.names[2], "Bea");
  EXPECT_EQ(table.scores[1], 950);
  EXPECT_EQ(table.scores[9], 200);
}

// A quoted name with a comma goes back into the file inside its quotes, so
// the file still reads as ten names and ten scores.
TEST_F(HallOfFameTest, QuotedNamesWithCommasRoundTrip) {
  WriteFile(FileText(kNames, kScores));
  game.Points = 650;
  TypeLine("\"Smith, John\"");
  ASSERT_FALSE(Run("Ekle"));
  // The second game reads what the first one wrote. 650 went in fifth, and 1200 at the top now
  // pushes it to sixth; Jan and then Ivy have dropped out.
  game.Points = 1200;
  TypeLine("\" Lee, Ann \"");
  ASSERT_FALSE(Run("Ekle"));

  const HighScoreTable table = ReadHighScores(p);
  const std::array<std::string, 10> names = {" Lee, Ann ",  "Ada", "Bea", "Cid", "Dot",
                                             "Smith, John", "Eve", "Fay", "Gus", "Hal"};
  const std::array<float, 10> scores = {1200, 1000, 900, 800, 700, 650, 600, 500, 400, 300};
  EXPECT_EQ(table.names, names);
  EXPECT_EQ(table.scores, scores);
  EXPECT_NE(FileBytes()->find("\r\n\"Smith, John\"\r\n"), std::string::npos);

  // Goster waits for a key once the table is shown, so the Enter that ends the wait is queued
  // first.
  keys.QueueKey("\r");
  ASSERT_FALSE(Run("Goster"));
  EXPECT_TRUE(ShowsText(p, 3, 1, " 1.  Lee, Ann ", 14)) << RowText(p, 3);
  EXPECT_TRUE(ShowsText(p, 8, 1, " 6. Smith, John", 14)) << RowText(p, 8);
  EXPECT_TRUE(ShowsText(p, 12, 30, " 300 ", 14)) << RowText(p, 12);
}

// A name typed with letters of the PC's upper half shows as typed in the box,
// is stored as those codes and shows again in the table.
TEST_F(HallOfFameTest, AccentedNameShowsWhileTypingAndInTheTable) {
  WriteFile(FileText(kNames, kScores));
  game.Points = 5000;
  // The literal is split before the "a" because a hex escape takes in all the hex digits that
  // follow, and "a" is one of them.
  const std::string name =
      "Zo\x89 \x80"
      "a \x99\xA4\xE1";  // "Zoë Ça Öñß"
  TypeLine(name);
  ASSERT_FALSE(Run("Ekle"));
  EXPECT_TRUE(ShowsText(p, 11, 5, "Name: " + name, 14)) << RowText(p, 11);
  EXPECT_EQ(ReadHighScores(p).names[0], name);

  keys.QueueKey("\r");
  ASSERT_FALSE(Run("Goster"));
  EXPECT_TRUE(ShowsText(p, 3, 1, " 1. " + name, 14)) << RowText(p, 3);
}

// ---- The table screen ---------------------------------------------------

TEST_F(HallOfFameTest, TableShowsEveryRank) {
  WriteFile(FileText(kNames, kScores));
  keys.QueueKey("\r");
  ASSERT_FALSE(Run("Goster"));
  EXPECT_TRUE(ShowsText(p, 1, 5, "Hall Of Fame..", 12)) << RowText(p, 1);
  // Rank r stands on row r + 2, so the ten ranks fill rows 3 to 12 and the rows on either side
  // must stay blank.
  for (int r = 1; r <= 10; ++r) {
    const std::string label = " " + std::to_string(r) + ". " + kNames[r - 1];
    EXPECT_TRUE(ShowsText(p, r + 2, 1, label, 14)) << RowText(p, r + 2);
    const std::string score = " " + std::to_string(static_cast<int>(kScores[r - 1])) + " ";
    EXPECT_TRUE(ShowsText(p, r + 2, 30, score, 14)) << RowText(p, r + 2);
  }
  EXPECT_EQ(RowText(p, 2), std::string(40, ' '));
  EXPECT_EQ(RowText(p, 13), std::string(40, ' '));
}

struct WaitCase {
  std::string name;
  std::vector<std::string> keys;  // the last one ends the wait
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class TableWaitTest : public HallOfFameTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TableWaitTest, EnterEscOrSpaceEndsTheWaitOtherKeysAreDropped) {
  WriteFile(FileText(kNames, kScores));
  for (const std::string& key : GetParam().keys) keys.QueueKey(key);
  // This key comes after the one that ends the wait. It must still be in the queue afterwards,
  // which shows that the wait stopped at the right key and read no further.
  keys.QueueKey("q");
  ASSERT_FALSE(Run("Goster"));
  EXPECT_EQ(test.backend().polls, static_cast<std::int64_t>(GetParam().keys.size()));
  EXPECT_EQ(keys.Remaining(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, TableWaitTest,
                         ::testing::Values(WaitCase{"Enter", {"\r"}}, WaitCase{"Esc", {"", "a", "\x1b"}},
                                           WaitCase{"Space", {std::string(keys::kUp), "\t", "P", " "}}),
                         [](const auto& info) { return info.param.name; });

// Commands must match exactly, in case and without a trailing blank. There is no file in the
// folder, and Run still reports no end of the program, so the file is not even looked for.
TEST_F(HallOfFameTest, OtherCommandsDoNothing) {
  for (const char* command : {"goster", "EKLE", "", "Ekle "}) { EXPECT_FALSE(Run(command)) << command; }
  EXPECT_FALSE(FileBytes());
  EXPECT_EQ(test.backend().polls, 0);
}

// ---- Files from outside ---------------------------------------------------

struct BadFileCase {
  std::string name;
  std::optional<std::string> bytes;  // none: no file at all
  std::string message;
};

std::string EmptyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n";
  return text;
}

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public HallOfFameTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, EndsTheProgramAndLeavesTheFileAsItWas) {
  const BadFileCase c = GetParam();
  // Both commands read the file before anything else, so both must end with the same message and
  // leave the file alone.
  for (const char* command : {"Goster", "Ekle"}) {
    if (c.bytes) WriteFile(*c.bytes);
    // A million points would beat any score here, so Ekle would change the file if it got past the
    // reading.
    game.Points = 1e6f;
    keys.QueueKey("\r");
    const std::optional<ProgramEnd> end = Run(command);
    ASSERT_TRUE(end) << command;
    EXPECT_EQ(end->status, 1);
    EXPECT_EQ(end->message, c.message);
    // This covers the missing file too: no value on both sides means that none was created.
    EXPECT_EQ(FileBytes(), c.bytes) << command;
  }
}

// A table takes twenty lines, ten names and ten scores, and nineteen are one too few. The empty
// lines show that it is the number of lines that counts, not what is in them.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest,
                         ::testing::Values(BadFileCase{"Missing", std::nullopt, "File not found"},
                                           BadFileCase{"Empty", "", "Input past end of file"},
                                           BadFileCase{"NamesOnly", FileText(kNames, {}), "Input past end of file"},
                                           BadFileCase{"NineteenLines", FileText(kNames, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                                       "Input past end of file"},
                                           BadFileCase{"NineteenEmptyLines", EmptyLines(19), "Input past end of file"}),
                         [](const auto& info) { return info.param.name; });

// The reading takes the number at the start of the line and ignores the rest: "12abc" gives 12,
// and "abc" and "--" give 0. A sign, a leading point, an exponent and quotes around the number are
// all understood.
TEST_F(HallOfFameTest, ScoresThatAreNotNumbersReadAsTheirNumericPart) {
  WriteFile(FileText(kNames, {}) + "abc\r\n12abc\r\n-3\r\n 125 \r\n1.5E+07\r\n\"7\"\r\n.5\r\n--\r\n9\r\n8\r\n");
  const HighScoreTable table = ReadHighScores(p);
  const std::array<float, 10> scores = {0, 12, -3, 125, 1.5e7f, 7, 0.5f, 0, 9, 8};
  EXPECT_EQ(table.scores, scores);

  // One point reaches the first score, which was read as 0, so Zed goes to the top and the others
  // move down: 125 from index 3 to 4, and 1.5E+07 from index 4 to 5. The large one must read back
  // the same after being written.
  game.Points = 1;
  TypeLine("Zed");
  ASSERT_FALSE(Run("Ekle"));
  const HighScoreTable after = ReadHighScores(p);
  EXPECT_EQ(after.names[0], "Zed");
  EXPECT_EQ(after.scores[0], 1);
  EXPECT_EQ(after.scores[4], 125);
  EXPECT_EQ(after.scores[5], 1.5e7f);
}

TEST_F(HallOfFameTest, HugeNamesAreShownAndKept) {
  std::vector<std::string> names = kNames;
  names[0] = std::string(100000, 'A');
  names[9] = std::string(3000, 'J');
  WriteFile(FileText(names, kScores));
  keys.QueueKey("\r");
  ASSERT_FALSE(Run("Goster"));
  // 150 lies between 200 and 100, so Zed replaces the long name in last place. The one of 100000
  // letters at the top must come through reading and writing whole.
  game.Points = 150;
  TypeLine("Zed");
  ASSERT_FALSE(Run("Ekle"));
  names[9] = "Zed";
  std::vector<float> scores = kScores;
  scores[9] = 150;
  EXPECT_EQ(FileBytes(), FileText(names, scores));
}

TEST_F(HallOfFameTest, BinaryJunkNeverCrashes) {
  // The seed is fixed, so the same junk comes on every run and a failure can be repeated. The
  // unsigned arithmetic wraps by definition.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    // The lengths go from 0 to 1393 bytes, so files too short for a table are among them.
    const int length = round * 7;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The top byte is taken because the low bits of such a generator repeat after a short
      // period.
      bytes += static_cast<char>(seed >> 24);
    }
    WriteFile(bytes);
    game.Points = static_cast<float>(round * 10);
    // Both keys are queued in either case: the name in case Ekle gives a place, the Enter in case
    // Goster shows a table. What is left is cleared at the end of the round.
    TypeLine("Zed");
    keys.QueueKey("\r");
    const std::optional<ProgramEnd> end = Run(round % 2 ? "Ekle" : "Goster");
    // Two outcomes are accepted: the command finishes, or it ends the program with status 1 and
    // leaves the file byte for byte as it was.
    if (end) {
      EXPECT_EQ(end->status, 1) << round << ": " << end->message;
      EXPECT_EQ(FileBytes(), bytes) << round;
    }
    keys.Clear();
  }
}

// ---- Interrupted saves -----------------------------------------------------

struct InterruptCase {
  std::string name;
  bool ignoreSignal;  // the write then fails instead of killing the program
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class InterruptedSaveTest : public HallOfFameTest, public ::testing::WithParamInterface<InterruptCase> {};

// A child process saves the table with a file size limit far below the
// table's size: the write is cut off in the middle.
TEST_P(InterruptedSaveTest, OldTableStaysWhole) {
  WriteFile(FileText(kNames, kScores));
  const std::optional<std::string> before = FileBytes();
  // The size limit and the signal setting apply to a whole process, so they are set in a child and
  // the parent can still write afterwards.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // By default this signal kills the process that writes past the limit. When it is ignored, the
    // write returns an error instead and the game has to deal with that.
    if (GetParam().ignoreSignal) signal(SIGXFSZ, SIG_IGN);
    // Ten names of three letters with their line ends already take 50 bytes, so a limit of 40
    // stops the write before the first score.
    const rlimit limit{40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    game.Points = 5000;
    TypeLine("Zed");
    try {
      HallOfFame(game, "Ekle");
    } catch (const ProgramEnd&) { _exit(3); }
    // _exit leaves the child at once, without running destructors or the rest of the tests, which
    // are the parent's business.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (!GetParam().ignoreSignal) { EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status; }
  // The old bytes must all be there, so the new table cannot have been written directly over them.
  EXPECT_EQ(FileBytes(), before);

  // What the cut-off write left behind does not stand in the way of the next.
  game.Points = 5000;
  // The child's points and keys were set in its own copy of the memory, so the parent sets them
  // again.
  TypeLine("Zed");
  ASSERT_FALSE(Run("Ekle"));
  EXPECT_EQ(ReadHighScores(p).names[0], "Zed");
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedSaveTest,
                         ::testing::Values(InterruptCase{"Killed", false}, InterruptCase{"WriteFails", true}),
                         [](const auto& info) { return info.param.name; });

// ---- Two games ending in one folder ---------------------------------------

// Keys for a game whose player is still typing a name when `meanwhile` runs:
// it runs at the first key the name entry waits for.
class TypingBackend : public ScriptedKeys {
 public:
  TypingBackend() : ScriptedKeys(std::make_unique<HeadlessBackend>()) {}
  std::function<void()> meanwhile;
  std::string WaitKey(Platform& platform) override {
    // The function is taken out of the member before it is called, so it runs once and later waits
    // go straight to the queued keys.
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    return ScriptedKeys::WaitKey(platform);
  }
};

struct MeanwhileCase {
  const char* name;
  float typing;  // points of the game whose player types
  float quick;   // points of the game that ends and saves meanwhile
  std::vector<std::string> names;
  std::vector<float> scores;
};

void PrintTo(const MeanwhileCase& c, std::ostream* os) { *os << c.name; }

class MeanwhileTest : public HallOfFameTest, public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(MeanwhileTest, AnEntrySavedWhileAnotherPlayerTypesStays) {
  const MeanwhileCase& c = GetParam();
  WriteFile(FileText(kNames, kScores));
  auto backend = std::make_unique<TypingBackend>();
  // The reference is taken before the pointer is moved. The object stays where it is, now owned by
  // the Platform, and can still be given keys.
  TypingBackend& typing = *backend;
  Platform slow(std::move(backend));
  slow.SetGraphicsMode();
  slow.directory = dir.path();
  Game slowGame(slow);
  slowGame.Points = c.typing;
  typing.QueueText("Slow");
  typing.QueueKey("\r");
  // The quick game runs its whole save inside the slow game's first wait for a key, on the same
  // thread. The slow game must therefore not be holding the file while its player types, and must
  // read the table again before it writes.
  typing.meanwhile = [&] {
    game.Points = c.quick;
    TypeLine("Quick");
    EXPECT_FALSE(Run("Ekle"));
  };
  HallOfFame(slowGame, "Ekle");
  EXPECT_EQ(FileBytes(), FileText(c.names, c.scores));
}

// The names show the order of events. In the tie, Quick goes above Dot's 700 and Slow then goes
// above Quick. In the last case 100 reaches Jan's place at first, but Quick pushes Jan out; the
// lowest score is then 200, and Slow is not entered.
INSTANTIATE_TEST_SUITE_P(
    Games, MeanwhileTest,
    ::testing::Values(MeanwhileCase{"BothLand",
                                    650,
                                    950,
                                    {"Ada", "Quick", "Bea", "Cid", "Dot", "Slow", "Eve", "Fay", "Gus", "Hal"},
                                    {1000, 950, 900, 800, 700, 650, 600, 500, 400, 300}},
                      MeanwhileCase{"TiesGoAboveTheEarlierSave",
                                    700,
                                    700,
                                    {"Ada", "Bea", "Cid", "Slow", "Quick", "Dot", "Eve", "Fay", "Gus", "Hal"},
                                    {1000, 900, 800, 700, 700, 700, 600, 500, 400, 300}},
                      MeanwhileCase{"APlaceTakenMeanwhileIsLost",
                                    100,
                                    950,
                                    {"Ada", "Quick", "Bea", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal", "Ivy"},
                                    {1000, 950, 900, 800, 700, 600, 500, 400, 300, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two games in two threads end at the same moment, sixty times over: both
// entries land every time, in score order.
TEST(HallOfFameRace, TwoGamesEndingTogetherBothLand) {
  TempDir dir;
  // Each thread has a game, a platform and keys of its own; the folder is all they share. The
  // exception is caught here because one that left a thread's function would end the whole test
  // program.
  const auto save = [&](float points, const std::string& name, std::string& failure) {
    TestGame test;
    test.platform().directory = dir.path();
    test.game().Points = points;
    test.keys().QueueText(name);
    test.keys().QueueKey("\r");
    try {
      HallOfFame(test.game(), "Ekle");
    } catch (const ProgramEnd& end) { failure = end.message; }
  };
  for (int round = 0; round < 60; ++round) {
    // The file is reset for each round, so both scores have a place again.
    std::ofstream(dir.path() / "highscor.dat", std::ios::binary) << FileText(kNames, kScores);
    std::string failureA, failureB;
    // A thread copies its arguments, so std::ref is needed for the message to reach the string out
    // here.
    std::thread a(save, 650.0f, "Ann", std::ref(failureA));
    std::thread b(save, 750.0f, "Bob", std::ref(failureB));
    a.join();
    b.join();
    EXPECT_EQ(failureA + failureB, "") << round;
    std::ifstream in(dir.path() / "highscor.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The result does not depend on who saves first: 750 belongs between 800 and 700, and 650
    // between 700 and 600, while Ivy and Jan drop out. An entry lost to the other's save would
    // show as a missing name.
    ASSERT_EQ(bytes, FileText({"Ada", "Bea", "Cid", "Bob", "Dot", "Ann", "Eve", "Fay", "Gus", "Hal"},
                              {1000, 900, 800, 750, 700, 650, 600, 500, 400, 300}))
        << "round " << round;
  }
}

}  // namespace
}  // namespace vordix

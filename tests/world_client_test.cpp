/*
 * Checks the parts of a run's way to the world table that need no connection. The first tests
 * compare ParseOptions, WorldAnswerWords, WorldAnswerKind and NameInUtf8 with fixed inputs. The
 * BlankTable tests work on real files: Folder makes a temporary game folder, and PlayBlank plays a
 * key script in it through RunFromOptions and hands back the finished game. The recording in that
 * result is itself a key script, so one test plays it again. PlayBlank changes the working
 * directory of the whole process, so two of its games cannot run at once in one process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/parse_options.h"
#include "app/run.h"
#include "app/world_answer.h"
#include "halloffame/high_score_table.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"

namespace vordix {
namespace {

namespace fs = std::filesystem;

TEST(WorldOptions, TakeOnlyABoardAndAPlainWebAddress) {
  const struct {
    std::vector<std::string> arguments;
    bool taken;
  } cases[] = {
      {{"--world", "daily"}, true},
      {{"--world", "open"}, true},
      {{"--world", "weekly"}, false},
      {{"--world", "Daily"}, false},
      {{"--world", ""}, false},
      {{"--world-server", "http://127.0.0.1:8080"}, true},
      {{"--world-server", "https://table.example.org/"}, true},
      {{"--world-server", "file:///etc/passwd"}, false},
      {{"--world-server", "ftp://example.org"}, false},
      {{"--world-server", "http://"}, false},
      {{"--world-server", "http://a b"}, false},
      {{"--world-server", "http://a\nb"}, false},
      {{"--world-server", "127.0.0.1:8080"}, false},
      {{"--world-send", "run.keys"}, true},
      {{"--world-send", ""}, false},
      {{"--blank-table"}, true},
      {{"--blank-table=1"}, false},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<Options> options = ParseOptions(c.arguments, error);
    EXPECT_EQ(options.has_value(), c.taken) << c.arguments[0] << " " << (c.arguments.size() > 1 ? c.arguments[1] : "");
    if (!c.taken) {
      // A refusal must name the option at fault, without its value: for "--blank-table=1" the text
      // looked for is "--blank-table". Where there is no '=', find gives npos and substr keeps the
      // whole argument.
      EXPECT_NE(error.find(c.arguments[0].substr(0, c.arguments[0].find('='))), std::string::npos) << error;
    }
  }
}

TEST(WorldAnswerWords, SayWhatTheTableAnsweredInWords) {
  using Kind = WorldAnswer::Kind;
  // An empty day on the daily board reads as "today's board". In the error case the newline and
  // the escape character each become a space, so text from a server cannot steer the terminal.
  const struct {
    WorldAnswer answer;
    std::string words;
  } cases[] = {
      {{Kind::kOnBoard, "daily", "2026-12-17", 3, 1234, ""}, "On the board of 2026-12-17 at rank 3 with 1234 points."},
      {{Kind::kOnBoard, "open", "", 1, 0, ""}, "On the all-time board at rank 1 with 0 points."},
      {{Kind::kOnBoard, "daily", "", 2, 5, ""}, "On today's board at rank 2 with 5 points."},
      {{Kind::kBelowBoard, "open", "", std::nullopt, 7, ""},
       "Not on the board: the run was checked and kept, but 7 points is below the last place of the all-time board."},
      {{Kind::kRefused, "open", "", std::nullopt, 0, "the points differ from the replay's"},
       "Not on the board. The world table refused the run: the points differ from the replay's."},
      {{Kind::kError, "", "", std::nullopt, 0, "Too many runs.\n\x1b[2J"},
       "The world table answered with an error: Too many runs.  [2J."},
      {{Kind::kUnreachable, "", "", std::nullopt, 0, "Couldn't connect to server"},
       "The world table cannot be reached: Couldn't connect to server."},
      {{Kind::kPending, "open", "", std::nullopt, 0, ""},
       "The world table has the run but has not checked it yet; look for it on the board later."},
      {{Kind::kAlreadySent, "open", "", std::nullopt, 0, "used"}, "This run was already sent to the world table."},
  };
  for (const auto& c : cases) EXPECT_EQ(WorldAnswerWords(c.answer), c.words);
  // A message from outside is cut to a readable length.
  WorldAnswer long_message{Kind::kError, "", "", std::nullopt, 0, std::string(5000, 'x')};
  // The limit holds for the whole sentence, the fixed words before the message included.
  EXPECT_LT(WorldAnswerWords(long_message).size(), 300u);
}

TEST(WorldAnswerWords, KnowTheKindsThePageNames) {
  for (const char* name : {"on_board", "below_board", "refused", "pending", "error", "unreachable", "already_sent"})
    EXPECT_TRUE(WorldAnswerKind(name).has_value()) << name;
  // The match is exact: a capital letter or a trailing space gives no kind.
  for (const char* name : {"", "On_board", "accepted", "on_board "}) EXPECT_FALSE(WorldAnswerKind(name)) << name;
}

TEST(WorldNames, AreTheTableCodesInUtf8) {
  EXPECT_EQ(NameInUtf8("Zo\x89"), "Zoë");
  // The literal is split because a hex escape takes in every hex digit that follows: in "\x80elik"
  // the e would become part of the number.
  EXPECT_EQ(NameInUtf8("\x80"
                       "elik"),
            "Çelik");
  EXPECT_EQ(NameInUtf8(""), "");
  EXPECT_EQ(NameInUtf8("Ace"), "Ace");
}

// A game folder of its own with the pictures and the player's table.
struct Folder {
  Folder() {
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "vordix-world-XXXXXX").string();
    path = mkdtemp(pattern.data());
    for (const char* file : {"vordix1.dat", "vordix2.dat", "highscor.dat"})
      fs::copy_file(fs::path(VORDIX_BUILD_DATA_DIR) / file, path / file);
  }
  ~Folder() { fs::remove_all(path); }
  // Binary mode keeps the "\r\n" line ends that the table test compares. A file that is not there
  // reads as an empty string.
  std::string Read(const char* name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path path;
};

// One game from a blank table, headless, with `keys`; its result, if the
// game was finished.
std::optional<GameResult> PlayBlank(const Folder& folder, const std::string& keys, int& status) {
  // The unnamed stream is closed at the end of this statement, so the whole script is on disk
  // before the game opens it.
  std::ofstream(folder.path / "run.keys") << keys;
  const fs::path before = fs::current_path();
  // The key script is given by its bare name, so it is found only while the folder is the working
  // directory. The old directory is put back before returning, ahead of the folder's removal.
  fs::current_path(folder.path);
  Options options;
  options.headless = true;
  options.blankTable = true;
  options.keysFile = "run.keys";
  std::optional<GameResult> result;
  std::ostringstream errors;
  // The result is copied out because it is wanted after the call. If no game is finished the
  // callback does not run and the result stays empty.
  status = RunFromOptions(options, nullptr, errors, [&](Platform&, const GameResult& played) {
    result = played;
    return 0;
  });
  fs::current_path(before);
  return result;
}

TEST(BlankTable, OneGameIsPlayedOnItAndThePlayersTableIsLeftAlone) {
  Folder folder;
  const std::string table = folder.Read("highscor.dat");
  int status = -1;
  const std::optional<GameResult> result = PlayBlank(
      folder, "seed 94\nEnter\nUp 25\nSpace 6000\nwait 60000\ntype Zo\xc3\xab\nEnter\nEnter\nEnter\n", status);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result->name, "Zoë");
  EXPECT_GT(result->points, 0);
  // The recording replays the game and ends with the table's key: the
  // Enter after it (a second game) was never read.
  EXPECT_NE(result->recording.find("seed 94\n"), std::string::npos);
  // The search starts at the last letter, not at "Zo", so the recording must hold a type line that
  // begins with ë, in UTF-8 as in the script.
  EXPECT_NE(result->recording.find("type \xc3\xab"), std::string::npos) << result->recording;
  EXPECT_EQ(folder.Read("highscor.dat"), table) << "the player's table was changed";
  EXPECT_FALSE(fs::exists(folder.path / "highscor.dat.tmp"));

  // The recording replayed the same way gives the same game.
  Folder again;
  int replayed = -1;
  // A second folder with fresh copies is used, so nothing the first game left on disk can help the
  // replay. The seed comes from the recording's own seed line.
  const std::optional<GameResult> second = PlayBlank(again, result->recording, replayed);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->name, result->name);
  EXPECT_EQ(second->points, result->points);
}

// Two ways to end early: Esc during a game, and a script that runs out without ever pressing
// Enter. Leaving with Esc still counts as a normal end, with status 0.
TEST(BlankTable, AGameNotFinishedGivesNoResult) {
  Folder folder;
  int status = -1;
  EXPECT_FALSE(PlayBlank(folder, "seed 5\nEnter\nwait 100\nEsc\n", status).has_value());
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(PlayBlank(folder, "seed 5\nwait 10\n", status).has_value());
}

TEST(BlankTable, IsTenEmptyNamesBelowEveryGame) {
  Platform platform(std::make_unique<HeadlessBackend>());
  Folder folder;
  platform.directory = folder.path;
  // The file holds all the names first, one line each, and then all the points. An empty name is a
  // bare line end.
  WriteHighScores(platform, BlankHighScoreTable());
  std::string expected;
  for (int i = 0; i < kRanks; ++i) expected += "\r\n";
  for (int i = 0; i < kRanks; ++i) expected += "-1 \r\n";
  EXPECT_EQ(folder.Read("highscor.dat"), expected);
  // Ranks count from 0 here. The blank entries stand at -1, so even a game with 0 points beats
  // them and takes the first place.
  EXPECT_EQ(FirstRankReached(ReadHighScores(platform), 0), 0);
}

}  // namespace
}  // namespace vordix

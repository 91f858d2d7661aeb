/*
 * Exercises the platform's item reader, line writer, folder lock, name lookup and whole-file
 * writer on real files in a temporary folder. Tests lay down bytes with plain streams that go
 * round the platform, make platform calls, then compare the raw bytes, and often the folder's list
 * of names, with what should be there. A fatal error arrives as a thrown ProgramEnd, which the
 * fixture's helpers turn into a message to compare. A save is spread over three calls, open, write
 * lines and close, and several tests look at the folder between them or leave out the last. Where
 * permissions or size limits matter, the work runs in a restricted child that reports through its
 * status, and the parent then inspects the files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/restricted_child.h"
#include "support/test_game.h"

namespace vordix {
namespace {

class TextFiles : public ::testing::Test {
 protected:
  // Runs after both members are built, so the platform already exists when its directory is set.
  TextFiles() { p().directory = dir.path(); }
  Platform& p() { return t.platform(); }

  // Binary mode keeps CR LF exactly as given, and the stream closes on return, so the bytes are on
  // disk before the platform looks. A missing parent folder makes this write nothing without
  // failing, so create the folder first.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir.path() / name, std::ios::binary);
    out << bytes;
  }
  // A missing file also gives an empty string, so an empty result does not prove that the file
  // exists.
  std::string Read(const std::string& name) {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every item of the file until it runs out.
  std::vector<std::string> Items(const std::string& bytes) {
    // The normal way out of the loop is the ProgramEnd thrown once nothing is left: for
    // "a,\r\nb\r\n" three items are stored and the fourth call throws. The bound of 100 turns a
    // reader that never ends into a failure instead of a hang, so a case must hold fewer than 100
    // items.
    Write("items.txt", bytes);
    p().OpenTextForReading("items.txt");
    std::vector<std::string> items;
    try {
      for (int i = 0; i < 100; ++i) items.push_back(p().ReadItem());
      ADD_FAILURE() << "no end";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 1);
      EXPECT_EQ(end.message, "Input past end of file");
    }
    return items;
  }
  // Gives "(none)" when the action returns normally, so a test can also demand success. Exceptions
  // of other types pass through and fail the test.
  std::string EndMessage(const std::function<void()>& action) {
    try {
      action();
    } catch (const ProgramEnd& end) { return end.message; }
    return "(none)";
  }

  // Declared before the game so that it is destroyed after it: the platform can still finish or
  // drop an open file while the folder exists.
  testing::TempDir dir;
  testing::TestGame t;
};

struct ItemCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> items;
};

TEST_F(TextFiles, ReadItemSplitsAsTheTableSays) {
  // Unquoted items lose the blanks around them, while quoted ones keep blanks, commas and line
  // ends. A comma promises another item, so "a," followed by a line end gives "a" and then an
  // empty item; a line end at the end of the file promises nothing, so "Ayse\r\nBurak\r\n" gives
  // two items, not three.
  const ItemCase cases[] = {
      {"lines with CR LF", "Ayse\r\nBurak\r\n", {"Ayse", "Burak"}},
      {"lines with LF", "Ayse\nBurak\n", {"Ayse", "Burak"}},
      {"no line end at the end", "Ayse\r\nBurak", {"Ayse", "Burak"}},
      {"blanks around", "   Ayse Kaya  \t \r\n\tx\r\n", {"Ayse Kaya", "x"}},
      {"numbers as written", " 125 \r\n-2.5 \r\n", {"125", "-2.5"}},
      {"comma splits", "a, b ,c\r\n", {"a", "b", "c"}},
      {"comma at the end of a line", "a,\r\nb\r\n", {"a", "", "b"}},
      {"empty lines are empty items", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"quoted", "\"a, b\"\r\n\" padded \" , c\r\n", {"a, b", " padded ", "c"}},
      {"quote closed on a later line", "\"ab\r\ncd\"\r\nx\r\n", {"ab\r\ncd", "x"}},
      {"quote closed lines later, then a comma", "\"a\n\nb\" ,c\n", {"a\n\nb", "c"}},
      {"quote never closed runs to the end", "\"abc\r\nd\r\n", {"abc\r\nd\r\n"}},
      {"quote opened on the last line", "x\r\n\"y", {"x", "y"}},
      {"text after a closing quote", "\"ab\"cd\r\n", {"ab", "cd"}},
      {"quote inside an item", "ab\"cd\r\n", {"ab\"cd"}},
      {"blanks only", "   ", {}},
      {"empty file", "", {}},
      {"lone CR", "a\rb", {"a", "b"}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is not closed between cases: each one opens over the reader that the case before
    // left at its end.
    EXPECT_EQ(Items(c.bytes), c.items);
  }
}

// The comparison is exact, so the table also fixes the rounding and the limits. 16777217 is 2^24 +
// 1, which a float cannot hold, and becomes 16777216; 1E+99 stops at the largest float instead of
// infinity; an exponent without digits is dropped, so "1E+" is 1; and d works as an exponent
// letter, so "2d2" is 2 * 100. Text without a leading number is 0, not an error.
TEST_F(TextFiles, ReadNumberItemTakesTheLeadingNumber) {
  const struct {
    const char* item;
    float value;
  } cases[] = {
      {" 125 ", 125},
      {"-2.5 ", -2.5f},
      {" .5 ", 0.5f},
      {" 1.5E+07 ", 15000000},
      {" 1E-08 ", 1e-8f},
      {" 3.402823E+38 ", 3.402823e38f},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"5.", 5},
      {"1e", 1},
      {"1E+", 1},
      {"2d2", 200},
      {"1E+99", 3.4028234663852886e38f},
      {"1E-99", 0},
      {"0.1", 0.1f},
      {"123.45", 123.45f},
      {"1234568", 1234568},
      {"16777217", 16777216},
  };
  std::string bytes;
  // One item per line in table order, which the reading loop relies on. A comma inside an item
  // would split it and shift each later comparison.
  for (const auto& c : cases) bytes += std::string(c.item) + "\r\n";
  Write("numbers.txt", bytes);
  p().OpenTextForReading("numbers.txt");
  for (const auto& c : cases) EXPECT_EQ(p().ReadNumberItem(), c.value) << c.item;
}

TEST_F(TextFiles, NumberTextReadsBackAsTheSameNumberText) {
  const float values[] = {0, 125, -2.5f, 0.1f, 1234567, 12345678, 3.4e38f, 1e-8f, 1.0f / 3};
  p().OpenTextForWriting("scores.dat");
  for (float v : values) p().WriteLine(NumberText(v));
  p().CloseFile();
  p().OpenTextForReading("scores.dat");
  // Compares texts, not floats: a value whose text drops digits may come back as a slightly
  // different float, as long as it prints the same again.
  for (float v : values) EXPECT_EQ(NumberText(p().ReadNumberItem()), NumberText(v));
}

TEST_F(TextFiles, MissingFilesEndTheProgram) {
  EXPECT_EQ(EndMessage([&] { p().OpenTextForReading("highscor.dat"); }), "File not found");
  std::filesystem::create_directory(dir.path() / "folder");
  EXPECT_EQ(EndMessage([&] { p().OpenTextForReading("folder"); }), "File not found");
  // Both opens failed, so no file is open here; reading then counts as being past the end.
  EXPECT_EQ(EndMessage([&] { p().ReadItem(); }), "Input past end of file");
}

TEST_F(TextFiles, ReadingStopsAtTheClose) {
  Write("a.txt", "one\r\ntwo\r\n");
  p().OpenTextForReading("a.txt");
  EXPECT_EQ(p().ReadItem(), "one");
  // "two" is still unread, so the error below comes from the close and not from running out of
  // data.
  p().CloseFile();
  EXPECT_EQ(EndMessage([&] { p().ReadItem(); }), "Input past end of file");
}

TEST_F(TextFiles, WriteLineEndsEachLineWithCarriageReturnAndLineFeed) {
  // Longer than the new content, so a tail left over from the old file would show in the
  // comparison.
  Write("highscor.dat", "old content that is longer than the new\r\n");
  p().OpenTextForWriting("highscor.dat");
  p().WriteLine("Ayse");
  p().WriteLine("");
  p().WriteLine(" 125 ");
  p().CloseFile();
  EXPECT_EQ(Read("highscor.dat"), "Ayse\r\n\r\n 125 \r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "highscor.dat.tmp"));
}

TEST_F(TextFiles, TheOldFileStaysUntilTheNewOneIsClosed) {
  Write("highscor.dat", "old\r\n");
  p().OpenTextForWriting("highscor.dat");
  p().WriteLine("new");
  // The written line must not be visible under the real name yet; the close is what puts it there.
  EXPECT_EQ(Read("highscor.dat"), "old\r\n");
  p().CloseFile();
  EXPECT_EQ(Read("highscor.dat"), "new\r\n");
}

TEST_F(TextFiles, AnUnfinishedWriteLeavesTheOldFile) {
  Write("highscor.dat", "old\r\n");
  {
    // The destruction of this second game at the end of the block stands for a program that ends
    // mid-save. It has to discard the half-written file, not complete the save.
    testing::TestGame other;
    other.platform().directory = dir.path();
    other.platform().OpenTextForWriting("highscor.dat");
    other.platform().WriteLine("half");
  }  // the program ended before the close
  EXPECT_EQ(Read("highscor.dat"), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "highscor.dat.tmp"));
}

TEST_F(TextFiles, AnAbandonedTemporaryDoesNotStopTheNextWrite) {
  Write("highscor.dat", "old\r\n");
  Write("highscor.dat.tmp", "left behind by a killed run");
  p().OpenTextForWriting("highscor.dat");
  p().WriteLine("new");
  p().CloseFile();
  EXPECT_EQ(Read("highscor.dat"), "new\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "highscor.dat.tmp"));

  // Even a folder in its place.
  std::filesystem::create_directory(dir.path() / "highscor.dat.tmp");
  p().OpenTextForWriting("highscor.dat");
  p().WriteLine("newer");
  p().CloseFile();
  EXPECT_EQ(Read("highscor.dat"), "newer\r\n");
}

TEST_F(TextFiles, WriteFailuresEndTheProgramAndKeepTheOldFile) {
  p().directory = dir.path() / "no such folder";
  EXPECT_EQ(EndMessage([&] { p().OpenTextForWriting("highscor.dat"); }), "Path/File access error");
  // The failed open left nothing open for writing, so the line is refused with a different
  // message.
  EXPECT_EQ(EndMessage([&] { p().WriteLine("x"); }), "Bad file mode");

  // A target that cannot be replaced: a folder that is not empty.
  p().directory = dir.path();
  std::filesystem::create_directories(dir.path() / "taken" / "inside");
  p().OpenTextForWriting("taken");
  p().WriteLine("x");
  // Opening and writing succeed although the name belongs to a folder; the error appears when the
  // new file should take that name. The temporary has to go on this path too.
  EXPECT_EQ(EndMessage([&] { p().CloseFile(); }), "Path/File access error");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken" / "inside"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "taken.tmp"));
}

TEST_F(TextFiles, OpeningAnotherFileClosesTheOneOpen) {
  p().OpenTextForWriting("a.txt");
  p().WriteLine("first");
  Write("b.txt", "b\r\n");
  // No CloseFile came before this: opening the next file must complete the pending save, or a.txt
  // would not hold its line below.
  p().OpenTextForReading("b.txt");
  EXPECT_EQ(Read("a.txt"), "first\r\n");
  EXPECT_EQ(p().ReadItem(), "b");
}

// ---- Saves that share a folder, links, read-only folders, DOS names -----

namespace fs = std::filesystem;

// Sorted because directory iteration has no fixed order. Comparing the whole list catches a
// leftover temporary whatever its name.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(TextFiles, TwoSavesUnderWayInOneFolderBothFinish) {
  Write("highscor.dat", "old\r\n");
  testing::TestGame other;
  other.platform().directory = dir.path();
  // The two saves are interleaved on purpose. If they shared one temporary, their lines would mix
  // or the first close would take the file away from the second. Each close must put its own
  // complete text in place, so the later close wins.
  p().OpenTextForWriting("highscor.dat");
  other.platform().OpenTextForWriting("highscor.dat");
  p().WriteLine("first");
  other.platform().WriteLine("second");
  EXPECT_EQ(EndMessage([&] { p().CloseFile(); }), "(none)");
  EXPECT_EQ(Read("highscor.dat"), "first\r\n");
  EXPECT_EQ(EndMessage([&] { other.platform().CloseFile(); }), "(none)");
  EXPECT_EQ(Read("highscor.dat"), "second\r\n");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"highscor.dat"}) << "no temporary is left";
}

TEST_F(TextFiles, TheLockKeepsOtherCopiesOutAndClearsWhatKilledRunsLeft) {
  Write("highscor.dat", "old\r\n");
  // The middle part has eight characters here and seven in the next name. The first is cleared as
  // a save's leftover, the second is kept, and so is the eight-character name that belongs to
  // other.dat.
  Write("highscor.dat.k1ll3d00.tmp", "left by a killed save");
  Write("highscor.dat.notours.tmp", "kept: not a name a save uses");
  Write("other.dat.abcdefgh.tmp", "kept: another file's");
  {
    const FileLock lock = p().LockFile("highscor.dat");
    EXPECT_TRUE(lock.held());
    // An flock lock belongs to the open file description, so a second open conflicts even within
    // one process and can play the other copy. LOCK_NB makes the attempt fail at once; without it
    // the test would wait forever for a lock held by its own block.
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    EXPECT_NE(::flock(folder, LOCK_EX | LOCK_NB), 0) << "another copy must wait";
    ::close(folder);
  }
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0) << "free again";
  ::close(folder);
  EXPECT_EQ(FolderNames(dir.path()),
            (std::vector<std::string>{"highscor.dat", "highscor.dat.notours.tmp", "other.dat.abcdefgh.tmp"}));
}

TEST_F(TextFiles, ASaveThroughALinkReplacesTheFileItLeadsToAndKeepsItsPermissions) {
  fs::create_directories(dir.path() / "shared" / "tables");
  Write("shared/tables/scores.dat", "old\r\n");
  fs::permissions(dir.path() / "shared" / "tables" / "scores.dat", fs::perms(0640));
  fs::create_directory(dir.path() / "game");
  // A relative link to an absolute one to the file.
  fs::create_symlink(dir.path() / "shared" / "tables" / "scores.dat", dir.path() / "shared" / "link");
  // A relative link is resolved from the folder that holds it, so the path runs from game to
  // shared/link and on to shared/tables/scores.dat. Replacing the file under the opened name would
  // destroy the link and leave the real table old.
  fs::create_symlink("../shared/link", dir.path() / "game" / "highscor.dat");
  p().directory = dir.path() / "game";
  p().OpenTextForWriting("highscor.dat");
  p().WriteLine("new");
  p().CloseFile();
  EXPECT_TRUE(fs::is_symlink(dir.path() / "game" / "highscor.dat"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "shared" / "link"));
  EXPECT_EQ(Read("shared/tables/scores.dat"), "new\r\n");
  EXPECT_EQ(fs::status(dir.path() / "shared" / "tables" / "scores.dat").permissions(), fs::perms(0640));
  EXPECT_EQ(FolderNames(dir.path() / "shared" / "tables"), std::vector<std::string>{"scores.dat"});
}

TEST_F(TextFiles, ASaveKeepsThePermissionBitsOfAPlainFile) {
  // A newly created file would not match all of these: under the common umask 022, for example,
  // 0664 and 0666 would shrink to 0644, and 0600 must not be widened. The mode has to be carried
  // over from the old file.
  for (const unsigned mode : {0600u, 0644u, 0664u, 0666u}) {
    Write("highscor.dat", "old\r\n");
    fs::permissions(dir.path() / "highscor.dat", fs::perms(mode));
    p().OpenTextForWriting("highscor.dat");
    p().WriteLine("new");
    p().CloseFile();
    EXPECT_EQ(fs::status(dir.path() / "highscor.dat").permissions(), fs::perms(mode)) << std::oct << mode;
  }
}

// The folder is read-only for the player, the table in it is not: the save
// rewrites the table in place. The child that saves cannot pass over
// permission bits, even when the tests run as root.
TEST_F(TextFiles, AFolderThatTakesNoNewFileGetsItsTableRewrittenInPlace) {
  // Longer than the new text, so rewriting in place must also cut the file to its new length.
  Write("highscor.dat", "old and longer than the new\r\n");
  Write("other.dat", "other\r\n");
  fs::permissions(dir.path(), fs::perms(0555));
  // The child's status tells which step went wrong: 10 if the folder was writable after all, 11
  // for a wrong message, 12 if saving the absent file raised no error, and 0 if all went well.
  const int status = testing::RunRestricted([&] {
    // Proof that the child is held by the bits: it cannot make a file here.
    if (::open((dir.path() / "probe").c_str(), O_WRONLY | O_CREAT, 0644) >= 0) return 10;
    p().OpenTextForWriting("highscor.dat");
    p().WriteLine("new");
    p().CloseFile();
    try {
      p().OpenTextForWriting("absent.dat");  // nothing to rewrite: no way to save
    } catch (const ProgramEnd& end) { return end.message == "Path/File access error" ? 0 : 11; }
    return 12;
  });
  // Restored before any check, so that the folder can be emptied again whatever the result.
  fs::permissions(dir.path(), fs::perms(0755));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read("highscor.dat"), "new\r\n");
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"highscor.dat", "other.dat"}));
}

TEST_F(TextFiles, NamesFromADosCopyAreFoundInAnyCaseAndWrittenBackUnderTheirOwnName) {
  Write("HIGHSCOR.DAT", "Dos\r\n");
  Write("Vordix1.Dat", "GIF");
  EXPECT_TRUE(p().FileExists("highscor.dat"));
  EXPECT_TRUE(p().OpenBinaryFile("vordix1.dat"));
  EXPECT_EQ(p().ReadBytes(3).size(), 3u);
  EXPECT_FALSE(p().FileExists("vordix2.dat"));
  p().OpenTextForReading("highscor.dat");
  EXPECT_EQ(p().ReadItem(), "Dos");
  p().OpenTextForWriting("highscor.dat");
  p().WriteLine("Back");
  p().CloseFile();
  EXPECT_EQ(Read("HIGHSCOR.DAT"), "Back\r\n");
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"HIGHSCOR.DAT", "Vordix1.Dat"}));

  // A name spelt exactly as the game spells it wins; among the others, the
  // first in name order.
  Write("highscor.dat", "exact\r\n");
  Write("HighScor.dat", "mixed\r\n");
  p().OpenTextForReading("highscor.dat");
  EXPECT_EQ(p().ReadItem(), "exact");
  fs::remove(dir.path() / "highscor.dat");
  p().OpenTextForReading("highscor.dat");
  EXPECT_EQ(p().ReadItem(), "Back");
  EXPECT_EQ(p().FilePath("HIGHSCOR.dat"), dir.path() / "HIGHSCOR.DAT");
}

// ---- Whole output files ----------------------------------------------------

TEST_F(TextFiles, AnOutputThatCannotBeWrittenLeavesNoPartOfItself) {
  Write("kept.json", "the last run's");
  const std::string big(100000, 'x');
  std::string error;
  const int status = testing::RunRestricted([&] {
    signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the child
    // The 100000 bytes pass this limit of 4096, so the write breaks off after it has begun, which
    // is the case where a partial file could remain. The limit is set in the child, so the parent
    // can write the same text in full afterwards.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool newFile = WriteWholeFile(dir.path() / "new.json", big, error);
    // Checked before the next call, which uses the same error string.
    const bool message = error.find("new.json: File too large") != std::string::npos;
    const bool oldFile = WriteWholeFile(dir.path() / "kept.json", big, error);
    return newFile || oldFile ? 10 : message ? 0 : 11;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"kept.json"});
  EXPECT_EQ(Read("kept.json"), "the last run's");

  EXPECT_TRUE(WriteWholeFile(dir.path() / "new.json", big, error)) << error;
  EXPECT_EQ(Read("new.json"), big);
  EXPECT_FALSE(WriteWholeFile(dir.path() / "no such folder" / "x.json", "x", error));
  EXPECT_NE(error.find("x.json: No such file or directory"), std::string::npos) << error;
  // A device is written as it is, never replaced.
  EXPECT_TRUE(WriteWholeFile("/dev/null", big, error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace vordix

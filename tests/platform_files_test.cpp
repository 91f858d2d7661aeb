#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace vordix {
namespace {

class TextFiles : public ::testing::Test {
 protected:
  TextFiles() { p().directory = dir.path(); }
  Platform& p() { return t.platform(); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir.path() / name, std::ios::binary);
    out << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every item of the file until it runs out.
  std::vector<std::string> Items(const std::string& bytes) {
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
  std::string EndMessage(const std::function<void()>& action) {
    try {
      action();
    } catch (const ProgramEnd& end) {
      return end.message;
    }
    return "(none)";
  }

  testing::TempDir dir;
  testing::TestGame t;
};

struct ItemCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> items;
};

TEST_F(TextFiles, ReadItemSplitsAsTheTableSays) {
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
      {"quote left open ends with its line", "\"abc\r\nd\r\n", {"abc", "d"}},
      {"text after a closing quote", "\"ab\"cd\r\n", {"ab", "cd"}},
      {"quote inside an item", "ab\"cd\r\n", {"ab\"cd"}},
      {"blanks only", "   ", {}},
      {"empty file", "", {}},
      {"lone CR", "a\rb", {"a", "b"}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Items(c.bytes), c.items);
  }
}

TEST_F(TextFiles, ReadNumberItemTakesTheLeadingNumber) {
  const struct {
    const char* item;
    float value;
  } cases[] = {
      {" 125 ", 125},       {"-2.5 ", -2.5f},       {" .5 ", 0.5f},     {" 1.5E+07 ", 15000000},
      {" 1E-08 ", 1e-8f},   {" 3.402823E+38 ", 3.402823e38f},           {"+7", 7},
      {"12abc", 12},        {"abc", 0},             {"-", 0},           {".", 0},
      {"5.", 5},            {"1e", 1},              {"1E+", 1},         {"2d2", 200},
      {"1E+99", 3.4028234663852886e38f},            {"1E-99", 0},       {"0.1", 0.1f},
      {"123.45", 123.45f},  {"1234568", 1234568},   {"16777217", 16777216},
  };
  std::string bytes;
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
  for (float v : values) EXPECT_EQ(NumberText(p().ReadNumberItem()), NumberText(v));
}

TEST_F(TextFiles, MissingFilesEndTheProgram) {
  EXPECT_EQ(EndMessage([&] { p().OpenTextForReading("highscor.dat"); }), "File not found");
  std::filesystem::create_directory(dir.path() / "folder");
  EXPECT_EQ(EndMessage([&] { p().OpenTextForReading("folder"); }), "File not found");
  EXPECT_EQ(EndMessage([&] { p().ReadItem(); }), "Input past end of file");
}

TEST_F(TextFiles, ReadingStopsAtTheClose) {
  Write("a.txt", "one\r\ntwo\r\n");
  p().OpenTextForReading("a.txt");
  EXPECT_EQ(p().ReadItem(), "one");
  p().CloseFile();
  EXPECT_EQ(EndMessage([&] { p().ReadItem(); }), "Input past end of file");
}

TEST_F(TextFiles, WriteLineEndsEachLineWithCarriageReturnAndLineFeed) {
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
  EXPECT_EQ(Read("highscor.dat"), "old\r\n");
  p().CloseFile();
  EXPECT_EQ(Read("highscor.dat"), "new\r\n");
}

TEST_F(TextFiles, AnUnfinishedWriteLeavesTheOldFile) {
  Write("highscor.dat", "old\r\n");
  {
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
  EXPECT_EQ(EndMessage([&] { p().WriteLine("x"); }), "Bad file mode");

  // A target that cannot be replaced: a folder that is not empty.
  p().directory = dir.path();
  std::filesystem::create_directories(dir.path() / "taken" / "inside");
  p().OpenTextForWriting("taken");
  p().WriteLine("x");
  EXPECT_EQ(EndMessage([&] { p().CloseFile(); }), "Path/File access error");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken" / "inside"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "taken.tmp"));
}

TEST_F(TextFiles, OpeningAnotherFileClosesTheOneOpen) {
  p().OpenTextForWriting("a.txt");
  p().WriteLine("first");
  Write("b.txt", "b\r\n");
  p().OpenTextForReading("b.txt");
  EXPECT_EQ(Read("a.txt"), "first\r\n");
  EXPECT_EQ(p().ReadItem(), "b");
}

}  // namespace
}  // namespace vordix

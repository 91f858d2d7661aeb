/*
 * Checks how ParseOptions turns a list of arguments into an Options value, or refuses it and
 * leaves a message in the error string. Tests of accepted lines go through Parsed, which reports a
 * refusal as a failure and hands the options back for comparing. Tests of refused lines call
 * ParseOptions themselves, because they need the message as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/parse_options.h"

namespace vordix {
namespace {

using Arguments = std::vector<std::string>;

// A refusal is recorded with its message and replaced by default options, so the remaining rows
// still run; value() on the empty optional would throw instead.
Options Parsed(const Arguments& arguments) {
  std::string error;
  const std::optional<Options> options = ParseOptions(arguments, error);
  EXPECT_TRUE(options.has_value()) << error;
  return options.value_or(Options{});
}

// What is left after the options and their values is joined with one space: in "a --seed 5 b
// --fullscreen c" the 5 goes with --seed, which gives "a b c". Case and a leading space inside an
// argument are kept. The word "--" is itself dropped and sends all that follows it into the tail.
TEST(ParseOptions, TakesThePortsOptionsOffBeforeFormingTheTail) {
  const struct {
    Arguments arguments;
    std::string tail;
  } cases[] = {
      {{}, ""},
      {{"NOSOUND"}, "NOSOUND"},
      {{"--headless", "--keys", "k.txt", "NOSOUND"}, "NOSOUND"},
      {{"nosound", "--headless"}, "nosound"},
      {{"NOSOUND", "X"}, "NOSOUND X"},
      {{" NOSOUND"}, " NOSOUND"},
      {{"a", "--seed", "5", "b", "--fullscreen", "c"}, "a b c"},
      {{"--", "--headless", "-x"}, "--headless -x"},
      {{"-x"}, "-x"},
      {{"--keys", "-"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.arguments).commandTail, c.tail) << c.tail;
}

// -h is --help, as a player tries first; other words with one dash stay in
// the tail, and after "--" so does -h.
TEST(ParseOptions, TakesDashHAsHelp) {
  const struct {
    Arguments arguments;
    bool help;
    std::string tail;
  } cases[] = {
      {{"-h"}, true, ""},     {{"NOSOUND", "-h"}, true, "NOSOUND"}, {{"--", "-h"}, false, "-h"},
      {{"-H"}, false, "-H"},  {{"-help"}, false, "-help"},          {{"-hh"}, false, "-hh"},
      {{"--help"}, true, ""},
  };
  for (const auto& c : cases) {
    const Options o = Parsed(c.arguments);
    // back() needs a row with at least one argument; on an empty list it is undefined.
    EXPECT_EQ(o.help, c.help) << c.arguments.back();
    EXPECT_EQ(o.commandTail, c.tail) << c.arguments.back();
  }
}

TEST(ParseOptions, ReadsEveryOption) {
  const Options o =
      Parsed({"--headless",   "--keys", "k.txt",       "--seed",   "45296.55", "--dump-state",    "d.json",
              "--screenshot", "s.png",  "--sound-log", "n.log",    "--record", "r.txt",           "--speed",
              "70",           "--step", "2.5",         "--scale",  "3",        "--integer-scale", "--fullscreen",
              "--volume",     "0",      "--help",      "--version"});
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
  EXPECT_EQ(o.keysFile, "k.txt");
  // The f suffix matters: 45296.55 has no exact single, so the same digits as a double would not
  // compare equal.
  EXPECT_EQ(o.seed, 45296.55f);
  EXPECT_EQ(o.dumpStateFile, "d.json");
  EXPECT_EQ(o.screenshotFile, "s.png");
  EXPECT_EQ(o.soundLogFile, "n.log");
  EXPECT_EQ(o.recordFile, "r.txt");
  EXPECT_EQ(o.passesPerSecond, 70);
  EXPECT_EQ(o.stepNanoseconds, 2.5);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.integerScale);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.volume, 0);
  EXPECT_EQ(o.commandTail, "");

  // An empty command line is accepted, and an option that was not given leaves a field that tests
  // false.
  const Options defaults = Parsed({});
  EXPECT_FALSE(defaults.headless);
  EXPECT_FALSE(defaults.keysFile);
  EXPECT_FALSE(defaults.seed);
  EXPECT_FALSE(defaults.volume);
}

// The ends of the paces the window can keep are taken.
TEST(ParseOptions, TakesThePacesAtTheirEnds) {
  EXPECT_EQ(Parsed({"--speed", "1"}).passesPerSecond, 1);
  EXPECT_EQ(Parsed({"--speed", "1e6"}).passesPerSecond, 1000000);
  EXPECT_EQ(Parsed({"--step", "1e-3"}).stepNanoseconds, 0.001);
  EXPECT_EQ(Parsed({"--step", "100000"}).stepNanoseconds, 100000);
}

TEST(ParseOptions, TakesAValueAfterAnEqualsSign) {
  // Only the first equals sign divides name from value, so the file is "a=b.txt". After the sign a
  // value may begin with two dashes, while "--keys" followed by "--headless" is refused.
  const Options o = Parsed({"--keys=a=b.txt", "--seed=-3", "--volume=100", "--dump-state=--odd"});
  EXPECT_EQ(o.keysFile, "a=b.txt");
  EXPECT_EQ(o.seed, -3.0f);
  EXPECT_EQ(o.volume, 100);
  EXPECT_EQ(o.dumpStateFile, "--odd");
}

TEST(ParseOptions, ReadsTheSeedAsASingle) {
  const struct {
    const char* text;
    float seed;
  } cases[] = {
      {"0", 0.0f},        {"86399.99", 86399.99f},   {"-7", -7.0f}, {"+7", 7.0f},        {".5", 0.5f},
      {"1e5", 100000.0f}, {"16777217", 16777216.0f}, {"0.1", 0.1f}, {"3.4e38", 3.4e38f},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed({"--seed", c.text}).seed, c.seed) << c.text;
}

// A number must be plain decimal and fill its argument: "5 " and "0x10" are refused, though strtof
// would read a number from both.
TEST(ParseOptions, RefusesBadCommandLinesWithOneLine) {
  const struct {
    Arguments arguments;
    const char* named;  // what the message must name
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--Headless"}, "--Headless"},
      {{"--keys"}, "--keys"},
      {{"--keys", "--headless"}, "--keys"},
      {{"--keys="}, "--keys"},
      {{"--headless=yes"}, "--headless"},
      {{"--seed", "abc"}, "--seed"},
      {{"--seed", "nan"}, "--seed"},
      {{"--seed", "inf"}, "--seed"},
      {{"--seed", "1e39"}, "--seed"},
      {{"--seed", "0x10"}, "--seed"},
      {{"--seed", "5 "}, "--seed"},
      {{"--seed", ""}, "--seed"},
      {{"--seed", "++5"}, "--seed"},
      {{"--speed", "0"}, "--speed"},
      {{"--speed", "-5"}, "--speed"},
      {{"--step", "-1"}, "--step"},
      {{"--step", "0"}, "--step"},
      // Paces the window cannot keep: the game would stand still for good.
      {{"--speed", "1e16"}, "--speed"},
      {{"--speed", "1e300"}, "--speed"},
      {{"--speed", "1000001"}, "--speed"},
      {{"--speed", "0.5"}, "--speed"},
      {{"--step", "1e16"}, "--step"},
      {{"--step", "100000.01"}, "--step"},
      {{"--scale", "0"}, "--scale"},
      {{"--scale", "2.5"}, "--scale"},
      {{"--scale", "99999999999999999999"}, "--scale"},
      {{"--volume", "101"}, "--volume"},
      {{"--volume", "-1"}, "--volume"},
      {{"--volume"}, "--volume"},
      {{"--bad\nline"}, "--bad?line"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(c.arguments, error).has_value()) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    // An argument may itself hold a line break, so the message shows "--bad\nline" as
    // "--bad?line".
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(ParseOptions, AnEmptyFileNameAsksForAFileName) {
  for (const char* option : {"--keys", "--dump-state", "--screenshot", "--sound-log", "--record"}) {
    // An empty value can come after the equals sign or as an argument of its own; both must give
    // the same message, word for word.
    for (const Arguments& arguments : {Arguments{std::string(option) + "="}, Arguments{option, ""}}) {
      std::string error;
      EXPECT_FALSE(ParseOptions(arguments, error).has_value()) << option;
      EXPECT_EQ(error, "bad value \"\" for " + std::string(option) + ": a file name is needed");
    }
  }
}

}  // namespace
}  // namespace vordix

// The high-score file from outside: any bytes as "highscor.dat", shown and
// offered a score. Either the program ends with one of its messages or the
// table works; a table that was read is written back so that it reads the
// same again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/scripted_keys.h"
#include "core/game.h"
#include "halloffame/hall_of_fame.h"
#include "halloffame/high_score_table.h"
#include "platform/headless_backend.h"
#include "scratch_folder.h"

namespace {

using namespace vordix;

const std::filesystem::path& Directory() { return vordix::fuzz::ScratchFolder(); }

void WriteInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream out(Directory() / "highscor.dat", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct Run {
  Run() : platform(std::make_unique<ScriptedKeys>(std::make_unique<HeadlessBackend>())), game(platform) {
    platform.directory = Directory();
    platform.SetGraphicsMode();
    auto& keys = static_cast<ScriptedKeys&>(platform.backend());
    keys.QueueText("Zed, \"Q\"");  // refused first
    keys.QueueKey("\r");
    keys.QueueText("\" Zed, Q \"");
    keys.QueueKey("\r");
    keys.QueueKey("\r");
  }
  Platform platform;
  Game game;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* command : {"Goster", "Ekle"}) {
    WriteInput(data, size);
    Run run;
    run.game.Points = size > 0 ? static_cast<float>(data[0]) * 10 : 0;
    try {
      HallOfFame(run.game, command);
    } catch (const ProgramEnd& end) {
      Check(end.status == 1 && (end.message == "File not found" || end.message == "Input past end of file"));
    }
  }

  WriteInput(data, size);
  Run run;
  HighScoreTable first;
  try {
    first = ReadHighScores(run.platform);
  } catch (const ProgramEnd&) { return 0; }
  WriteHighScores(run.platform, first);
  const HighScoreTable again = ReadHighScores(run.platform);
  Check(again.names == first.names);
  for (int r = 0; r < kRanks; ++r) Check(NumberText(again.scores[r]) == NumberText(first.scores[r]));
  return 0;
}

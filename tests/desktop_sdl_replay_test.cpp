// A session played in a window (keys, text and a controller sent as window
// events while the game runs) and recorded, then replayed headless from the
// recording: both end in the same state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/key_script.h"
#include "app/run.h"
#include "app/scripted_keys.h"
#include "app/state_dump.h"
#include "core/game.h"
#include "game/main_loop.h"
#include "platform/headless_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "support/test_game.h"

namespace vordix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The game's pictures and a hall of fame that every score enters.
void PrepareDirectory(const fs::path& dir) {
  // The picture files are copied only if the build has them. Both directories are filled the same
  // way, so the two sessions start from equal files either way.
  for (const char* name : {"vordix1.dat", "vordix2.dat"}) {
    const fs::path source = fs::path(VORDIX_BUILD_DATA_DIR) / name;
    if (fs::exists(source)) fs::copy_file(source, dir / name);
  }
  // Binary mode keeps each line end as the two bytes written here. The table is ten names followed
  // by ten scores of 0.
  std::ofstream table(dir / "highscor.dat", std::ios::binary);
  for (int i = 1; i <= 10; ++i) table << "Nobody" << i << "\r\n";
  for (int i = 1; i <= 10; ++i) table << " 0 \r\n";
}

// What the two sessions are compared by: the game's state as text and the final screen, one byte
// per pixel.
struct Outcome {
  std::string dump;
  std::array<std::uint8_t, 64000> screen{};
};

// Both sessions go through here, so they differ only in the platform and the directory. Directory
// and command tail are set before the Game is built.
Outcome PlaySession(Platform& platform, const fs::path& dir) {
  platform.directory = dir;
  platform.SetCommandTail("NOSOUND");
  Game game(platform);
  try {
    // The program may end by throwing ProgramEnd from deep inside the game. That's a normal end
    // here, and the state is still read from the live Game afterwards.
    RunProgram(game);
  } catch (const ProgramEnd&) {}
  return {StateDumpJson(game), platform.screen};
}

// SDL copies the event into its queue and allows pushes from other threads, so a local event is
// enough and Play can run beside the game.
void PushKey(SDL_Keycode key, Uint16 modifiers = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Text longer than the event's fixed buffer is cut off and still ends in a zero.
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  SDL_PushEvent(&event);
}

void PushButton(Uint8 button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.button = button;
  SDL_PushEvent(&event);
}

// A player who starts a game, steers, fires, pauses and types a name, then
// presses Esc until the program ends.
void Play(const std::atomic<bool>& done) {
  // Both time limits count from here: mixed input until 3 s, then Esc and Return until 20 s. Each
  // loop also stops as soon as the session is over.
  const auto start = std::chrono::steady_clock::now();
  PushKey(SDLK_RETURN);
  std::this_thread::sleep_for(20ms);
  int step = 0;
  while (!done && std::chrono::steady_clock::now() - start < 3s) {
    // One round is twelve steps of at least 2 ms, so the whole mix is sent many times within the 3
    // s.
    switch (step++ % 12) {
      case 0: PushKey(SDLK_RIGHT); break;
      case 1: PushText(" "); break;
      // Without the Num Lock modifier the keypad's 4 is the left arrow, not a digit.
      case 2: PushKey(SDLK_KP_4); break;
      case 3: PushButton(SDL_CONTROLLER_BUTTON_A, true); break;
      case 4: PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true); break;
      case 5: PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false); break;
      case 6: PushText("p"); break;
      case 7: PushButton(SDL_CONTROLLER_BUTTON_START, true); break;
      case 8: PushText("J#"); break;
      case 9: PushKey(SDLK_BACKSPACE); break;
      case 10: PushKey(SDLK_DOWN); break;
      case 11: PushKey(SDLK_RETURN); break;
    }
    std::this_thread::sleep_for(2ms);
  }
  while (!done && std::chrono::steady_clock::now() - start < 20s) {
    PushKey(SDLK_ESCAPE);
    std::this_thread::sleep_for(5ms);
    PushKey(SDLK_RETURN);
    std::this_thread::sleep_for(5ms);
  }
  if (!done) {  // something is stuck: close the window
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

TEST(WindowRecording, AHeadlessReplayEndsInTheRecordedState) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Separate directories, so the replay doesn't start from a hall of fame the first session has
  // already changed.
  testing::TempDir windowDir, replayDir;
  PrepareDirectory(windowDir.path());
  PrepareDirectory(replayDir.path());
  const fs::path recording = windowDir.path() / "session.txt";

  Options options;
  options.recordFile = recording.string();
  options.passesPerSecond = 100000;  // a fast game, so that the test is short
  options.stepNanoseconds = 1;
  options.scale = 1;
  std::string error;
  // The empty script means the keys come from the window's events, while recordFile has them
  // written down.
  std::unique_ptr<Backend> window = MakeRunBackend(options, KeyScript{}, MakeSdlBackend, nullptr, nullptr, error);
  ASSERT_TRUE(window) << error;
  Platform windowPlatform(std::move(window));
  std::atomic<bool> done{false};
  // std::thread copies its arguments and an atomic can't be copied, hence std::cref. The flag is
  // declared before the thread and outlives it, as the thread is joined below.
  std::thread player(Play, std::cref(done));
  const Outcome played = PlaySession(windowPlatform, windowDir.path());
  // Set once the game has ended, whatever Play is doing, so its loops stop and the join doesn't
  // wait out the 20 s.
  done = true;
  player.join();

  const std::optional<KeyScript> script = LoadKeyScript(recording, error);
  ASSERT_TRUE(script) << error;
  ASSERT_TRUE(script->seed) << "the recording holds the seed of the session";
  ASSERT_FALSE(script->entries.empty());
  Platform replayPlatform(std::make_unique<ScriptedKeys>(std::make_unique<HeadlessBackend>(), script->entries));
  // Has to be set before PlaySession builds the Game: the same keys with another seed could lead
  // to another game.
  replayPlatform.fixedSeed = script->seed;
  const Outcome replayed = PlaySession(replayPlatform, replayDir.path());

  EXPECT_EQ(played.dump, replayed.dump);
  EXPECT_TRUE(played.screen == replayed.screen) << "the screens differ";
  // The hall of fame is compared byte by byte, as it's a result on disk that the state dump and
  // the screen needn't show.
  std::ifstream a(windowDir.path() / "highscor.dat", std::ios::binary),
      b(replayDir.path() / "highscor.dat", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
}

}  // namespace
}  // namespace vordix

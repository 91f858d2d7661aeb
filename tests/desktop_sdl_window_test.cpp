// The window at work on SDL's off-screen display: a replayed script ends as
// it does headless, F12 saves numbered screenshots, closing the window ends
// the program with a complete recording, and without a display the program
// says to use --headless.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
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

// The members are public because TakeTwoScreenshots, a free function, calls Play on the fixture. A
// test fills in options first and then calls Window, which reads the script and recording paths
// from them.
class WindowTest : public ::testing::Test {
 public:
  WindowTest() {
    // SDL reads these variables when it starts its video and sound, so they have to be set before
    // Window makes a backend.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game runs on copies in the temporary folder, so what a run writes stays out of the
    // build's data. A file that was not built is left out without an error.
    for (const char* name : {"vordix1.dat", "vordix2.dat", "highscor.dat"}) {
      const fs::path source = fs::path(VORDIX_BUILD_DATA_DIR) / name;
      if (fs::exists(source)) fs::copy_file(source, dir.path() / name);
    }
    options.passesPerSecond = 100000;
    options.stepNanoseconds = 1;
    options.scale = 1;
  }

  // Runs the game to its end; the dump of its final state.
  std::string Play(std::unique_ptr<Backend> backend, std::optional<float> seed, int* status = nullptr) {
    Platform platform(std::move(backend));
    platform.directory = dir.path();
    platform.fixedSeed = seed;
    Game game(platform);
    try {
      RunProgram(game);
    } catch (const ProgramEnd& end) {
      // Only a run that ends by ProgramEnd sets the status. Callers start it at -1, so finding 0
      // also proves that the exception came.
      if (status != nullptr) *status = end.status;
    }
    return StateDumpJson(game);
  }

  // The window as a run opens it, with its key script and recording.
  std::unique_ptr<Backend> Window() {
    std::string error;
    KeyScript script;
    if (options.keysFile) {
      std::optional<KeyScript> loaded = LoadKeyScript(*options.keysFile, error);
      EXPECT_TRUE(loaded) << error;
      if (loaded) script = *loaded;
    }
    std::unique_ptr<Backend> backend = MakeRunBackend(options, script, MakeSdlBackend, nullptr, nullptr, error);
    EXPECT_TRUE(backend) << error;
    return backend;
  }

  testing::TempDir dir;
  Options options;
};

TEST_F(WindowTest, AScriptReplayedInTheWindowEndsAsItDoesHeadless) {
  const fs::path keys = dir.path() / "keys.txt";
  // The headless run takes its seed from the script's first line, while the windowed one is handed
  // the same 321 by the call to Play. With different seeds the two dumps could not be compared.
  std::ofstream(keys) << "seed 321\nEnter\nwait 100\nRight 3\nSpace\nwait 40\nP\nwait 30\nEnter\nLeft\nwait 20\n";
  options.keysFile = keys.string();
  int status = -1;
  const std::string windowed = Play(Window(), 321.0f, &status);
  EXPECT_EQ(status, 0) << "a used-up script ends the run as Esc would";
  std::string error;
  const std::optional<KeyScript> script = LoadKeyScript(keys, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(windowed,
            Play(std::make_unique<ScriptedKeys>(std::make_unique<HeadlessBackend>(), script->entries), script->seed));
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramAndLeavesACompleteRecording) {
  const fs::path recording = dir.path() / "session.txt";
  options.recordFile = recording.string();
  std::unique_ptr<Backend> backend = Window();
  ASSERT_TRUE(backend);
  std::atomic<bool> done{false};
  std::thread closer([&done] {
    std::this_thread::sleep_for(300ms);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
    std::this_thread::sleep_for(300ms);
    // The quit is pushed again every 100 ms until the run is over, so the end does not hang on a
    // single event being taken.
    while (!done) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      std::this_thread::sleep_for(100ms);
    }
  });
  int status = -1;
  // Play would destroy its Platform, and the backend with it, before returning. This one lives to
  // the end of the test, and it gets no fixed seed, so the seed checked below comes from the
  // recording.
  Platform platform(std::move(backend));
  platform.directory = dir.path();
  Game game(platform);
  try {
    RunProgram(game);
  } catch (const ProgramEnd& end) { status = end.status; }
  // The closer's loop ends only on this flag; joining before it is set would wait for good.
  done = true;
  closer.join();
  EXPECT_EQ(status, 0);
  // Read while the window is still open: nothing is held back.
  std::string error;
  const std::optional<KeyScript> script = LoadKeyScript(recording, error);
  ASSERT_TRUE(script) << error;
  ASSERT_TRUE(script->seed);
  long polls = 0;
  // One entry can stand for a run of polls, so the counts are added: entries of 1200, 1 and 800
  // make 2001 polls.
  for (const ScriptEntry& entry : script->entries) polls += entry.count;
  EXPECT_GT(polls, 1000) << "every poll of the session is in the recording";
  ASSERT_FALSE(script->entries.empty());
  EXPECT_TRUE(script->entries.back().wait) << "the polls after Enter up to the close";
}

// F12 twice during a replay; the names of the screenshots written.
std::vector<std::string> TakeTwoScreenshots(WindowTest& test, std::unique_ptr<Backend> window, const fs::path& folder) {
  std::thread photographer([] {
    for (int i = 0; i < 2; ++i) {
      std::this_thread::sleep_for(200ms);
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.keysym.sym = SDLK_F12;
      SDL_PushEvent(&event);
    }
  });
  test.Play(std::move(window), 1.0f);
  photographer.join();
  std::vector<std::string> names;
  // If the folder was never made, the error goes here and the loop sees no entries. The caller's
  // size check then fails instead of an exception ending the test.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  }
  // A directory lists its files in no set order. Sorting fixed-width time stamps by text puts them
  // in order of time.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::ifstream shot(folder / name, std::ios::binary);
    // A PNG file has these three letters in bytes 1 to 3. The zeros stay in place if the file is
    // too short, so the comparison fails then too.
    char signature[8] = {};
    shot.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << name;
  }
  return names;
}

TEST_F(WindowTest, F12SavesScreenshotsInThePicturesFolderNamedByTheTime) {
  const fs::path keys = dir.path() / "keys.txt";
  std::ofstream(keys) << "wait 20000\n";
  options.keysFile = keys.string();
  options.passesPerSecond = 20000;
  const fs::path pictures = dir.path() / "Pictures";
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  std::unique_ptr<Backend> window = Window();
  // The variable is gone again before the game runs, so the folder has to be settled while the
  // backend is being made.
  unsetenv("XDG_PICTURES_DIR");
  ASSERT_TRUE(window);
  const std::vector<std::string> names = TakeTwoScreenshots(*this, std::move(window), pictures / "vordix");
  ASSERT_EQ(names.size(), 2u);
  // The length adds up as 7 for the prefix, 8 for the date, 1, 6 for the time, 1, 3 for the
  // milliseconds and 4 for the extension: 30.
  for (const std::string& name : names) {
    // vordix-YYYYMMDD-HHMMSS-mmm.png
    EXPECT_EQ(name.size(), 30u) << name;
    EXPECT_EQ(name.substr(0, 7), "vordix-") << name;
  }
  EXPECT_LT(names[0], names[1]);
}

TEST_F(WindowTest, WithoutAPicturesFolderScreenshotsGoToTheGamesFolder) {
  const fs::path keys = dir.path() / "keys.txt";
  std::ofstream(keys) << "wait 20000\n";
  options.keysFile = keys.string();
  options.passesPerSecond = 20000;
  // The value is copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
  unsetenv("XDG_PICTURES_DIR");
  setenv("HOME", (dir.path() / "home").c_str(), 1);  // no user-dirs.dirs there
  setenv("XDG_CONFIG_HOME", (dir.path() / "home").c_str(), 1);
  std::unique_ptr<Backend> window = Window();
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(window);
  EXPECT_EQ(TakeTwoScreenshots(*this, std::move(window), dir.path()).size(), 2u);
}

TEST(NoDisplay, TheMessageNamesHeadless) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  for (const char* driver : {"x11", ""}) {
    SCOPED_TRACE(driver);
    // The empty entry stands for no variable at all, which leaves the choice of driver to SDL.
    if (*driver != '\0') {
      setenv("SDL_VIDEODRIVER", driver, 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
    std::string error;
    const std::unique_ptr<Backend> backend = MakeSdlBackend(WindowSettings{}, error);
    if (backend) GTEST_SKIP() << "this machine has a display without X11 or Wayland";
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

}  // namespace
}  // namespace vordix

// The window's parts that need no window: where the picture goes, the keys
// a key press gives, and the speaker's wave.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numeric>
#include <string>

#include "platform/backend.h"
#include "platform/key_buffer.h"
#include "platform/keys.h"
#include "platform/sdl/picture_layout.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/speaker_wave.h"

namespace vordix {
namespace {

TEST(PictureLayout, FitsTheLargestLetterboxedPicture) {
  struct Case {
    int width, height;
    bool integer;
    PictureRect expected;
  };
  const Case cases[] = {
      {960, 720, false, {0, 0, 960, 720}},        // exactly 4:3
      {1920, 1080, false, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 900, false, {0, 150, 800, 600}},      // tall: bars above and below
      {960, 720, true, {160, 160, 640, 400}},     // 3 x 4 needs 800 rows: blocks of 2 x 2
      {1920, 1080, true, {320, 40, 1280, 1000}},  // blocks of 4 x 5
      {1600, 1200, true, {0, 0, 1600, 1200}},     // blocks of 5 x 6: exactly 4:3
      {300, 150, true, {50, 0, 200, 150}},        // smaller than the screen: fitted
      {0, 100, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.integer ? " integer" : ""));
    const PictureRect got = FitPicture(c.width, c.height, c.integer);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

TEST(PictureLayout, IntegerBlocksComeNearestToTheMonitorsShape) {
  const int rows[] = {0, 1, 2, 4, 5, 6, 7, 8, 10};
  for (int a = 1; a <= 8; ++a) EXPECT_EQ(IntegerRows(a), rows[a]) << a;
}

TEST(PictureLayout, WindowSizes) {
  struct Case {
    int scale;
    bool integer;
    int desktopWidth, desktopHeight;
    int width, height;
  };
  const Case cases[] = {
      {2, false, 0, 0, 640, 480},
      {0, false, 1280, 1024, 960, 720},  // 9/10 of the desktop
      {0, false, 200, 100, 320, 240},    // never below one step
      {3, true, 0, 0, 960, 800},         // blocks of 3 x 4
      {0, true, 1920, 1200, 1280, 1000},
      {0, true, 1920, 1080, 960, 800},
      // --scale larger than the usable desktop: the largest step that fits.
      {16, false, 1920, 1050, 1280, 960},
      {16, true, 1920, 1050, 1280, 1000},
      {2, false, 1920, 1050, 640, 480},
      {5, false, 1600, 1200, 1600, 1200},  // fits exactly
      {16, false, 300, 200, 320, 240},
      {1000000, false, 1920, 1050, 1280, 960},
  };
  for (const Case& c : cases) {
    int width = 0, height = 0;
    WindowSizeForScale(c.scale, c.integer, c.desktopWidth, c.desktopHeight, width, height);
    EXPECT_EQ(width, c.width) << c.scale << (c.integer ? " integer" : "");
    EXPECT_EQ(height, c.height) << c.scale << (c.integer ? " integer" : "");
  }
}

TEST(KeyMapping, KeyPressesGiveThePcsKeys) {
  const std::string up(keys::kUp), down(keys::kDown), left(keys::kLeft), right(keys::kRight);
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    std::string expected;
  };
  const Case cases[] = {
      {SDLK_UP, 0, up},          {SDLK_DOWN, 0, down},
      {SDLK_LEFT, 0, left},      {SDLK_RIGHT, 0, right},
      {SDLK_KP_8, 0, up},        {SDLK_KP_2, 0, down},
      {SDLK_KP_4, 0, left},      {SDLK_KP_6, 0, right},
      {SDLK_KP_8, KMOD_NUM, ""},  // a digit, as text
      {SDLK_RETURN, 0, "\r"},    {SDLK_KP_ENTER, 0, "\r"},
      {SDLK_ESCAPE, 0, "\x1b"},  {SDLK_BACKSPACE, 0, "\b"},
      {SDLK_TAB, 0, "\t"},       {SDLK_a, 0, ""},  // letters come as text
      {SDLK_F1, 0, ""},          {SDLK_LSHIFT, KMOD_LSHIFT, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyForKeyPress(c.key, c.modifiers), c.expected) << SDL_GetKeyName(c.key);
}

TEST(KeyMapping, TypedTextGivesOneKeyPerCharacterThePcHas) {
  EXPECT_EQ(KeysForText("a"), "a");
  EXPECT_EQ(KeysForText("P 8,"), "P 8,");
  EXPECT_EQ(KeysForText("\xc3\xa9"), "\x82");    // é is code 130
  EXPECT_EQ(KeysForText("\xe2\x82\xac!"), "!");  // no euro sign on the PC
  EXPECT_EQ(KeysForText("\xff"
                        "b"),
            "b");  // not UTF-8
  EXPECT_EQ(KeysForText(""), "");
}

Note MakeNote(int frequency, int tone, int silence) {
  Note note;
  note.frequency = frequency;
  note.toneTicks = tone;
  note.silenceTicks = silence;
  return note;
}

TEST(SpeakerWave, ANoteHasItsLengthAndNoOffset) {
  SpeakerWave wave(48000, 100);
  const std::vector<float> samples = wave.Render(MakeNote(1047, 42, 6));  // "L24" of octave 4
  const double seconds = TicksToSeconds(48);
  EXPECT_NEAR(static_cast<double>(samples.size()), seconds * 48000, 1.0);
  const long tone = std::lround(TicksToSeconds(42) * 48000);
  // Starts and ends at rest, so the speaker never clicks on or off.
  EXPECT_EQ(samples.front(), 0.0f);
  EXPECT_NEAR(samples[static_cast<std::size_t>(tone) - 1], 0.0f, 1e-6);
  for (std::size_t i = static_cast<std::size_t>(tone); i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0f) << i;
  // Swings evenly around zero: the mean is a tiny part of the level.
  const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
  EXPECT_LT(std::fabs(mean), 0.01 * wave.amplitude());
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.9f * wave.amplitude());
  EXPECT_LT(peak, 1.2f * wave.amplitude());
}

TEST(SpeakerWave, VolumeRestsAndLongTunesKeepTime) {
  EXPECT_EQ(SpeakerWave(48000, 0).amplitude(), 0.0f);
  EXPECT_EQ(SpeakerWave(48000, 250).amplitude(), SpeakerWave(48000, 100).amplitude());
  EXPECT_LT(SpeakerWave(48000, 50).amplitude(), SpeakerWave(48000, 100).amplitude());
  SpeakerWave wave(48000, 50);
  for (float s : wave.Render(MakeNote(0, 42, 6))) ASSERT_EQ(s, 0.0f);  // a rest
  // A thousand short notes last as long as their ticks, to the sample.
  std::size_t total = 0;
  for (int i = 0; i < 1000; ++i) total += wave.Render(MakeNote(523, 7, 1)).size();
  EXPECT_NEAR(static_cast<double>(total), TicksToSeconds(8 * 1000 + 48) * 48000 - TicksToSeconds(48) * 48000, 1.0);
}

}  // namespace
}  // namespace vordix

namespace vordix {
namespace {

SDL_Event ButtonEvent(Uint8 button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.button = button;
  return event;
}

SDL_Event StickEvent(Uint8 axis, Sint16 value) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.axis = axis;
  event.caxis.value = value;
  return event;
}

std::vector<std::string> Drain(KeyBuffer& keys) {
  std::vector<std::string> out;
  while (!keys.Empty()) out.push_back(keys.Pop());
  return out;
}

TEST(Controller, ButtonsGiveTheGamesKeys) {
  SdlInput input(true);
  KeyBuffer keys;
  for (Uint8 button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_Y,
                       SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X}) {
    input.Handle(ButtonEvent(button, true), keys);
    input.Handle(ButtonEvent(button, false), keys);
  }
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{" ", "\r", "P"}));
}

TEST(Controller, HeldDirectionsRepeatLikeAHeldKey) {
  const std::string right(keys::kRight), up(keys::kUp);
  SdlInput input(true);
  KeyBuffer keys;
  const auto start = std::chrono::steady_clock::now();
  input.Handle(ButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{right});
  input.Repeat(start + std::chrono::milliseconds(100), keys);  // not yet
  EXPECT_TRUE(keys.Empty());
  input.Repeat(start + std::chrono::milliseconds(400), keys);
  input.Repeat(start + std::chrono::milliseconds(410), keys);  // too soon after the last
  input.Repeat(start + std::chrono::milliseconds(450), keys);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{right, right}));
  // The stick pushed the same way holds the direction on after the d-pad lets go.
  input.Handle(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, 30000), keys);
  input.Handle(ButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), keys);
  EXPECT_TRUE(keys.Empty());
  input.Repeat(start + std::chrono::milliseconds(500), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{right});
  // Within the release threshold the stick still holds; back near the middle it lets go.
  input.Handle(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, 14000), keys);
  input.Repeat(start + std::chrono::milliseconds(600), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{right});
  input.Handle(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, 2000), keys);
  input.Repeat(start + std::chrono::milliseconds(2000), keys);
  EXPECT_TRUE(keys.Empty());
  // Up on the stick is negative.
  input.Handle(StickEvent(SDL_CONTROLLER_AXIS_LEFTY, -20000), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{up});
}

TEST(Controller, AReplayTakesNoKeysFromThePlayer) {
  SdlInput input(false);
  KeyBuffer keys;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RIGHT;
  EXPECT_EQ(input.Handle(key, keys), WindowRequest::kNone);
  input.Handle(ButtonEvent(SDL_CONTROLLER_BUTTON_A, true), keys);
  EXPECT_TRUE(keys.Empty());
  key.key.keysym.sym = SDLK_ESCAPE;  // Esc stops the replay
  EXPECT_EQ(input.Handle(key, keys), WindowRequest::kClose);
}

TEST(WindowKeys, AltEnterF1AndF12AreTheWindowsOwn) {
  SdlInput input(true);
  KeyBuffer keys;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RETURN;
  key.key.keysym.mod = KMOD_LALT;
  EXPECT_EQ(input.Handle(key, keys), WindowRequest::kToggleFullscreen);
  key.key.keysym.sym = SDLK_F12;
  key.key.keysym.mod = 0;
  EXPECT_EQ(input.Handle(key, keys), WindowRequest::kScreenshot);
  key.key.repeat = 1;  // held: one screenshot only
  EXPECT_EQ(input.Handle(key, keys), WindowRequest::kNone);
  key.key.repeat = 0;
  key.key.keysym.mod = KMOD_LSHIFT;  // the picture as seen
  EXPECT_EQ(input.Handle(key, keys), WindowRequest::kScreenshotAsSeen);
  key.key.keysym.sym = SDLK_F1;
  key.key.keysym.mod = 0;
  EXPECT_EQ(input.Handle(key, keys), WindowRequest::kControls);
  EXPECT_TRUE(keys.Empty());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(input.Handle(quit, keys), WindowRequest::kClose);
}

}  // namespace
}  // namespace vordix

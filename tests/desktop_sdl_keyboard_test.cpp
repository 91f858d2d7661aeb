// The keyboard in the window: the game's keys held down repeat from their own
// presses, each on its own, whatever the desktop repeats; typed text keeps
// the desktop's repeat; keys can be put on other keys; a window that goes
// away lets go of every key and holds the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/window_notes.h"

namespace vordix {
namespace {

const std::string kUpKey{'\0', 'H'}, kLeftKey{'\0', 'K'}, kRightKey{'\0', 'M'};

SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false, Uint16 modifiers = 0) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

SDL_Event Text(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, text, sizeof event.text.text);
  return event;
}

SDL_Event Window(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

std::vector<std::string> Drain(KeyBuffer& keys) {
  std::vector<std::string> out;
  while (!keys.Empty()) out.push_back(keys.Pop());
  return out;
}

class Keyboard : public ::testing::Test {
 protected:
  Keyboard() {
    settings.repeatDelayMs = 200;
    settings.repeatPerSecond = 20;  // every 50 ms
  }
  // Feeds events as the desktop sends them, pressing a key giving its text.
  void Send(const SDL_Event& event) { input->Handle(event, keys); }
  void Start() {
    input = std::make_unique<SdlInput>(true, settings);
    start = std::chrono::steady_clock::now();
  }
  InputSettings settings;
  std::unique_ptr<SdlInput> input;
  KeyBuffer keys;
  std::chrono::steady_clock::time_point start;
};

TEST_F(Keyboard, AHeldDirectionAndATappedFireBothGetThrough) {
  Start();
  Send(Key(SDLK_RIGHT, true));
  EXPECT_EQ(Drain(keys), std::vector<std::string>{kRightKey});
  input->Repeat(start + std::chrono::milliseconds(150), keys);  // within the delay
  EXPECT_TRUE(keys.Empty());
  input->Repeat(start + std::chrono::milliseconds(260), keys);
  // Space tapped while Right is held: the desktop now repeats Space (the
  // last key pressed), which is passed over; Right keeps repeating.
  Send(Key(SDLK_SPACE, true));
  Send(Text(" "));
  Send(Key(SDLK_SPACE, true, true));
  Send(Text(" "));
  Send(Key(SDLK_SPACE, false));
  input->Repeat(start + std::chrono::milliseconds(320), keys);
  input->Repeat(start + std::chrono::milliseconds(330), keys);  // too soon after the last
  input->Repeat(start + std::chrono::milliseconds(380), keys);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kRightKey, " ", kRightKey, kRightKey}));
  Send(Key(SDLK_RIGHT, false));
  input->Repeat(start + std::chrono::milliseconds(1000), keys);
  EXPECT_TRUE(keys.Empty()) << "a key let go repeats no more";
}

TEST_F(Keyboard, EveryHeldKeyRepeatsOnItsOwn) {
  Start();
  Send(Key(SDLK_LEFT, true));
  Send(Key(SDLK_UP, true));
  Send(Key(SDLK_SPACE, true));
  Send(Text(" "));
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kLeftKey, kUpKey, " "}));
  input->Repeat(start + std::chrono::milliseconds(250), keys);
  std::vector<std::string> repeated = Drain(keys);
  std::sort(repeated.begin(), repeated.end());
  std::vector<std::string> expected{kLeftKey, kUpKey, " "};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(repeated, expected);
  // The desktop's repeats of a game key give nothing of their own.
  Send(Key(SDLK_UP, true, true));
  EXPECT_TRUE(keys.Empty());
}

TEST_F(Keyboard, TheKeypadGivesDirectionsOrWithNumLockDigits) {
  Start();
  Send(Key(SDLK_KP_6, true));
  Send(Key(SDLK_KP_6, false));
  Send(Key(SDLK_KP_8, true, false, KMOD_NUM));
  Send(Text("8"));
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kRightKey, "8"}));
  input->Repeat(start + std::chrono::milliseconds(250), keys);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{"8"});
}

TEST_F(Keyboard, TypedTextKeepsTheDesktopsRepeatAndIgnoresBindings) {
  settings.bindings[static_cast<int>(GameKey::kUp)] = {"W"};
  Start();
  input->SetTyping(true);
  Send(Key(SDLK_w, true));
  Send(Text("w"));
  Send(Key(SDLK_w, true, true));
  Send(Text("w"));
  Send(Key(SDLK_SPACE, true));
  Send(Text(" "));
  Send(Key(SDLK_SPACE, true, true));
  Send(Text(" "));
  input->Repeat(start + std::chrono::milliseconds(1000), keys);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{"w", "w", " ", " "}));
  // Back in play, W moves and its letter is not typed.
  input->SetTyping(false);
  Send(Key(SDLK_w, true));
  Send(Text("w"));
  EXPECT_EQ(Drain(keys), std::vector<std::string>{kUpKey});
}

TEST_F(Keyboard, KeysCanBePutOnOtherKeys) {
  settings.bindings = {{{"W"}, {"S"}, {"A"}, {"D"}, {"Left Ctrl", "Right Ctrl"}, {"Return"}}};
  Start();
  for (SDL_Keycode key : {SDLK_a, SDLK_d, SDLK_LCTRL, SDLK_RCTRL, SDLK_RETURN}) {
    Send(Key(key, true));
    if (key == SDLK_a) Send(Text("a"));
    if (key == SDLK_d) Send(Text("d"));
    Send(Key(key, false));
  }
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kLeftKey, kRightKey, " ", " ", "p"}));
  // Keys no longer bound give what they gave before: the arrows, Space as text.
  Send(Key(SDLK_UP, true));
  Send(Key(SDLK_SPACE, true));
  Send(Text(" "));
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kUpKey, " "}));
}

TEST_F(Keyboard, AWindowAwayLetsGoOfEveryKey) {
  for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(away);
    Start();
    EXPECT_FALSE(input->Away());
    Send(Key(SDLK_RIGHT, true));
    Send(Window(away));
    EXPECT_TRUE(input->Away());
    Drain(keys);
    input->Repeat(start + std::chrono::milliseconds(1000), keys);
    EXPECT_TRUE(keys.Empty()) << "the key let go while away repeats no more";
    Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(input->Away());
  }
  // Restored but still without the focus: held on.
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(Window(SDL_WINDOWEVENT_MINIMIZED));
  Send(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(input->Away());
}

TEST(WindowNotes, TheHeldScreenIsDimmedWithItsWordsInTheMiddle) {
  WindowOverlay overlay{};
  DrawHeldOverlay(overlay);
  int ink = 0, dim = 0;
  int left = 320, right = 0, top = 200, bottom = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::uint32_t pixel = overlay[static_cast<std::size_t>(y * 320 + x)];
      if (pixel == 0xFFFFFFFFu) {
        ++ink;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      } else {
        EXPECT_GE(pixel >> 24, 0x80u) << x << "," << y << ": dimmed";
        ++dim;
      }
    }
  }
  EXPECT_GT(ink, 100);
  EXPECT_NEAR((left + right) / 2.0, 160, 4) << "centred across";
  EXPECT_NEAR((top + bottom) / 2.0, 100, 4) << "centred down";
  EXPECT_LE(right - left + 1, 17 * 8) << "\"Click to continue\" is 17 characters";
}

// Notes stand on the two text rows under the lives' read-out: they never
// cover a status line (rows 1 and 2 at the top, 22 and 23 near the bottom).
TEST(WindowNotes, ANoteCoversNoStatusLine) {
  for (const std::string& text :
       {std::string("Volume 60"), std::string("Sound off (F11)"),
        std::string("Screenshot in /home/player/Pictures/vordix\nvordix-20261217-171502-123.png"),
        std::string(300, 'x')}) {
    WindowOverlay overlay{};
    DrawNoteOverlay(overlay, text);
    int covered = 0, ink = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const std::uint32_t pixel = overlay[static_cast<std::size_t>(y * 320 + x)];
        if (pixel == 0) continue;
        ++covered;
        ink += pixel == 0xFFFFFFFFu ? 1 : 0;
        ASSERT_GE(y, 23 * 8) << text << ": covers text row " << y / 8 + 1;
      }
    }
    EXPECT_GT(ink, 40) << text;
    EXPECT_LT(covered, 320 * 16) << text;
  }
}

}  // namespace
}  // namespace vordix

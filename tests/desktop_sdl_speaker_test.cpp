// The sound device is open only while there is sound to play: a silent game
// (muted, only rests, or long after its last note) holds no device and no
// sound thread, a note that can be heard opens it, and it closes once its
// sound has played out and a short while has passed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_speaker.h"

namespace vordix {
namespace {

// The process's threads that SDL started to feed a sound device.
int SoundThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("SDLAudio", 0) == 0) ++count;
  }
  return count;
}

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", driver(), 1);
    ASSERT_EQ(SDL_Init(0), 0);
  }
  void TearDown() override { SDL_Quit(); }
  virtual const char* driver() const { return "dummy"; }
};

// About 100 ms of 440 Hz, then 50 ms of silence (ticks of 2048 / 1193180 s).
Note Tone(int frequency = 440) { return Note{"", frequency, 58, 29}; }

TEST_F(SpeakerTest, OpensForAHeardNoteAndClosesWhenItHasPlayed) {
  SdlSpeaker speaker(50);
  std::string warning;
  EXPECT_FALSE(speaker.HasDevice());
  EXPECT_EQ(SoundThreads(), 0) << "nothing to play, no thread";

  speaker.Sound(Tone(0), warning);
  EXPECT_FALSE(speaker.HasDevice()) << "a rest opens nothing";

  const auto start = SdlSpeaker::Clock::now();
  speaker.Sound(Tone(), warning);
  EXPECT_TRUE(warning.empty()) << warning;
  ASSERT_TRUE(speaker.HasDevice());
  // The thread names itself once it runs.
  for (int i = 0; i < 200 && SoundThreads() == 0; ++i) SDL_Delay(10);
  EXPECT_EQ(SoundThreads(), 1);

  // Open while the note plays and for the linger after it.
  speaker.CloseWhenQuiet(start);
  speaker.CloseWhenQuiet(start + SdlSpeaker::kLinger);
  EXPECT_TRUE(speaker.HasDevice());
  speaker.Sound(Tone(0), warning);  // a rest while open keeps the notes apart
  EXPECT_TRUE(speaker.HasDevice());

  speaker.CloseWhenQuiet(SdlSpeaker::Clock::now() + std::chrono::milliseconds(400) + SdlSpeaker::kLinger);
  EXPECT_FALSE(speaker.HasDevice());
  EXPECT_EQ(SoundThreads(), 0) << "the sound thread ends with the device";

  speaker.Sound(Tone(), warning);
  EXPECT_TRUE(speaker.HasDevice()) << "the next note opens it again";
}

TEST_F(SpeakerTest, MutedNotesOpenNothingAndMutingLetsTheDeviceClose) {
  SdlSpeaker speaker(0);
  std::string warning;
  speaker.Sound(Tone(), warning);
  EXPECT_FALSE(speaker.HasDevice());
  EXPECT_EQ(SoundThreads(), 0);

  speaker.SetVolume(30);
  speaker.Sound(Tone(), warning);
  ASSERT_TRUE(speaker.HasDevice());
  speaker.SetVolume(0);
  speaker.Sound(Tone(), warning);
  speaker.CloseWhenQuiet(SdlSpeaker::Clock::now() + std::chrono::milliseconds(400) + SdlSpeaker::kLinger);
  EXPECT_FALSE(speaker.HasDevice());
}

class NoDeviceTest : public SpeakerTest {
  const char* driver() const override { return "no-such-driver"; }
};

TEST_F(NoDeviceTest, WarnsOnceAndPlaysSilently) {
  SdlSpeaker speaker(50);
  std::string warning;
  speaker.Sound(Tone(), warning);
  EXPECT_NE(warning.find("no sound device"), std::string::npos) << warning;
  EXPECT_FALSE(speaker.HasDevice());
  warning.clear();
  speaker.Sound(Tone(), warning);
  EXPECT_TRUE(warning.empty()) << "asked once: " << warning;
  EXPECT_EQ(SoundThreads(), 0);
}

}  // namespace
}  // namespace vordix

// The game in a browser tab: the screen on a canvas, keys from the keyboard,
// game pads and touch buttons (or, while a key script plays, only those the
// script puts in the key buffer), the speaker as a square wave through the
// page's audio. The game's passes and waits are turned into real time by
// RealTimeBackend; this adapter gives it the page: every wait is a plain
// sleep that hands the tab back to the browser (the game's blocking loop is
// suspended and resumed), nothing spins.
#pragma once

#include <string>
#include <vector>

#include "platform/overlay.h"
#include "platform/real_time_backend.h"
#include "platform/rgba_picture.h"
#include "platform/window_settings.h"

namespace vordix {

class WebBackend : public RealTimeBackend {
 public:
  explicit WebBackend(const WindowSettings& settings);
  // Shows the last screen.
  ~WebBackend() override;

 private:
  // The high-score table is kept in the browser's storage, shared by the
  // site's tabs: its lock is the browser's, and the file is read afresh
  // from the storage under it.
  FileLock KeepFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) override;
  // PaceHooks. The game's clock: real time, run faster while the page asks
  // for it (a watched run at 2x or 4x).
  Time Now() override;
  // The page's input waits in its queue until Pump takes it: the
  // keys and touch buttons the page reported, and the pads as they are now.
  bool Pump() override;
  bool Present() override;
  // Sleeps until `time` or the player's input (a pad says nothing when its
  // buttons change: while one is there, the sleeps are short).
  Woken SleepUntil(Time time) override;
  // A hidden tab holds the game, and its clock: nothing is made up on
  // return.
  Duration HoldWhileAway() override;
  bool PadPluggedIn() override { return PadThere(); }
  // RealTimeBackend
  void Sound(const Note& note) override;
  void Typing(bool on) override;

  // Shows the page the game's screen and its passes.
  void Attach();
  void TakeInput(int event, Time now);
  void ReadPads(Time now);
  // The pad's letter picker over the game while a line is read and a pad
  // is there; its presses type into the line.
  void ShowPicker(bool on);
  bool PadThere() const;

  int volume_;
  double rate_ = 1;
  double pageRate_ = 1;  // the page's rate as the last look at its input found it
  Time realAtRateChange_;
  Time clockAtRateChange_;
  bool typing_ = false;
  bool attached_ = false;
  RgbaPicture picture_;
  std::vector<int> padButtons_;  // the buttons last seen down, by pad slot; -1 for none
  int pickerDrawn_ = -1;         // the picker's moves when it was last drawn
  Overlay overlay_{};
};

}  // namespace vordix

// The game in a browser tab: the screen on a canvas, keys from the keyboard,
// game pads and touch buttons (or, while a key script plays, only those
// the script puts in the key buffer), the speaker as a
// square wave through the page's audio, and the game's passes and waits
// turned into real time. Every wait hands the tab back to the browser
// (the game's blocking loop is suspended and resumed); nothing spins.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/letter_picker.h"
#include "platform/overlay.h"
#include "platform/window_settings.h"

namespace vordix {

class WebBackend : public Backend {
 public:
  explicit WebBackend(const WindowSettings& settings);

  std::string PollKey(Platform& platform) override;
  std::string WaitKey(Platform& platform) override;
  void BusyWait(Platform& platform, long steps) override;
  void PlayNote(Platform& platform, const Note& note) override;
  float SecondsSinceMidnight(Platform& platform) override;
  // The high-score table is kept in the browser's storage, shared by the
  // site's tabs: its lock is the browser's, and the file is read afresh
  // from the storage under it.
  FileLock LockFile(const std::filesystem::path& file, const FileLock::WaitReport& waiting) override;

 private:
  // The game's own clock in milliseconds: real time less the time the tab
  // spent hidden.
  double Now() const;
  // Shows the page the game's screen and takes the keys waiting for it.
  void Attach(Platform& platform);
  void Pump(Platform& platform);
  // Sleeps until `deadline` (game clock), pumping and presenting meanwhile.
  void WaitUntil(Platform& platform, double deadline);
  void ResumePasses();
  // The pad's letter picker over the game while a line is read and a pad
  // is there; its presses type into the line.
  void Pick(Platform& platform);
  void ShowPicker(bool on);

  bool keyboard_;
  double passPeriod_;
  double keyPollPeriod_;
  double stepMilliseconds_;
  double hiddenMs_ = 0;  // time spent hidden, left out of the game's clock
  // The clock's rate (vordix_web_rate) and where it last changed.
  mutable double rate_ = 1;
  mutable double clockAtRateChange_ = 0;
  mutable double realAtRateChange_ = 0;
  double nextPass_ = 0;
  double nextFrame_ = 0;
  double lastClockRead_ = 0;
  double lastPump_ = 0;
  double lastPassWake_ = 0;
  double polls_ = 0;  // read by the page's test hook
  bool attached_ = false;
  LetterPicker picker_;
  bool picking_ = false;
  int pickerDrawn_ = -1;  // the picker's moves when it was last drawn
  Overlay overlay_{};
};

}  // namespace vordix

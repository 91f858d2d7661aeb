// Banners centred on row 10, and the pause that blinks "Paused" until Enter.
#include "core/numbers.h"
#include "core/screens.h"
#include "platform/keys.h"

namespace vordix {
namespace {

constexpr float kBannerRow = 10;
constexpr long kBannerWait = 500000;
constexpr float kPollsBetweenBlinks = 500;

}  // namespace

void ShowBanner(Game& game, std::string_view text) {
  Platform& p = game.platform;
  p.SetTextColour(255);
  const float length = static_cast<float>(text.size());
  const float column = 20 - WholePart(length / 2);
  p.MoveCursor(kBannerRow, column);
  p.PrintText(text);
  p.BusyWait(kBannerWait);  // keys typed now stay in the buffer
  // Written again in colour 0, the cells become background.
  p.SetTextColour(0);
  p.MoveCursor(kBannerRow, column);
  p.PrintText(text);
}

void PauseGame(Game& game) {
  ShowBanner(game, "Paused");
  for (;;) {
    // Polls of the keyboard alone, not passes of the main loop.
    game.PauseKey = game.platform.PollKey(PollKind::kKeyPoll);
    game.BlinkPolls = game.BlinkPolls + 1;
    if (game.BlinkPolls == kPollsBetweenBlinks) {
      ShowBanner(game, "Paused");
      game.BlinkPolls = 0;
    }
    if (game.PauseKey == keys::kEnter) return;
  }
}

}  // namespace vordix

// The program from start to end: start-up (the NOSOUND tail, the graphics
// mode, the seed), then game after game: the title picture and its wait for
// Enter, the sprite sheet cut into image blocks, a fresh game state, the
// legend, and passes of the main loop until GameOver. A pass reads one key,
// moves and draws the ship and the enemies, and on its own counters runs
// the combat (every 4th pass), the starfield (20th), the level check (25th),
// the bonus item (30th) and the fuel (500th). Nothing here knows about time:
// the platform paces the passes.
#include "game/main_loop.h"

#include "combat/combat.h"
#include "core/numbers.h"
#include "core/screens.h"
#include "halloffame/hall_of_fame.h"
#include "picture/load_picture.h"
#include "platform/keys.h"
#include "waves/waves.h"

namespace vordix {
namespace {

// A key of one character.
bool IsKey(const std::string& key, char c) { return key.size() == 1 && key[0] == c; }

struct Rectangle {
  float x1, y1, x2, y2;
};

// Where the sixteen images sit in the sprite sheet, in capture order.
constexpr Rectangle kShipRectangles[8] = {{},
                                          {0, 0, 14, 20},
                                          {0, 22, 14, 42},
                                          {16, 22, 30, 42},
                                          {32, 22, 46, 42},
                                          {48, 22, 62, 42},
                                          {64, 22, 78, 42},
                                          {47, 0, 63, 20}};
constexpr Rectangle kShotRectangles[5] = {{}, {22, 0, 26, 4}, {28, 0, 32, 4}, {34, 0, 38, 4}, {40, 0, 44, 4}};
constexpr Rectangle kBonusRectangles[6] = {
    {}, {22, 6, 31, 15}, {33, 6, 42, 15}, {1, 44, 10, 53}, {12, 44, 21, 53}, {23, 44, 32, 53}};

void Capture(Game& game, const Rectangle& r, ImageBlock& block) {
  game.platform.CaptureImage(r.x1, r.y1, r.x2, r.y2, block);
}

}  // namespace

void RunProgram(Game& game) {
  StartUp(game);
  for (;;) PlayOneGame(game);
}

void StartUp(Game& game) {
  Platform& p = game.platform;
  if (p.CommandTail() == "NOSOUND") game.SoundOff = 1;
  p.SetGraphicsMode();
  p.SeedRandom(p.fixedSeed ? *p.fixedSeed : p.SecondsSinceMidnight());
}

void PlayOneGame(Game& game) {
  Platform& p = game.platform;
  LoadPicture(p, "vordix1.dat", 0);
  TitleWait(game);
  LoadPicture(p, "vordix2.dat", 0);
  CaptureImages(game);
  p.ClearScreen();
  ResetGame(game);
  ShowLegend(game);
  do { RunPass(game); } while (game.GameOver != 1);
}

void TitleWait(Game& game) {
  for (;;) {
    game.PressedKey = game.platform.PollKey();
    if (game.PressedKey == keys::kEnter) return;
    if (game.PressedKey == keys::kEsc) EndProgram(0);
  }
}

void CaptureImages(Game& game) {
  for (int i = 1; i <= 7; ++i) Capture(game, kShipRectangles[i], game.ShipImage[i]);
  for (int i = 1; i <= 4; ++i) Capture(game, kShotRectangles[i], game.ShotImage[i]);
  for (int i = 1; i <= 5; ++i) Capture(game, kBonusRectangles[i], game.BonusImage[i]);
}

void ResetGame(Game& game) {
  game.ShipX[kPlayer] = 100;
  game.ShipY[kPlayer] = 100;
  game.Level = 1;
  game.LevelKills = 0;
  game.Points = 0;
  game.Fuel = 100;
  game.Shield = 0;
  game.GameOver = 0;
  constexpr float kRanges[8] = {0, 0, 5, 6, 8, 10, 12, 15};
  for (int i = kFirstEnemy; i <= kLastEnemy; ++i) game.FireRange[i] = kRanges[i];
  for (int i = 1; i <= 7; ++i) {
    game.ShipLife[i] = 100;
    game.ShipAttack[i] = 4;
    game.FireRange[i] = game.FireRange[i] * 2;
  }
}

void DrawPlayer(Game& game) {
  game.platform.PasteImage(game.ShipX[kPlayer] + 3, game.ShipY[kPlayer], game.ShipImage[kPlayer]);
}

void DrawEnemies(Game& game) {
  for (int i = kFirstEnemy; i <= kLastEnemy; ++i) {
    if (game.ShipX[i] > 0) {
      game.platform.PasteImage(WholePart(game.ShipX[i]) + 3, WholePart(game.ShipY[i]), game.ShipImage[i]);
    }
  }
}

void MovePlayer(Game& game) {
  float& x = game.ShipX[kPlayer];
  float& y = game.ShipY[kPlayer];
  const std::string& key = game.PressedKey;

  game.DriftPasses = game.DriftPasses + 1;
  if (game.DriftPasses == 50 && key.empty() && game.Drift == 1 && x < 280) x = x + 3;
  if (game.DriftPasses == 50 && key.empty() && game.Drift == -1 && x > 10) x = x - 3;
  if (game.DriftPasses >= 50) game.DriftPasses = 0;
  if (game.Drift > 1) game.Drift = 1;
  if (game.Drift < -1) game.Drift = -1;

  auto right = [&] {
    if (x < 280) {
      x = x + 3;
      game.Drift = game.Drift + 1;
    }
  };
  auto left = [&] {
    if (x > 10) {
      x = x - 3;
      game.Drift = game.Drift - 1;
    }
  };
  auto down = [&] {
    if (y < 150) {
      y = y + 1;
      DrawPlayer(game);
      y = y + 1;
    }
  };
  auto up = [&] {
    if (y > 50) {
      y = y - 1;
      DrawPlayer(game);
      y = y - 1;
    }
  };
  if (key == keys::kRight) right();
  if (key == keys::kLeft) left();
  if (key == keys::kDown) down();
  if (key == keys::kUp) up();
  if (IsKey(key, '6')) right();
  if (IsKey(key, '4')) left();
  if (IsKey(key, '2')) down();
  if (IsKey(key, '8')) up();
}

void RunPass(Game& game) {
  Platform& p = game.platform;
  game.PressedKey = p.PollKey();
  MovePlayer(game);
  const std::string& key = game.PressedKey;
  if (IsKey(key, 'P') || IsKey(key, 'p') || IsKey(key, 'D') || IsKey(key, 'd')) PauseGame(game);
  if (IsKey(key, ' ')) Combat(game, "1");
  DrawPlayer(game);
  DrawEnemies(game);

  game.CombatPasses = game.CombatPasses + 1;
  if (game.CombatPasses == 4) {
    Combat(game, "Genel");
    game.CombatPasses = 0;
  }
  game.StarPasses = game.StarPasses + 1;
  if (game.StarPasses == 20) {
    Starfield(game);
    game.StarPasses = 0;
  }
  game.LevelPasses = game.LevelPasses + 1;
  if (game.LevelPasses == 25) {
    CheckLevel(game);
    game.LevelPasses = 0;
  }
  game.BonusPasses = game.BonusPasses + 1;
  if (game.BonusPasses == 30) {
    BonusItem(game);
    game.BonusPasses = 0;
  }
  DrawStatus(game);
  if (game.PressedKey == keys::kEsc) EndProgram(0);

  game.FuelPasses = game.FuelPasses + 1;
  if (game.FuelPasses == 500) {
    game.Fuel = game.Fuel - 1;
    game.FuelPasses = 0;
  }
  if (game.Fuel <= 0) EndGame(game, "Game Over!");

  if (game.ShipLife[kPlayer] < game.ShieldLife && game.ShieldOn == 1) {
    game.Shield = game.Shield - 1;
    game.ShipLife[kPlayer] = game.ShieldLife;
  }
  if (game.Shield <= 0) game.ShieldOn = 0;
}

}  // namespace vordix

// The whole state of the game, one struct with the names the rules use.
// Every number is a single; arrays are indexed as the rules index them
// (index 0 of the per-kind and star arrays is never used, slot 0 neither).
#pragma once

#include <array>
#include <string>

#include "platform/image_block.h"
#include "platform/platform.h"

namespace vordix {

constexpr int kPlayer = 1;      // ship kind 1
constexpr int kFirstEnemy = 2;  // enemy kinds 2 to 7
constexpr int kLastEnemy = 7;

struct Game {
  explicit Game(Platform& p) : platform(p) {}

  Platform& platform;

  // Ships, per kind 0..7: 1 is the player, 2..7 the enemy kinds.
  std::array<float, 8> ShipX{};  // 0: the kind is not on the screen
  std::array<float, 8> ShipY{};
  std::array<float, 8> ShipLife{};
  std::array<float, 8> ShipAttack{};
  std::array<float, 8> FireRange{};
  std::array<float, 8> ShipSpeed{};   // the level routine's own
  std::array<float, 8> ShipRising{};  // the level routine's own

  // Shot slots 0..15: 1..5 the player's, 6..15 the enemies'.
  std::array<float, 16> ShotX{};
  std::array<float, 16> ShotY{};
  std::array<float, 16> ShotOn{};

  float Level = 0;
  float LevelKills = 0;
  float Points = 0;
  float Fuel = 0;
  float GameOver = 0;
  float Shield = 0;
  float ShieldLife = 0;
  float ShieldOn = 0;
  float SoundOff = 0;

  // The main loop's own.
  std::string PressedKey;
  float Drift = 0;
  float CombatPasses = 0;
  float StarPasses = 0;
  float LevelPasses = 0;
  float BonusPasses = 0;
  float DriftPasses = 0;
  float FuelPasses = 0;

  // The pause's own.
  float BlinkPolls = 0;
  std::string PauseKey;

  // The star table, stars 1..100.
  std::array<float, 101> StarOn{};
  std::array<float, 101> StarX{};
  std::array<float, 101> StarY{};
  std::array<float, 101> StarSpeed{};
  std::array<float, 101> StarColour{};

  // The bonus item.
  float BonusKind = 0;
  float BonusX = 0;
  float BonusY = 0;

  // Image blocks cut from the sprite sheet at the start of every game.
  std::array<ImageBlock, 8> ShipImage{};   // 1..7
  std::array<ImageBlock, 5> ShotImage{};   // 1..4
  std::array<ImageBlock, 6> BonusImage{};  // 1..5
};

}  // namespace vordix

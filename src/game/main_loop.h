// Start-up, the game cycle and the main loop.
#pragma once

#include "core/game.h"

namespace vordix {

// Start-up, then the game cycle until the program ends (a ProgramEnd is
// thrown: Esc, a fatal error, or the end of a key script).
void RunProgram(Game& game);

// Start-up: the NOSOUND tail, the graphics mode and the random seed.
void StartUp(Game& game);
// One game: title, sprite sheet, images, reset, legend and the main loop.
void PlayOneGame(Game& game);
// The title wait: polls until Enter (returns) or Esc (ends the program).
void TitleWait(Game& game);
// Cuts the sixteen image blocks from the sprite sheet on the screen.
void CaptureImages(Game& game);
void ResetGame(Game& game);
// One pass of the main loop.
void RunPass(Game& game);
void MovePlayer(Game& game);
void DrawPlayer(Game& game);
void DrawEnemies(Game& game);

}  // namespace vordix

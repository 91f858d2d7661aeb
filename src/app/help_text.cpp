#include "app/help_text.h"

#include <string>

#include "app/option_table.h"

namespace vordix {

const char* HelpText() {
  static const std::string text = R"(Usage: vordix [OPTIONS] [NOSOUND]

A space shooter on a 320x200 screen: steer your ship, shoot the enemy waves,
catch the bonus items, and get through ten levels before your fuel runs out.

Options (an option's value may also be given as --option=VALUE; "--" ends the
options, and every other word forms the command tail):
  NOSOUND                 silence the sound effects (any case)
)" + OptionsHelp() + R"(
Keys:
  arrows or 8 2 4 6       move (left and right keep the ship gliding)
  space                   fire
  P or D                  pause; Enter resumes
  Enter                   start a game on the title screen
  Esc                     quit
  Alt+Enter               window: switch between window and full screen
  F9, F10, F11            window: volume down, volume up, sound off or on
  F12                     window: save a screenshot in $XDG_PICTURES_DIR/vordix
  game controller         d-pad or left stick move, south button fires,
                          Start is Enter, north button pauses

Key scripts (--keys): one entry a line; blank lines and lines starting with
'#' are ignored.
  seed S                  the random seed (at most once, before the first key)
  wait N                  N polls that read no key
  type TEXT               one key per character of TEXT
  Enter Esc Space Backspace Tab Up Down Left Right, or one printable character,
  each optionally followed by a blank and a repeat count ("Right 5")

Files, in the game's directory:
  vordix1.dat             the title picture
  vordix2.dat             the sprite sheet
  highscor.dat            the hall of fame (must exist; rewritten after a game)
The game's directory is the current one when it holds vordix1.dat; otherwise
$XDG_DATA_HOME/vordix (~/.local/share/vordix), which the first run fills from
the installed game's files (an existing highscor.dat is never overwritten).
A --headless run always uses the current directory. Names are found in any
letter case (HIGHSCOR.DAT from a DOS copy).

Exit status: 0 when the game ends with Esc (or its key script is used up),
1 on a runtime error such as "File not found", 2 on a bad command line or key
script.
)";
  return text.c_str();
}

}  // namespace vordix

# at_exit COMMAND: runs COMMAND (a shell line) when the script ends, however
# it ends; commands run last-registered first, so a display is stopped before
# the folder it writes in is removed. Sourced by harness.sh and desktop.sh.
if ! declare -F at_exit >/dev/null; then
  AT_EXIT_COMMANDS=()
  at_exit() { AT_EXIT_COMMANDS=("$1" "${AT_EXIT_COMMANDS[@]}"); }
  run_at_exit() {
    local command
    for command in "${AT_EXIT_COMMANDS[@]}"; do eval "$command"; done
  }
  trap run_at_exit EXIT
fi

// Running part of a test as a player without special rights, so that a folder
// or file made read-only really is, even when the tests run as root.
#pragma once

#include <functional>

namespace vordix::testing {

// Runs `action` in a child process that has given up the rights to write,
// read or search past permission bits and to change files it does not own
// (what lets root ignore them). Returns the action's result as the child's
// exit status, or -1 when the child did not exit normally.
int RunRestricted(const std::function<int()>& action);

}  // namespace vordix::testing

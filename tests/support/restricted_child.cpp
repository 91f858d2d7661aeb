/*
 * Forks a child, takes away its power to bypass file permissions, runs the action there and passes
 * the result back as an exit status. The parent keeps its own rights.
 */
#include "support/restricted_child.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vordix::testing {
namespace {

bool DropFileRights() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    data[cap / 32].effective &= ~(1u << (cap % 32));
    // Clearing the permitted set too keeps the child from raising the right again.
    data[cap / 32].permitted &= ~(1u << (cap % 32));
    data[cap / 32].inheritable &= ~(1u << (cap % 32));
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

int RunRestricted(const std::function<int()>& action) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // 125 means the rights could not be dropped and 123 that the action threw, so actions should
    // return other values. Only the low 8 bits survive: 256 arrives as 0.
    if (!DropFileRights()) ::_exit(125);
    int result = 124;
    try {
      result = action();
    } catch (...) { result = 123; }
    ::_exit(result);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace vordix::testing

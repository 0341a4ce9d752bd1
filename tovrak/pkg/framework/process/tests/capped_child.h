// Test helper: a check run where large buffers cannot be had. The check runs
// in a forked child whose address space is capped a little above its
// current size, so the parent's memory is untouched and the child's state
// is a copy of the parent's at the fork.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace tovrak::process {

// The process's virtual size in bytes, or -1.
inline long VirtualSize() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmSize:", 7) == 0) kb = std::atol(line + 7);
  }
  std::fclose(f);
  return kb * 1024;
}

// Runs check in a child whose address space is capped at its current size
// plus 1 GiB and expects it to answer 0; any other answer (or 10, when the
// cap cannot be set) is the child's exit code.
inline void ExpectPassesInCappedChild(const std::function<int()>& check) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    long vm = VirtualSize();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(vm) + (rlim_t(1) << 30);
    if (vm < 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
    _exit(check());
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace tovrak::process

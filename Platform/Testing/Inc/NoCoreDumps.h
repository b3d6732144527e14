// For a death test's child that ends by a signal on purpose: no core file of it.
#pragma once

#include <sys/resource.h>

inline void NoCoreDumps() {
  struct rlimit Limit = {0, 0};
  setrlimit(RLIMIT_CORE, &Limit);
}

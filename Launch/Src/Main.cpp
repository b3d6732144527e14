// Entry point of the game program.
#include "Core.h"

#include <cstdio>

int main(int /*argc*/, char** /*argv*/) {
  fprintf(stdout, "Gloam\n");
  return 0;
}

// Entry point of the game program: for now the core start-up, which writes the port log, the
// engine log and the generated configuration files, and a clean exit.
#include "CoreInit.h"

int main(int argc, char** argv) {
  const int32 Result = CoreStartupFromMain(argc, argv);
  CoreShutdown();
  return Result;
}

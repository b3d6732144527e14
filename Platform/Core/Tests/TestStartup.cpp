// Process start-up of the core's test program: what the program's entry point does first.
#include "CoreExtensions.h"
#include "UnName.h"

void GloamTestsStartup() {
  FName::StaticInit();
  InitCoreExtensions();
}

// Process start-up of the program's test program: what the program's entry point does first.
#include "UnName.h"

void GloamTestsStartup() { FName::StaticInit(); }

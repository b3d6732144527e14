// Process start-up of the engine's test program: what the program's entry point does first, then
// the object system with the engine's classes.
// GLOAM_TEST_NO_STARTUP=1 leaves it out, for death tests of what happens before start-up.
#include "UnName.h"
#include "UnObject.h"

#include <cstdlib>
#include <cstring>

void GloamTestsStartup() {
  const char* Skip = getenv("GLOAM_TEST_NO_STARTUP");
  if (Skip && strcmp(Skip, "1") == 0) return;
  FName::StaticInit();
  UObject::StaticInit();
  UObject::StaticRegisterNativePackage(TEXT("Engine"));
}

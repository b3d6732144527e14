// Process start-up of the game's test program: the name table, the object system and the native
// packages the game's classes stand on.
#include "EngineExtensions.h"
#include "UnName.h"
#include "UnObject.h"

void GloamTestsStartup() {
  FName::StaticInit();
  InitEngineExtensions();
  UObject::StaticInit();
  UObject::StaticRegisterNativePackage(TEXT("Engine"));
  UObject::StaticRegisterNativePackage(TEXT("GloamGame"));
}

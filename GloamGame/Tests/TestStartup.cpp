// Process start-up of the game's test program: the name table with the game's names, the object system and the native
// packages the game's classes stand on.
#include "GloamNames.h"
#include "UnName.h"
#include "UnObject.h"

void GloamTestsStartup() {
  FName::StaticInit();
  FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
  UObject::StaticInit();
  UObject::StaticRegisterNativePackage(TEXT("Engine"));
  UObject::StaticRegisterNativePackage(TEXT("GloamGame"));
}

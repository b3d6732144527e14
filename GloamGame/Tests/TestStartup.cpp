// Process start-up of the game's test program: the name table with the game's names, the engine
// extensions, the object system, the native packages the game's classes stand on, and the game's
// name constants.
#include "EngineExtensions.h"
#include "GloamNameConstants.h"
#include "GloamNames.h"
#include "UnName.h"
#include "UnObject.h"

void GloamTestsStartup() {
  FName::StaticInit();
  FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
  InitEngineExtensions();
  UObject::StaticInit();
  UObject::StaticRegisterNativePackage(TEXT("Broadcast"));
  UObject::StaticRegisterNativePackage(TEXT("Engine"));
  UObject::StaticRegisterNativePackage(TEXT("GloamGame"));
  InitGloamNameConstants();
}

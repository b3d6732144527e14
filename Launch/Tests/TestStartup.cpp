// Process start-up of the program's test program: what the program's entry point does first, then
// the object system with the packages whose classes the tests make.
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

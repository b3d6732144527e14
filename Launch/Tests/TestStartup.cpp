// Process start-up of the program's test program: what the program's entry point does first, then
// the object system with the packages whose classes the tests make.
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

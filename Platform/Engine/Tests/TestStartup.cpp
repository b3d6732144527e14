// Process start-up of the engine's test program: what the program's entry point does first, then
// the object system with the engine's classes and the game's animation additions.
#include "AnimationAdditions.h"
#include "EngineExtensions.h"
#include "UnName.h"
#include "UnObject.h"

void GloamTestsStartup() {
  FName::StaticInit();
  InitEngineExtensions();
  UObject::StaticInit();
  UObject::StaticRegisterNativePackage(TEXT("Engine"));
  RegisterEngineAnimationAdditions();
}

// The engine's automated-test manager records nothing at its sentinels; the game's does.
#include "UnAutoTestManager.h"

// The bodies are empty, so calling a sentinel through this class has no effect and reads none of
// its arguments. The parameters stay unnamed because nothing uses them; only their types matter
// for matching the declarations.
void AAutoTestManager::DoSentinel_GloamAISpatializationAtSpecificLocation(const FVector&, const FVector&,
                                                                           const FRotator&, const FString&, INT,
                                                                           FName) {}
void AAutoTestManager::DoSentinel_GloamAtSpecificLocation(const FVector&, const FRotator&, const FString&, INT) {}
void AAutoTestManager::DoSentinel_GloamAtSpecificLocationRotation(const FVector&, const FRotator&, const FString&,
                                                                  INT) {}

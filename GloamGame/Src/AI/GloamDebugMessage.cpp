/*
 * Accepts a debug message and draws nothing, whatever its arguments.
 */
#include "GloamDebugMessage.h"

#include "UnWorld.h"

void PrintDebugMessage(const FString& /*_Text*/, const FVector2D& /*_Position*/, const FColor& /*_Color*/) {
  if (!GWorld) return;
}

// The debug on-screen text of the AI tools: a text at a place of the viewport, given as fractions
// of its width and height. A shipped game draws nothing: only the world's presence is checked.
#pragma once

#include "UnColor.h"
#include "UnString.h"
#include "UnVector.h"

void PrintDebugMessage(const FString& _Text, const FVector2D& _Position, const FColor& _Color);

// The climbing moves' translation window of an animation: the stretch between its
// "StartVNTranslation" and "StopVNTranslation" notifies, the time left in it and the root motion
// still to come before it closes.
#pragma once

#include "CoreTypes.h"
#include "UnMath.h"
#include "UnName.h"

struct FAnimSequenceInstance;
class USkeletalMeshComponent;

// The window of a node that plays forward (its outputs in sequence time, the answer its length
// in seconds of play); a node without a sequence or with a rate of 0 or less answers 0 and leaves
// the outputs as they are.
FLOAT GetVNTranslationWindow(const FAnimSequenceInstance* _Node, FLOAT& _OutStart, FLOAT& _OutStop);
// The sequence node of that index in the mesh's tree; null for any other node.
const FAnimSequenceInstance* GetSequenceNode(const USkeletalMeshComponent* _Mesh, INT _Node);
// The root bone's turn and move from the node's time to the window's stop (none once the stop
// is behind it); the identity and zero without a root track or a node that plays forward.
void GetVNRootMotion(const USkeletalMeshComponent* _Mesh, INT _Node, FQuat& _OutRotation, FVector& _OutTranslation);
// Seconds of play until the named node's window closes; 0 without such a node.
FLOAT GetVNTimeLeft(FName _NodeName, const USkeletalMeshComponent* _Mesh);

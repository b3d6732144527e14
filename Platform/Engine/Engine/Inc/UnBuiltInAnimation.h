// The test map's animated figure: a skeleton of sixteen bones with an idle, a walk and an
// additive breathing sequence (kept deflated, so their blocks decode on the worker pool), a small
// tree that blends them, and feet held where they stand by inverse kinematics. Made in code (its
// keys are no content text); each figure gets a mesh component of its own over the shared content.
// The map places it as a pawn of the class ABuiltInFigurePawn.
#pragma once

#include "UnPawn.h"

class AActor;
class USkeletalMeshComponent;

// A pawn that is the figure once it begins play.
class ABuiltInFigurePawn : public APawn {
  DECLARE_CLASS(ABuiltInFigurePawn, APawn, CLASS_Placeable, Engine)

public:
  void PostBeginPlay() override;
};

// Gives Owner a skeletal mesh component that runs the figure's tree; null without an owner.
USkeletalMeshComponent* AttachBuiltInAnimatedMesh(AActor* Owner);

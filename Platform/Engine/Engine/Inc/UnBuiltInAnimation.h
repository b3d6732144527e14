// The built-in map's animated figure: a skeleton of sixteen bones with an idle, a walk and an
// additive breathing sequence (kept deflated, so their blocks decode on the worker pool), a small
// tree that blends them, and feet held where they stand by inverse kinematics. Made in code, as
// the built-in map is; each figure gets a mesh component of its own over the shared content.
#pragma once

class AActor;
class USkeletalMeshComponent;

// Gives Owner a skeletal mesh component that runs the figure's tree; null without an owner.
USkeletalMeshComponent* AttachBuiltInAnimatedMesh(AActor* Owner);

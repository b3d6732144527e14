// The game's crowd agent: a townsperson that walks, runs or idles with animations picked at random
// from its own lists, keeps its speed to the root motion of the locomotion it plays, and sinks into
// the ground some time after it has died.
#pragma once

#include "UnCrowdAgent.h"

class UAnimSequence;

class AGloamGameCrowdAgent : public AGameCrowdAgentSkeletal {
  DECLARE_CLASS(AGloamGameCrowdAgent, AGameCrowdAgentSkeletal, 0, GloamGame)

public:
  // Any list may be empty: its node is then left as the tree has it.
  TArray<UAnimSequence*> WalkAnimations;
  TArray<UAnimSequence*> RunAnimations;
  TArray<UAnimSequence*> IdleAnimations;
  // Seconds a dead agent waits before it sinks, at SinkSpeed units a second, SinkDepth units deep.
  FLOAT SinkDelay = 0.f;
  FLOAT SinkSpeed = 0.f;
  FLOAT SinkDepth = 0.f;
  // Set when it was given a run animation.
  BITFIELD bIsRunning : 1 = 0;

  // 60 over the engine's frame time, taken at the first movement update of the run and kept; 0
  // until then.
  static FLOAT FrameRateFactor;

  // The engine's, then the animation choice and the ground snap.
  void PostBeginPlay() override;
  // A dead agent sinks, then the engine's tick.
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // The animation variables, the speed and the ground-conform interval, then the engine's update.
  void UpdateAgentMovement(FLOAT DeltaTime) override;

  // The animation the agent gave one of its tree's nodes; null when it gave none.
  UAnimSequence* GetNodeAnimation(FName _NodeName) const;
  // Frames between ground traces for a speed: 1 for a speed that is not positive or a short
  // interval, else half the rounded frame count.
  static INT ComputeConformInterval(FLOAT _FrameRateFactor, FLOAT _Speed);
};

/*
 * Runs an ambient crowd actor: picks its animations when play begins, sinks its body into the
 * ground after death, and feeds its animation tree on movement updates. The picks are stored as
 * sequence names in tree variables keyed by node path; UpdateAgentMovement reads the locomotion
 * one back, and that sequence's displacement becomes the top speed. The speed in turn decides how
 * often the agent is traced to the ground. The frame-rate factor behind that interval is shared by
 * all agents.
 */
#include "GloamGameCrowdAgent.h"

#include "GloamAnimMath.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(AGloamGameCrowdAgent) {
  CONFIG(Engine);
  PROPERTY(WalkAnimations, CPF_Edit);
  PROPERTY(RunAnimations, CPF_Edit);
  PROPERTY(IdleAnimations, CPF_Edit);
  PROPERTY(SinkDelay, CPF_Edit);
  PROPERTY(SinkSpeed, CPF_Edit);
  PROPERTY(SinkDepth, CPF_Edit);
  PROPERTY_BOOL(bIsRunning, CPF_Transient);
}

FLOAT AGloamGameCrowdAgent::FrameRateFactor = 0.f;

namespace {

const TCHAR* const WalkNodeName = TEXT("//CrowdTreeRoot/WalkNode");
const TCHAR* const RunNodeName = TEXT("//CrowdTreeRoot/RunNode");
const TCHAR* const IdleNodeName = TEXT("//CrowdTreeRoot/IdleNode");

FAnimBlackboard* VariablesOf(const AGloamGameCrowdAgent& _Agent) {
  return _Agent.SkeletalMeshComponent ? &_Agent.SkeletalMeshComponent->AnimTree.GetInputs() : nullptr;
}

DWORD KeyOf(const TCHAR* _Name) { return GetAnimInputKey(FName(_Name)); }

// The list must not be empty, as the modulo would divide by zero; the callers test Num first.
UAnimSequence* PickAnimation(const TArray<UAnimSequence*>& _List) { return _List(appRand() % _List.Num()); }

// A node's animation goes into the tree variable named after the node, as the sequence's name.
void SetNodeAnimation(AGloamGameCrowdAgent& _Agent, const TCHAR* _NodeName, UAnimSequence* _Sequence) {
  FAnimBlackboard* Variables = VariablesOf(_Agent);
  if (Variables) Variables->SetName(KeyOf(_NodeName), _Sequence ? _Sequence->SequenceName : NAME_None);
}

UAnimSequence* FindListed(const TArray<UAnimSequence*>& _List, FName _Name) {
  for (UAnimSequence* Sequence : _List) {
    if (Sequence && Sequence->SequenceName == _Name) return Sequence;
  }
  return nullptr;
}

}  // namespace

void AGloamGameCrowdAgent::PostBeginPlay() {
  Super::PostBeginPlay();
  bIsRunning = 0;
  if (RunAnimations.Num() > 0) {
    SetNodeAnimation(*this, RunNodeName, PickAnimation(RunAnimations));
    // An agent with run animations starts out running, one without them walks.
    bIsRunning = 1;
  }
  if (WalkAnimations.Num() > 0) SetNodeAnimation(*this, WalkNodeName, PickAnimation(WalkAnimations));
  if (IdleAnimations.Num() > 0) {
    SetNodeAnimation(*this, IdleNodeName, PickAnimation(IdleAnimations));
    if (FAnimBlackboard* Variables = VariablesOf(*this)) {
      // The rate lies between 0.7 and 1.3, a roll of 0.5 giving 1.0, so agents with the same idle
      // drift out of step.
      Variables->SetFloat(KeyOf(TEXT("Crowd_fIdlePlayRate")), 0.7f + 0.6f * appFrand());
    }
  }
  ConformToGround();
}

UBOOL AGloamGameCrowdAgent::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (IsDead()) {
    // The clamp ends the delay at exactly zero, which the equality test below relies on.
    if (SinkDelay > 0.f) SinkDelay = Max(SinkDelay - DeltaSeconds, 0.f);
    if (SinkDelay == 0.f && SinkDepth > 0.f) {
      // SinkDepth is the distance still to go and caps the step: with 0.4 left, a step of 1.0
      // becomes 0.4 and the sinking ends.
      const FLOAT Step = Min(DeltaSeconds * SinkSpeed, SinkDepth);
      SetLocation(Location - FVector(0.f, 0.f, Step));
      SinkDepth -= Step;
    }
  }
  return Super::Tick(DeltaSeconds, TickType);
}

UAnimSequence* AGloamGameCrowdAgent::GetNodeAnimation(FName _NodeName) const {
  FAnimBlackboard* Variables = VariablesOf(*this);
  FName Name;
  if (!Variables || !Variables->Read(GetAnimInputKey(_NodeName), &Name, sizeof(Name)) || Name.IsNone()) return nullptr;
  // The mesh's own sets first, as its tree finds a sequence; else the lists it was picked from.
  if (UAnimSequence* Found = SkeletalMeshComponent->FindAnimSequence(Name)) return Found;
  if (UAnimSequence* Found = FindListed(RunAnimations, Name)) return Found;
  if (UAnimSequence* Found = FindListed(WalkAnimations, Name)) return Found;
  return FindListed(IdleAnimations, Name);
}

// Gives the number of frames between ground traces, at least 1. Factor 60 and speed 8 give 120 / 8
// - 0.5 = 14.5, which rounds to the even 14 and is halved to 7; speed 40 gives 2.5, rounded to 2,
// which is below 4 and so becomes 1.
INT AGloamGameCrowdAgent::ComputeConformInterval(FLOAT _FrameRateFactor, FLOAT _Speed) {
  // A locomotion without root motion has no speed to divide by.
  if (!(_Speed > 0.f)) return 1;
  const DOUBLE Frames = 2.0 * (DOUBLE)_FrameRateFactor / (DOUBLE)_Speed - 0.5;
  // Ties go to the even integer; kept within an INT.
  const INT Rounded = (INT)std::nearbyint(Clamp(Frames, -1.0, 2147483647.0));
  return Rounded < 4 ? 1 : Rounded / 2;
}

void AGloamGameCrowdAgent::UpdateAgentMovement(FLOAT DeltaTime) {
  if (FAnimBlackboard* Variables = VariablesOf(*this)) {
    Variables->SetInt(KeyOf(TEXT("Crowd_bIsRunning")), bIsRunning ? 1 : 0);
    Variables->SetInt(KeyOf(TEXT("Crowd_bIsIdle")), bIsIdle ? 1 : 0);
  }
  const UAnimSequence* Locomotion = GetNodeAnimation(FName(bIsRunning ? RunNodeName : WalkNodeName));
  if (const FGloamSequenceAnimRecord* Record = GetSequenceAnimInfoForActor(Locomotion)) {
    // Without a record the agent keeps the speed it had.
    MaxSpeed = GetDisplacement2D(*Record);
  }
  ConformTraceDist = 75.f;
  // Taken from the first frame with a positive time and kept from then on: a frame time of 0.02
  // gives 3000.
  if (FrameRateFactor == 0.f && GDeltaTime > 0.0) FrameRateFactor = (FLOAT)(60.0 / GDeltaTime);
  ConformTraceInterval = ComputeConformInterval(FrameRateFactor, MaxSpeed);
  Super::UpdateAgentMovement(DeltaTime);
}

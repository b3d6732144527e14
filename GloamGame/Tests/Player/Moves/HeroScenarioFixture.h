// A hero played out on a small level by the world's own frames: its 3C machine, a mesh with a
// one-bone skeleton (so it makes a pose every frame and hands its root motion to the hero), and
// the helpers the scenarios share: a world frame, an animation notify, a state test, and the
// record of an integer animation variable each time it changes.
#pragma once

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamMoveState.h"
#include "GameStateMachineBase.h"
#include "HeroAimTestSupport.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"

class FHeroScenarioFixture : public FHeroAimFixture {
 protected:
  static constexpr FLOAT Frame = 1.f / 30.f;

  // The level's geometry is added before this, which builds it.
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  }

  // World frames; after each, the watched variable is recorded when it changed.
  void Step(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) {
      Level.Tick(Frame);
      if (bDeliverPushedInputs) DeliverPushedInputs();
      INT Value = -1;
      if (!Watched.IsNone() && Mesh->GetAnimVariableInt(Watched, Value) && (Seen.Num() == 0 || Seen.Last() != Value)) {
        Seen.AddItem(Value);
      }
      OnFrame();
    }
  }
  // What the hero pushed this frame ("Fall" off a ledge, ...) reaches the machine as the input
  // side would hand it over.
  void DeliverPushedInputs() {
    const TArray<FName> Inputs = Manager->mPendingInputs;
    Manager->mPendingInputs.Empty();
    for (const FName& Input : Inputs) Manager->RequestAction(Input);
  }
  // What a scenario records besides, once a frame.
  virtual void OnFrame() {}
  // The animation's end, as the hero's mesh would report it.
  void Notify(const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  UBOOL In(INT _TypeId) const { return Manager->StateMachine->IsInState(_TypeId); }

  UGloam3CComponentManager* Manager = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  USkeletalMesh* Skeleton = nullptr;
  UBOOL bDeliverPushedInputs = FALSE;
  FName Watched;
  TArray<INT> Seen;
};

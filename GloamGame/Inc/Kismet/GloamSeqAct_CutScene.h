// Level-script cut scenes: the action takes control from the player (input locks, the camera's
// release, optionally the HUD and the cinematic audio), may wait for the hero to be held, moves him
// onto a placement actor and hands the camera its transition; its second input gives control back.
// The interactive kind leaves the look free and may let the view drift back after a pause.
#pragma once

#include "UnSequence.h"

class AActor;
class AGloamPlayerController;
class UGloamCameraTransitionParameters;

class UGloamSeqAct_CutScene : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_CutScene, USequenceAction, 0, GloamGame)

public:
  enum : DWORD {
    bForceTransition = 0x1,
    bRequirePassive = 0x2,
    bHideHUD = 0x4,
    bShowHUD = 0x8,
    bCinematicAudio = 0x10,
    bRestoreFocus = 0x20,
    bStandUp = 0x40,
    // Run-time marks.
    bEntered = 0x80,
    bMoveFlag = 0x100,
    bMoveStarted = 0x200,
  };
  // The lock level of cut scenes, and the groups a cut scene leaves usable.
  static constexpr BYTE CutSceneLockLevel = 8;

  UGloamCameraTransitionParameters* mTransitionParameters = nullptr;
  DWORD mCutSceneFlags = 0;
  AActor* mHeroTarget = nullptr;
  FLOAT mMoveDuration = 0.f;
  // Degrees.
  FLOAT mPitchOffset = 0.f;
  // The update that follows an activation in the same step sees that activation's impulses.
  NOT_REFLECTED UBOOL mbActivatedThisStep = FALSE;

  UGloamSeqAct_CutScene();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // The entering steps, once the hero may be taken.
  virtual void CutSceneEnter(AGloamPlayerController* _Player);
  // What the two inputs do to the player.
  void StartCutScene(AGloamPlayerController* _Player);
  void StopCutScene(AGloamPlayerController* _Player);

  // Input 0 starts, input 1 stops.
  UBOOL HasStartImpulse() const { return InputLinks.IsValidIndex(0) && InputLinks(0).bHasImpulse; }
  UBOOL HasStopImpulse() const { return InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse; }
};

class UGloamSeqAct_CutSceneInteractive : public UGloamSeqAct_CutScene {
  DECLARE_CLASS(UGloamSeqAct_CutSceneInteractive, UGloamSeqAct_CutScene, 0, GloamGame)

public:
  BITFIELD bAutoRecenter : 1 = 0;
  // Seconds without look input before the view returns to rest, and the blend of that return.
  FLOAT mRecenterDelay = 0.f;
  FLOAT mRecenterBlendTime = 0.f;

  void Activated() override;
};

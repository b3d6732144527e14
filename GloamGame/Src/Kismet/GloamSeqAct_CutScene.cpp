/*
 * Starts and stops cinematic scenes from a level's visual script, taking control from the player
 * and moving the hero onto a mark. Activation locks or unlocks the input groups and sets or clears
 * PCFLAG_CutScene on the player controller. The latent update then works in steps: hold the hero,
 * enter the scene once, run the scripted move, start the camera transition, fire output 0. The
 * controller flag and the bEntered and bMoveStarted bits carry that progress from one update to
 * the next. The interactive variant adds camera control for the player on top of the same start
 * and stop.
 */
#include "GloamSeqAct_CutScene.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "GloamActionMapManager.h"
#include "GloamAudioManager.h"
#include "GloamCamera.h"
#include "3C/GloamCameraAimComponent.h"
#include "GloamCameraTransitions.h"
#include "GloamCloakComponent.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMusicMgr.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamVerozada.h"
#include "Moves/Gloam3CPassive.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "GloamHeroStates.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_CutScene) {
  PROPERTY(mTransitionParameters, CPF_Edit);
  // This word mixes the designer's options with the running marks bEntered and bMoveStarted.
  // StartCutScene clears those two, so a value saved for them in the editor does not reach a
  // started scene.
  PROPERTY_INT(mCutSceneFlags, CPF_Edit);
  PROPERTY(mHeroTarget, CPF_Edit);
  // Times both the hero's scripted move and the blend of the camera aim, so the two run over the
  // same span.
  PROPERTY(mMoveDuration, CPF_Edit);
  PROPERTY(mPitchOffset, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_CutSceneInteractive) {
  PROPERTY_BOOL(bAutoRecenter, CPF_Edit);
  PROPERTY(mRecenterDelay, CPF_Edit);
  PROPERTY(mRecenterBlendTime, CPF_Edit);
}

namespace {

// The source of the HUD hide requests that cut scenes add and take back.
constexpr INT CutSceneHideSource = 1;
// Music events of a cinematic cut scene.
constexpr INT MusicEventCutSceneEnter = 17;
constexpr INT MusicEventCutSceneStop = 16;

// The groups a cut scene leaves usable, in the order they are unlocked.
const TCHAR* const FreeGroups[] = {TEXT("DebugFreeCamera"), TEXT("DebugFreeCameraAltControl"), TEXT("TakedownToDrag"),
                                   TEXT("Cinematics"), TEXT("PopUpSystem")};

// Without a player the answer is no, so the steps guarded by this test are skipped rather than
// waited for.
UBOOL HasCutSceneFlag(const AGloamPlayerController* _Player) {
  return _Player && (_Player->mControllerFlags & PCFLAG_CutScene) != 0;
}

// The player's input performs the action (the hero's 3C takes it; nothing without a hero).
void PerformInputAction(AGloamPlayerController* _Player, const TCHAR* _Action) {
  if (UGloam3CComponentManager* Manager = _Player ? _Player->Get3CComponentManager() : nullptr) {
    if (Manager->Controller) Manager->RequestAction(FName(_Action));
  }
}

UGloamVerozadaComponent* CurrentVerozada() {
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  return Manager ? Manager->mCurrent : nullptr;
}

// With cinematic audio: both cues need the game's audio manager and no verozada under way.
UGloamAudioManager* CinematicAudioManager() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  // Tested afresh for each cue: a verozada that begins in mid-scene mutes the stop cue even though
  // the start cue was played.
  if (!Game || !Game->AudioManager || CurrentVerozada()) return nullptr;
  return Game->AudioManager;
}

UGloamCameraAimComponent* RotationControlOf(const AGloamPawn_Hero* _Hero) {
  return _Hero ? _Hero->mCameraAimComponent : nullptr;
}

// The move onto the target is asked for or still runs: the hero's scripted move, or its request
// waiting for the hold that runs it.
UBOOL IsHeroStillMoving(const AGloamPawn_Hero* _Hero) {
  // No hero counts as not moving; otherwise the update would wait forever for a move nobody can
  // make.
  if (!_Hero) return FALSE;
  if (IsHeroInScriptedMoveState(_Hero)) return TRUE;
  const FGloam3CController* Controller = _Hero->m3CComponentManager ? _Hero->m3CComponentManager->Controller : nullptr;
  const FGloam3CScriptedMove* Move = GetScriptedMove(Controller);
  // bUserMark is set by UpdateOp when it fills in the move. The mark alone is not enough: once the
  // hero has left the cinematic state the request no longer holds up the scene.
  return Move && (Move->MoveFlags & FGloam3CScriptedMove::bUserMark) && IsHeroInCinematicState(_Hero);
}

}  // namespace

UGloamSeqAct_CutScene::UGloamSeqAct_CutScene() {
  // Keeps the action alive after Activated, with UpdateOp called until it returns TRUE; the hold
  // and the move both take several updates.
  bLatentExecution = 1;
  // Output 0 fires when the hero is in place, not when the action ends.
  bAutoActivateOutputLinks = 0;
  bCallHandler = 0;
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
  OutputLinks(0).LinkDesc = TEXT("Hero in place");
}

// Start wins when both inputs have an impulse. Only the locks and flags change here on a start;
// entering the scene and moving the hero are left to UpdateOp, which recognises a fresh activation
// by mbActivatedThisStep.
void UGloamSeqAct_CutScene::Activated() {
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    if (HasStartImpulse()) {
      StartCutScene(Player);
    } else if (HasStopImpulse()) {
      StopCutScene(Player);
    }
  }
  mbActivatedThisStep = TRUE;
  Super::Activated();
}

void UGloamSeqAct_CutScene::StartCutScene(AGloamPlayerController* _Player) {
  // The same action can be started again, so the marks of the last run must go, or UpdateOp would
  // skip both the entry and the move.
  mCutSceneFlags &= ~(DWORD)(bEntered | bMoveStarted);
  if (UGloamActionMapManager* Actions = _Player->mActionMapManager) {
    TArray<FName> Free;
    for (const TCHAR* Group : FreeGroups) Free.AddItem(FName(Group));
    // The lock is filed under CutSceneLockLevel. StopCutScene and the interactive variant have to
    // unlock with the same level to undo it.
    Actions->LockAllGroupsExcept(Free, CutSceneLockLevel);
  }
  if (_Player->GameCamera) _Player->GameCamera->mCameraFlags &= ~(DWORD)AGloamCamera::CAMFLAG_Released;
  _Player->mControllerFlags |= PCFLAG_CutScene;
}

void UGloamSeqAct_CutScene::StopCutScene(AGloamPlayerController* _Player) {
  AGloamPawn_Hero* Hero = _Player->GetHero();
  if (mCutSceneFlags & bRequirePassive) _Player->RequestScriptedAction();
  if (_Player->mActionMapManager) _Player->mActionMapManager->UnlockAllGroups(CutSceneLockLevel);
  UGloamUIComponentManager* UI = GetUIComponentManager();
  // Hiding and showing are separate options: a scene with bHideHUD but not bShowHUD leaves its
  // hide request in place after the stop.
  if (UI && (mCutSceneFlags & bShowHUD)) UI->ShowCategory(UICATEGORY_HUDElements, CutSceneHideSource);
  if (UI) UI->SetUIState(UIState_Game);
  if (mCutSceneFlags & bCinematicAudio) {
    if (UGloamAudioManager* Audio = CinematicAudioManager()) {
      if (Audio->mMusicManager) Audio->mMusicManager->PlayMusicEvent(MusicEventCutSceneStop);
      Audio->PlayCinematicEndEvent();
    }
  }
  if (Hero && Hero->mCloakComponent) Hero->mCloakComponent->ResumeCloakEffect();
  _Player->mControllerFlags &= ~PCFLAG_CutScene;
  if (mCutSceneFlags & bRestoreFocus) {
    const UGloamFocusModeComponent* Focus = Hero ? Hero->mFocusComponent : nullptr;
    const UGloamVerozadaComponent* Verozada = CurrentVerozada();
    // The action sent below is a toggle, so it goes out only while focus mode is off; sent while
    // it is on, it would have the opposite effect. A running verozada can also refuse the restore.
    if (Focus && (Focus->mFocusModeFlags & UGloamFocusModeComponent::FOCUSMODEFLAG_RestoreAfterCutScene) &&
        !Focus->IsFocusModeActive() && (!Verozada || Verozada->AllowsFocusRestore())) {
      PerformInputAction(_Player, TEXT("ToggleFocusMode"));
    }
  }
}

void UGloamSeqAct_CutScene::CutSceneEnter(AGloamPlayerController* _Player) {
  // Set before anything else, and whatever the options are, so that UpdateOp enters the scene once
  // and stops waiting for it.
  mCutSceneFlags |= bEntered;
  AGloamPawn_Hero* Hero = _Player ? _Player->GetHero() : nullptr;
  if ((mCutSceneFlags & bStandUp) && Hero && Hero->IsHeroCrouched()) Hero->SetCrouched(FALSE, FALSE);
  if (mCutSceneFlags & bHideHUD) {
    if (UGloamUIComponentManager* UI = GetUIComponentManager()) UI->HideCategory(UICATEGORY_HUDElements, CutSceneHideSource);
  }
  if (mCutSceneFlags & bCinematicAudio) {
    if (UGloamAudioManager* Audio = CinematicAudioManager()) {
      Audio->PlayCinematicStartEvent();
      if (Audio->mMusicManager) Audio->mMusicManager->PlayMusicEvent(MusicEventCutSceneEnter);
    }
  }
  if (Hero && Hero->mCloakComponent) Hero->mCloakComponent->SuspendCloakEffect();
  const UGloamVerozadaComponent* Verozada = CurrentVerozada();
  // Drops a restore mark left from before the scene. StopCutScene therefore finds the mark only if
  // it was set after the entry, unless a running verozada kept it from being cleared here.
  if (Hero && Hero->mFocusComponent && (!Verozada || Verozada->AllowsFocusReset())) {
    Hero->mFocusComponent->mFocusModeFlags &= ~(DWORD)UGloamFocusModeComponent::FOCUSMODEFLAG_RestoreAfterCutScene;
  }
}

UBOOL UGloamSeqAct_CutScene::UpdateOp(FLOAT /*_DeltaTime*/) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
  // A stop that reaches the action while it runs is not an activation: it is taken here, and the
  // update then finishes without moving the hero.
  if (!mbActivatedThisStep && Player && HasStopImpulse()) StopCutScene(Player);
  // Activated by the stop alone there was no scene to enter: the hero is not "in place" again (a
  // stop wired from output 0 would otherwise start over, stop after stop).
  const UBOOL bStopOnly = mbActivatedThisStep && HasStopImpulse() && !HasStartImpulse();
  // Cleared after its last use in this update, so that a stop impulse seen in a later update is
  // taken as one that reached the running action.
  mbActivatedThisStep = FALSE;
  if (bStopOnly) return TRUE;
  if (HasCutSceneFlag(Player)) {
    // Both tests must hold before the scene is entered: the request is on record and the hero
    // really is in the cinematic state. With bRequirePassive the entry thus comes in a later
    // update than the first request; without it, the entry is made in the first update.
    if ((mCutSceneFlags & bRequirePassive) && (!Player->mbPassiveRequested || !IsHeroInCinematicState(Hero))) {
      // Asked again every update until the hero is held.
      Player->RequestPassiveActionAndFlag();
    } else if (!(mCutSceneFlags & bEntered)) {
      CutSceneEnter(Player);
    }
  }
  // Still waiting for the hold. A stop has cleared the controller flag, so it passes this line and
  // the action can end.
  if (HasCutSceneFlag(Player) && !(mCutSceneFlags & bEntered)) return FALSE;

  UGloamCameraAimComponent* Rotation = RotationControlOf(Hero);
  if (mHeroTarget && HasCutSceneFlag(Player)) {
    // The move is set up once; later updates only wait for it. The mark is set even when the hero
    // has no scripted move, so the setup is not repeated.
    if (!(mCutSceneFlags & bMoveStarted)) {
      mCutSceneFlags |= bMoveStarted;
      const FGloam3CController* Controller = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
      if (FGloam3CScriptedMove* Move = GetScriptedMove(Controller)) {
        // The move object belongs to the hero's controller and is used again, so the blend of an
        // earlier run is reset before the new target is written.
        Move->ResetBlendedLocationRotation();
        Move->TargetLocation = mHeroTarget->Location;
        Move->TargetRotation = mHeroTarget->Rotation;
        Move->MoveFlags |= FGloam3CScriptedMove::bRotate;
        Move->Duration = mMoveDuration;
        Move->MoveFlags &= ~(DWORD)FGloam3CScriptedMove::bAbortOnDrift;
        Move->MoveFlags |= FGloam3CScriptedMove::bUserMark;
        // The bit was cleared above and comes back only by option, so a setting left by an earlier
        // user of the move does not leak into this one.
        if (mCutSceneFlags & bMoveFlag) Move->MoveFlags |= FGloam3CScriptedMove::bAbortOnDrift;
      }
      if (Rotation) {
        // Keeps the current mode and passes only a new blend time. The pitch offset that follows
        // is given in degrees and converted to rotation units, 65536 to a full turn, so 90 degrees
        // becomes 16384.
        Rotation->SetRotationMode(Rotation->RotationMode, mMoveDuration);
        // Both offsets and the desired view (the hero's rotation plus the offset) at once.
        Rotation->SetAimOffset(FRotator(appDegreesToRotUnits(mPitchOffset), 0, 0));
      }
      // Leaves at least one update between the request and the first check whether the hero has
      // arrived.
      return FALSE;
    }
    if (IsHeroStillMoving(Hero)) return FALSE;
  }

  if (mTransitionParameters && Player && Player->GameCamera) {
    if (mCutSceneFlags & bForceTransition) {
      Player->GameCamera->ForceCameraTransition(mTransitionParameters);
    } else {
      Player->GameCamera->RequestCameraTransition(mTransitionParameters);
    }
  }
  ActivateOutputLink(0);
  // After a stop in this same update the flag is gone. The aim is then left alone, and the
  // UIState_Game set by StopCutScene is not overwritten with UIState_None.
  if (HasCutSceneFlag(Player)) {
    if (Rotation) {
      Rotation->PopRotationOverride(0.f, FALSE);
      Rotation->SetRotationMode(AIMROTATION_PawnYaw, 0.f);
    }
    if (UGloamUIComponentManager* UI = GetUIComponentManager()) UI->SetUIState(UIState_None);
  }
  return TRUE;
}

void UGloamSeqAct_CutSceneInteractive::Activated() {
  // Has to come first: the base class locks the groups on a start, and would lock the Camera group
  // again if it were unlocked before this call.
  Super::Activated();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (!Player) return;
  UGloamCameraAimComponent* Rotation = RotationControlOf(Player->GetHero());
  if (HasStartImpulse()) {
    if (Player->mActionMapManager) Player->mActionMapManager->UnlockGroup(FName(TEXT("Camera")), CutSceneLockLevel);
    if (Rotation) {
      Rotation->SetRotationMode(AIMROTATION_TimedFree, 0.f);
      Rotation->AimFlags &= ~AIMFLAG_KeepWorldAim;
      if (bAutoRecenter) Rotation->SetAutoCenter(TRUE, mRecenterDelay, mRecenterBlendTime);
    }
  } else if (HasStopImpulse()) {
    // Mirrors the start: aim follows the pawn's yaw again, the world aim flag returns, and auto
    // centring is switched off only where this action had the option to switch it on.
    if (Rotation) {
      Rotation->SetRotationMode(AIMROTATION_PawnYaw, 0.f);
      Rotation->AimFlags |= AIMFLAG_KeepWorldAim;
      if (bAutoRecenter) Rotation->SetAutoCenter(FALSE, 0.f, 0.f);
    }
  }
}

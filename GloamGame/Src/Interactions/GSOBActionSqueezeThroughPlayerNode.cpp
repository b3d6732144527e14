/*
 * Moves the hero through a narrow gap while the levels of a streaming volume load, and holds the
 * player there until they are in. Progress from 0 to 1 is written to an animation variable on the
 * hero and the object, so both poses follow it. With a transition screen the progress runs by time
 * behind a fade and a movie; without one the player mashes a button, and loading caps how far that
 * can go. OnPlayerStart takes over streaming and root motion, and OnPlayerExit gives them back.
 * The press latch and the step clock are shared by all nodes, so two mashing runs at once would
 * disturb each other.
 */
#include "GSOBActionSqueezeThroughPlayerNode.h"

#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "AkSoundAssets.h"
#include "GloamFramework.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamEngine.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUICheatMenuCallbacks.h"
#include "GloamUIComponentManager.h"
#include "GloamUILoadingScreen.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamUISound.h"
#include "LoadingProgressTracker.h"
#include "UnAkAudioDevice.h"
#include "UnAsyncLoading.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnMoviePlayer.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnStreamingManager.h"
#include "UnVolume.h"

IMPLEMENT_CLASS(UGSOBActionSqueezeThroughPlayerNode) {}

void RegisterSmartObjectSqueezeThroughNatives(FNativePackageContents& P) { P.Class<UGSOBActionSqueezeThroughPlayerNode>(); }

namespace {

const TCHAR* const SqueezeRatioVariable = TEXT("SmartObject_SqueezeAnimRatio");

// Shared by every squeeze-through node: one runs at a time.
UBOOL GPressLatch = FALSE;
// Time gathered but not yet spent on mashing steps; after each mashing tick it is below
// SQUEEZE_StepTime.
FLOAT GStepClock = 0.f;

// The loader's slice and texture streaming as a squeeze-through wants them (or gives them back).
void SetStreamingForSqueeze(UBOOL _bSqueezing) {
  // Both settings are global. Giving back sets the multiplier to 1 instead of a remembered value,
  // so a different multiplier set elsewhere does not survive a squeeze-through.
  FAsyncPackageLoader::Get().SmartObjectStreamingMultiplier = _bSqueezing ? GetSOStreamingAsyncLoadingMultiplier() : 1.f;
  GStreamingManager->PauseTextureStreaming(_bSqueezing);
}

AGloamSmartObject* OwnerObject(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
}

UGloamUISoundHolder* TransitionSound() {
  const auto* Engine = Cast<UGloamEngine>(GEngine);
  return Engine ? Engine->mTransitionSoundHolder : nullptr;
}

}  // namespace

void UGSOBActionSqueezeThroughPlayerNode::ResetMashingClock() {
  GPressLatch = FALSE;
  GStepClock = 0.f;
}

FSqueezeThroughFrame* UGSOBActionSqueezeThroughPlayerNode::FindSqueezeFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  // Null means no frame or a frame of another kind; the kind check is what makes the cast valid.
  return Frame && Frame->GetKind() == GSOFRAME_SqueezeThrough ? static_cast<FSqueezeThroughFrame*>(Frame) : nullptr;
}

UGSOConfigDataLevelStreamingVolumeInstance* UGSOBActionSqueezeThroughPlayerNode::FindStreamingData(
    UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) const {
  UGloamSmartObjectSystemComponent* System = GetSystemComponent(_Instance);
  if (!System) return nullptr;
  return Cast<UGSOConfigDataLevelStreamingVolumeInstance>(
      System->FindConfigData(UGSOConfigDataLevelStreamingVolume::StaticClass(), GetActionGroup(_Instance, _Stack, nullptr), TRUE));
}

// Gives the mean load state of the volume's levels from 0 to 1, or -1 when there is no volume or
// it lists no levels. Callers must test for the negative value first, since 0 is a valid result
// meaning that nothing is loaded yet. With four levels, two loaded, one at 50 percent and one at
// 100 percent but not yet in, the result is (1 + 1 + 0.5 + 0.99) / 4 = 0.8725.
FLOAT UGSOBActionSqueezeThroughPlayerNode::ComputeLoadingProgress(UGSOBehaviorTreeInstance* _Instance,
                                                                  UGSOBehaviorExecutionStack* _Stack) const {
  const UGSOConfigDataLevelStreamingVolumeInstance* Data = FindStreamingData(_Instance, _Stack);
  const auto* Volume = Data ? Cast<ALevelStreamingVolume>(Data->mStreamingVolume) : nullptr;
  if (!Volume || Volume->StreamingLevels.Num() == 0) return -1.f;
  FLOAT Sum = 0.f;
  for (const ULevelStreaming* Level : Volume->StreamingLevels) {
    if (Level && Level->LoadedLevel) {
      Sum += 1.f;
    } else if (Level) {
      // A level still loading counts at most 0.99, so the mean reaches 1 only once all are in.
      Sum += Clamp(FAsyncPackageLoader::Get().GetAsyncLoadPercentage(Level->PackageName), 0.f, 99.f) * 0.01f;
    }
  }
  return Sum / (FLOAT)Volume->StreamingLevels.Num();
}

void UGSOBActionSqueezeThroughPlayerNode::WriteSqueezeRatio(UGSOBehaviorTreeInstance* _Instance, const FSqueezeThroughFrame& _Frame,
                                                            FLOAT _Value) const {
  const FName Variable(SqueezeRatioVariable);
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  if (Hero && Hero->Mesh) Hero->Mesh->SetAnimVariable(Variable, _Value);
  if (AGloamSmartObject* Object = OwnerObject(_Instance)) {
    for (const FGloamSOMeshGroup& Group : Object->mGroups) {
      // Groups whose component is not a skeletal mesh have no animation variable and are skipped
      // by the cast.
      if (auto* Mesh = Cast<USkeletalMeshComponent>(Group.mMeshComponent)) Mesh->SetAnimVariable(Variable, _Value);
    }
  }
}

// Works out the next progress target for one fixed step. A press sets the step to its full size,
// scaled by loading, and clears the decay. Without a press the decay itself grows, so the fall
// speeds up: from a step S and a decay unit D, the following idle steps are S - D, S - 3D and S -
// 6D.
FLOAT UGSOBActionSqueezeThroughPlayerNode::MashingStep(FSqueezeThroughFrame& _Frame, FLOAT _Progress, FLOAT _Loading, UBOOL _bPressed) {
  if (_bPressed) {
    _Frame.mDecay = 0.f;
    _Frame.mStep = _Loading * SQUEEZE_PressStep;
  } else {
    _Frame.mDecay += SQUEEZE_DecayStep;
    _Frame.mStep -= _Frame.mDecay;
  }
  _Frame.mStep = Clamp(_Frame.mStep, -1.f, SQUEEZE_PressStep);
  // Loading is the ceiling, so mashing cannot outrun the levels: at progress 0.5, step 0.1 and
  // loading 0.55 the target is 0.55, not 0.6. The outer Max keeps a long fall from going below 0.
  return Max(Min(_Progress + _Frame.mStep, _Loading), 0.f);
}

// -- Start ------------------------------------------------------------------------------------------

void UGSOBActionSqueezeThroughPlayerNode::OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                        FComplexInteractionFrame& _PlayerFrame) {
  // The cast is unchecked, so this node must be given a squeeze-through frame.
  auto& Frame = static_cast<FSqueezeThroughFrame&>(_PlayerFrame);
  const UGSOConfigDataLevelStreamingVolumeInstance* Data = FindStreamingData(_Instance, _Stack);
  // Without its volume's levels there is no loading to follow: the progress would be a mean over
  // nothing. Nothing is taken over yet, so the end has nothing to give back.
  if (ComputeLoadingProgress(_Instance, _Stack) < 0.f) {
    CompletePlayerNode(_Instance, _Stack, FALSE);
    return;
  }
  // Marks that there is something to give back; OnPlayerUpdate and the restoring part of
  // OnPlayerExit do nothing without it.
  Frame.mbStarted = 1;
  SetStreamingForSqueeze(TRUE);
  GetLoadingProgressTracker().ResetForGameFlow();
  PlayInteractantAnimState(_Instance, _Stack, FName(TEXT("Action")));
  // The listener's registration or the animation may have moved the frame.
  FSqueezeThroughFrame* Live = FindSqueezeFrame(_Stack);
  // From here on only Live is used, as the Frame reference may point at the old place.
  if (!Live) return;
  BlendedFloatSet(Live->mProgress, 0.f, 0.f);
  AGloamPawn_Hero* Hero = GetHero(*Live);
  if (Hero && Hero->Mesh) {
    // The hero's own modes have to be saved before they are overwritten, because OnPlayerExit
    // restores them from the frame.
    Live->mSavedRootMotionMode = Hero->Mesh->RootMotionMode;
    Live->mSavedRootMotionRotationMode = Hero->Mesh->RootMotionRotationMode;
    Hero->Mesh->RootMotionMode = static_cast<ERootMotionMode>(3);
    Hero->Mesh->RootMotionRotationMode = static_cast<ERootMotionRotationMode>(1);
  }
  // Data needs no test: without it ComputeLoadingProgress would have returned -1 and the start
  // would have ended above.
  if (Data->mUseTransitionScreen) {
    if (auto* Screen = GetHUDComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen)) {
      Screen->FadeOut(SQUEEZE_TransitionFadeTime, SQUEEZE_TransitionReason);
    }
    // This blend runs by time alone and does not look at loading; TransitionTick waits for both.
    // ContextualAction stays None on this path, which is how OnPlayerExit tells the two modes
    // apart.
    BlendedFloatStart(Live->mProgress, 1.f, SQUEEZE_TransitionTime, 0.f, TRUE);
    if (UGloamUISoundHolder* Sound = TransitionSound()) PlayUISound2D(Sound);
    return;
  }
  if (AGloamSmartObject* Object = OwnerObject(_Instance)) Object->PlayAudioComponent(FName(TEXT("EnterAudio")));
  // Kept on the frame so that the exit removes the same action, and as the mark of a mashing run.
  Live->ContextualAction = FName(TEXT("CA_SqueezeThroughMash"));
  if (auto* Actions = GetHUDComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions)) {
    Actions->AddAction(Live->ContextualAction, 0);
  }
}

// -- Tick -------------------------------------------------------------------------------------------

void UGSOBActionSqueezeThroughPlayerNode::OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                         FComplexInteractionFrame& _PlayerFrame, FLOAT _DeltaTime) {
  auto& Frame = static_cast<FSqueezeThroughFrame&>(_PlayerFrame);
  if (!Frame.mbStarted) return;
  const UGSOConfigDataLevelStreamingVolumeInstance* Data = FindStreamingData(_Instance, _Stack);
  const FLOAT Loading = ComputeLoadingProgress(_Instance, _Stack);
  // The volume lost its levels while it ran: nothing to follow any more.
  if (!Data || Loading < 0.f) {
    CompletePlayerNode(_Instance, _Stack, FALSE);
    return;
  }
  if (Data->mUseTransitionScreen) {
    TransitionTick(_Instance, _Stack, Frame, *Data, Loading, _DeltaTime);
  } else {
    MashingTick(_Instance, _Stack, Frame, Loading, _DeltaTime);
  }
}

void UGSOBActionSqueezeThroughPlayerNode::TransitionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                         FSqueezeThroughFrame& _Frame,
                                                         const UGSOConfigDataLevelStreamingVolumeInstance& _Data, FLOAT _Loading,
                                                         FLOAT _DeltaTime) {
  BlendedFloatUpdate(_Frame.mProgress, _DeltaTime);
  WriteSqueezeRatio(_Instance, _Frame, _Frame.mProgress.Value);
  // Without the screen nothing covers the view, so no loading movie starts.
  auto* Screen = GetHUDComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen);
  // The movie waits for full black, so its start is not seen. The mMovieStarted flag keeps a movie
  // that did start from being started again on the next tick.
  if (Screen && Screen->IsFullyBlack() && !_Frame.mMovieStarted) {
    _Frame.mMovieStarted = GEngine && GEngine->PlayLoadMapMovie(*_Data.mLoadingMovieName) ? 1 : 0;
    return;
  }
  // The exact comparison with 1 works for loading because a loaded level adds exactly 1: three of
  // three gives 3 / 3. Levels finishing early still wait for the blend, and a finished blend still
  // waits for the levels.
  if (_Loading != 1.f || _Frame.mProgress.Value != 1.f) return;
  if (GFullScreenMovie->IsMoviePlaying()) GFullScreenMovie->StopMovie();
  if (Screen) Screen->FadeIn(SQUEEZE_TransitionFadeTime, SQUEEZE_TransitionReason);
  if (UGloamUISoundHolder* Sound = TransitionSound()) Sound->Close();
  CompletePlayerNode(_Instance, _Stack, TRUE);
}

void UGSOBActionSqueezeThroughPlayerNode::MashingTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                      FSqueezeThroughFrame& _Frame, FLOAT _Loading, FLOAT _DeltaTime) {
  // Kept from before the update, so the end of the tick can see whether progress fell past the
  // failure mark.
  const FLOAT Before = _Frame.mProgress.Value;
  // While nothing has loaded, waiting time and old presses are dropped, so they do not turn into a
  // burst of steps when loading begins.
  if (_Loading == 0.f) ResetMashingClock();
  const AGloamPlayerController* Controller = GetController(_Frame);
  // The request is latched rather than used directly, since a tick may pass without a step.
  // Several presses between two steps count as one.
  if (Controller && Controller->mActionMapManager && Controller->mActionMapManager->IsActionRequested(FName(TEXT("SqueezeThroughButton")))) {
    GPressLatch = TRUE;
  }
  GStepClock += _DeltaTime;
  // Fixed steps make mashing independent of the frame rate. With 2.5 step times on the clock, two
  // steps run and half a step time is carried over; a latched press counts for the first of them
  // only.
  while (GStepClock >= SQUEEZE_StepTime) {
    GStepClock -= SQUEEZE_StepTime;
    const FLOAT Target = MashingStep(_Frame, _Frame.mProgress.Value, _Loading, GPressLatch);
    // Each step restarts the blend towards its own target, so the pose glides instead of jumping.
    // As the target never exceeds loading, it can become 1 only when every level is in.
    BlendedFloatStart(_Frame.mProgress, Target, 1.f, 0.f, TRUE);
    GPressLatch = FALSE;
  }
  BlendedFloatUpdate(_Frame.mProgress, _DeltaTime);
  WriteSqueezeRatio(_Instance, _Frame, _Frame.mProgress.Value);
  // Completing leaves the frame to the executor's end: the sound steps below still run.
  if (_Frame.mProgress.Value == 1.f) CompletePlayerNode(_Instance, _Stack, TRUE);
  AGloamSmartObject* Object = OwnerObject(_Instance);
  if (UAkAudioDevice* Device = Object ? UGloamAudioDevice::GetEngineAudioDevice() : nullptr) {
    // The sound is driven by how fast progress changes, not by how far it has come.
    Device->SetRTPCValue(Object, SQUEEZE_ProgressRateRTPC, _Frame.mProgress.Rate, NAME_None, 0, static_cast<AkCurveInterpolation>(4));
  }
  // Plays on the downward crossing only: staying below the mark does not repeat it, while climbing
  // above and falling back plays it again.
  if (Object && Before > SQUEEZE_FailProgress && _Frame.mProgress.Value <= SQUEEZE_FailProgress) {
    Object->PlayAudioComponent(FName(TEXT("FailAudio")));
  }
}

// -- End --------------------------------------------------------------------------------------------

void UGSOBActionSqueezeThroughPlayerNode::OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _PlayerFrame) {
  auto& Frame = static_cast<FSqueezeThroughFrame&>(_PlayerFrame);
  // A run refused at its start saved nothing, so restoring here would write unset modes to the
  // hero.
  if (Frame.mbStarted) {
    AGloamPawn_Hero* Hero = GetHero(Frame);
    if (Hero && Hero->Mesh) {
      Hero->Mesh->RootMotionMode = static_cast<ERootMotionMode>(Frame.mSavedRootMotionMode);
      Hero->Mesh->RootMotionRotationMode = static_cast<ERootMotionRotationMode>(Frame.mSavedRootMotionRotationMode);
    }
    // A transition run has no contextual action, and it played no enter sound that would need an
    // exit sound.
    if (!Frame.ContextualAction.IsNone()) {
      if (AGloamSmartObject* Object = OwnerObject(_Instance)) {
        // A looping "play" needs its "stop" on the way out; the definition keeps it for every later use.
        if (auto* Definition = Cast<UGloamSmartObjectInstanceDefinition>(Object->GetDefinition())) {
          const UGSOComponentInstanceAudioDescriptor* Enter =
              FindAudioDescriptorById(Definition->mInstanceDescriptorList, FName(TEXT("EnterAudio")));
          UGSOComponentInstanceAudioDescriptor* Exit = FindAudioDescriptorById(Definition->mInstanceDescriptorList, FName(TEXT("ExitAudio")));
          // The name is compared without regard to case, and just this one enter event is matched;
          // other pairs keep the exit event they were given. The change has to come before
          // ExitAudio is played below.
          if (Enter && Enter->mPlayEvent && Exit && Exit->mPlayEvent &&
              appStricmp(*Enter->mPlayEvent->GetEventName(), TEXT("SFX_WS_Interac_Play")) == 0) {
            Exit->mPlayEvent->mEventName = TEXT("SFX_WS_Interac_Stop");
          }
        }
        Object->PlayAudioComponent(FName(TEXT("ExitAudio")));
      }
      if (auto* Actions = GetHUDComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions)) {
        Actions->RemoveAction(Frame.ContextualAction, 0);
      }
    }
    // Setting the value to itself with no rate stops the blend where it stands.
    BlendedFloatSet(Frame.mProgress, Frame.mProgress.Value, 0.f);
    Frame.mbStarted = 0;
  }
  // Every end gives the loader its usual slice and lets texture streaming run again.
  SetStreamingForSqueeze(FALSE);
}

#include "GloamNPCFaceFXComponent.h"
#include "GloamMathHelpers.h"

#include "GloamBarkManager.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnFaceFX.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FGloamNPCFacialState, GloamGame) {
  PROPERTY(mState);
  PROPERTY(mAnimSet);
  PROPERTY(mGroupName);
  PROPERTY(mAnimNames);
}

IMPLEMENT_CLASS(UGloamNPCFacialStateData) { PROPERTY(mStates, CPF_Edit); }

IMPLEMENT_CLASS(UGloamNPCFaceFXComponent) {
  CONFIG(AI);
  PROPERTY(mFaceMesh, CPF_Transient);
  PROPERTY(mPlayMode);
  PROPERTY(mLastAnimName);
  PROPERTY(mMinInterval, CPF_Edit | CPF_Config);
  PROPERTY(mMaxInterval, CPF_Edit | CPF_Config);
  PROPERTY(mCountdown);
  PROPERTY_BOOL(mbEnabled, CPF_Edit | CPF_Config);
  PROPERTY(mPlayingBark, CPF_Transient);
  PROPERTY_BOOL(mbAnimPlaying, CPF_Transient);
}

const FGloamNPCFacialState* UGloamNPCFacialStateData::FindState(BYTE _State) const {
  for (const FGloamNPCFacialState& Entry : mStates) {
    if (Entry.mState == _State) return &Entry;
  }
  return nullptr;
}

void UGloamNPCFaceFXComponent::Attach() {
  UActorComponent::Attach();
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(GetOwner())) mFaceMesh = NPC->Mesh;
}

UBOOL UGloamNPCFaceFXComponent::IsFacePlaying() const { return mFaceMesh && mFaceMesh->IsPlayingFaceFXAnim(); }

void UGloamNPCFaceFXComponent::Tick(FLOAT _DeltaTime) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(GetOwner());
  if (!NPC || !NPC->mFacialStateData || !mFaceMesh || !mFaceMesh->GetFaceFXInstance() || !mbEnabled) return;
  if (!IsFacePlaying() && (mPlayMode == PLAYMODE_None || mPlayMode == PLAYMODE_Second)) StartRandomMode();
  if (mPlayMode == PLAYMODE_None) return;
  // Drawn anew on every tick of the random mode: the second face comes by chance, not after an
  // interval that runs down.
  if (mPlayMode == PLAYMODE_Random) {
    mCountdown = Abs(mMinInterval + NextGameStreamFraction(mRandomSeed) * (mMaxInterval - mMinInterval));
  }
  mCountdown -= _DeltaTime;
  if (mCountdown < 0.f) {
    PlayStateFacialAnim(FACIAL_Second);
  } else if (mPlayMode == PLAYMODE_First || mPlayMode == PLAYMODE_Random) {
    PlayStateFacialAnim(FACIAL_First);
  }
}

void UGloamNPCFaceFXComponent::StartRandomMode() {
  // Also once the second face is over: from mode 1 nothing else would ever start a face again.
  if (mPlayMode != PLAYMODE_None && mPlayMode != PLAYMODE_Second) return;
  mPlayMode = PLAYMODE_Random;
  mLastAnimName = NAME_None;
  if (mFaceMesh) mFaceMesh->StopFaceFXAnim();
}

void UGloamNPCFaceFXComponent::StartRandomModeAndStopSound() {
  if (mPlayMode != PLAYMODE_None && mPlayMode != PLAYMODE_Second) return;
  if (mFaceMesh) mFaceMesh->StopFaceFXSound();
  StartRandomMode();
}

void UGloamNPCFaceFXComponent::PlayStateFacialAnim(EWhich _Which) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(GetOwner());
  if (IsFacePlaying() || !NPC || !NPC->mFacialStateData) return;
  const FGloamNPCFacialState* Entry = NPC->mFacialStateData->FindState(NPC->mOverrideState);
  if (!Entry) return;
  const FString& Name = Entry->mAnimNames[_Which == FACIAL_Second ? 1 : 0];
  if (Name.IsEmpty() || FName(*Name) == mLastAnimName) return;
  PlayOnMesh(Entry->mAnimSet, Entry->mGroupName, Name, nullptr, _Which == FACIAL_Second ? PLAYMODE_Second : PLAYMODE_First);
}

UBOOL UGloamNPCFaceFXComponent::PlayFacialAnim(UFaceFXAnimSet* _AnimSet, const FString& _GroupName, const FString& _AnimName,
                                               USoundCue* _Sound) {
  return PlayOnMesh(_AnimSet, _GroupName, _AnimName, _Sound, PLAYMODE_None);
}

UBOOL UGloamNPCFaceFXComponent::PlayOnMesh(UFaceFXAnimSet* _AnimSet, const FString& _GroupName, const FString& _AnimName,
                                           USoundCue* _Sound, BYTE _PlayMode) {
  // Without a mesh there is nothing to play on, and nothing changes.
  if (!mFaceMesh) return FALSE;
  const UBOOL bPlayed = mFaceMesh->PlayFaceFXAnim(_AnimSet, _AnimName, _GroupName, _Sound);
  mPlayMode = _PlayMode;
  mLastAnimName = FName(*_AnimName);
  return bPlayed;
}

UBOOL UGloamNPCFaceFXComponent::PlayBarkFaceFX(UFaceFXAnimSet* _AnimSet, const FString& _AnimName,
                                               UGloamBarkRequestBase* _Request) {
  if (!mFaceMesh || !_Request) return FALSE;
  // A face that cannot start leaves the voice to post the line itself.
  if (_AnimSet && !PlayFacialAnim(_AnimSet, FString(), _AnimName, nullptr)) return FALSE;
  mPlayingBark = _Request;
  mbAnimPlaying = 1;
  return TRUE;
}

void UGloamNPCFaceFXComponent::StopBarkFaceFX() {
  if (!mPlayingBark) return;
  mPlayingBark = nullptr;
  mbAnimPlaying = 0;
  if (mFaceMesh) mFaceMesh->StopFaceFXAnim();
}

void UGloamNPCFaceFXComponent::StopFaceFXAnim() {
  mPlayingBark = nullptr;
  mbAnimPlaying = 0;
  if (mFaceMesh) mFaceMesh->StopFaceFXAnim();
}

// == The NPC's bark faces ===========================================================================

UBOOL AGloamPawn_NPC::PlayBarkFaceFX(UFaceFXAnimSet* _AnimSet, const FString& _AnimName, UGloamBarkRequestBase* _Request) {
  return mFaceFXComponent ? mFaceFXComponent->PlayBarkFaceFX(_AnimSet, _AnimName, _Request) : FALSE;
}

namespace {
// A face the NPC's own stop may end (none while the component plays in another mode): it goes
// back to its random idle faces, none current.
UGloamNPCFaceFXComponent* TakeBackFace(UGloamNPCFaceFXComponent* _Face) {
  if (!_Face || _Face->mPlayMode != UGloamNPCFaceFXComponent::PLAYMODE_None) return nullptr;
  _Face->mPlayMode = UGloamNPCFaceFXComponent::PLAYMODE_Random;
  _Face->mLastAnimName = NAME_None;
  return _Face;
}
}  // namespace

void AGloamPawn_NPC::StopBarkFaceFX() {
  if (UGloamNPCFaceFXComponent* Face = TakeBackFace(mFaceFXComponent)) Face->StopBarkFaceFX();
}

void AGloamPawn_NPC::StopFaceFXAnim() {
  if (UGloamNPCFaceFXComponent* Face = TakeBackFace(mFaceFXComponent)) Face->StopFaceFXAnim();
}

// == The NPC's faces ================================================================================

void AGloamPawn_NPC::TickFacialAnimation(FLOAT _DeltaSeconds) {
  if (!mFacialStateData || IsTemplate()) return;
  if (!mFaceFXComponent || mFaceFXComponent->IsPendingKill()) {
    mFaceFXComponent = ConstructObject<UGloamNPCFaceFXComponent>(this);
    // The NPC's tick runs it: the engine must not tick it again.
    mFaceFXComponent->bTickComponent = 0;
    AttachComponent(mFaceFXComponent);
  }
  mFaceFXComponent->Tick(_DeltaSeconds);
  // The bark's face is under way: its line sounds from now on.
  if (mBarkVoice && mFaceFXComponent->mPlayingBark && (mBarkVoice->Flags & UGloamBarkVoice::VOICEFLAG_DeferredStart))
    mBarkVoice->PostDeferredEvent();
}

/*
 * Plays sounds from animation notifies and tells the game's sound manager about them. The event
 * notify filters by authority, the global switch, play direction and the NPC's own consent, then
 * plays the event and broadcasts a sound record with a location and instigator. The foley notify
 * picks a foley definition from the pawn, or from the mesh component when the owner is no pawn,
 * and lets it play the chosen type. Both obey the animation sound switch in the audio manager's
 * flags.
 */
#include "GloamAnimNotifySounds.h"

#include "GloamAudioManager.h"
#include "GloamFoleyDefinition.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamSmartObject.h"
#include "GloamSoundManager.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAnimNotify_AkEvent) {
  PROPERTY(mSoundProperties, CPF_Edit);
  PROPERTY(mPlayDirection, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAnimNotify_Foley) {
  PROPERTY_ENUM(FoleyType, EFoleyType, CPF_Edit);
  PROPERTY(FoleyEmitterId, CPF_Edit);
  PROPERTY(FoleyTypeName, CPF_Edit);
}

// Rate and time step must agree on the direction. At rate 1, going from 0.2 to 0.5 passes as
// forward; a loop from 0.9 back to 0.1 has a step of -0.8 and passes as neither forward nor
// backward. Zero rate with zero step counts as forward, and any other direction value lets
// everything through.
UBOOL PassesNotifyPlayDirection(BYTE _Direction, const FAnimNotifyEventRecord& _Record) {
  const FLOAT Rate = _Record.PlayRate;
  const FLOAT Change = _Record.CurrentTime - _Record.PreviousTime;
  if (_Direction == NOTIFYDIR_Forward) return Rate >= 0.f && Change >= 0.f;
  if (_Direction == NOTIFYDIR_Backward) return Rate < 0.f && Change < 0.f;
  return TRUE;
}

UBOOL AreAnimationSoundsOff() {
  const UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr;
  // Without a game info or audio manager there is no switch to read, so sounds count as on.
  return Audio && (Audio->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_AnimSoundsOff) != 0;
}

void UGloamAnimNotify_AkEvent::Notify(const FAnimNotifyEventRecord& _Record) {
  USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(_Record.MeshComponent);
  const UActorComponent* Component = Cast<UActorComponent>(_Record.MeshComponent);
  AActor* Owner = Component ? Component->GetOwner() : nullptr;
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Owner);
  if (Hero && Hero->IsNotAuthority()) return;
  if (AreAnimationSoundsOff() || !PassesNotifyPlayDirection(mPlayDirection, _Record)) return;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Owner);
  if (NPC && !NPC->CanPlayAnimSound(_Record.CurrentTime - _Record.PreviousTime, _Record.PlayRate)) return;

  // Played before the sound manager is looked up, so a notify without sound properties is still
  // heard and merely sends no record.
  PlayEventOnOwner(_Record);

  UGloamSoundManager* Sounds = GCurrentGameInfo ? GCurrentGameInfo->SoundManager : nullptr;
  if (!mSoundProperties || !Sounds) return;
  SoundEventRecord Sound = mSoundProperties->MakeRecord();
  const INT Bone = Mesh ? Mesh->MatchRefBone(BoneName) : INDEX_NONE;
  // The location is taken from the claw object, then the notify's bone, then the owner. If none of
  // them exists, the record keeps the location MakeRecord gave it.
  if (Hero && BoneName == FName(TEXT("Claw")) && Hero->mClawObject) {
    Sound.mLocation = Hero->mClawObject->Location;
  } else if (Bone != INDEX_NONE) {
    // A mesh that never posed has no bone transforms yet: pose it first, or the bone would read
    // as the world's origin.
    if (!Mesh->SpaceBases.IsValidIndex(Bone)) Mesh->RefreshBoneTransforms();
    Sound.mLocation = Mesh->GetBoneMatrix(Bone).GetOrigin();
  } else if (Owner) {
    Sound.mLocation = Owner->Location;
  }
  if (NPC) {
    Sound.mIndex = NPC->mSoundIndex;
    Sound.mSecondLocation = NPC->mSoundVector;
  }
  if (const AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(Owner)) Sound.mIndex = SmartObject->mSoundIndex;
  Sound.mInstigator = Owner;
  Sounds->BroadcastSoundEvent(Sound);
}

FString UGloamAnimNotify_AkEvent::GetEditorComment() const {
  if (mPlayDirection == NOTIFYDIR_Forward) return FString(TEXT(" >> "));
  if (mPlayDirection == NOTIFYDIR_Backward) return FString(TEXT(" << "));
  return FString();
}

FColor UGloamAnimNotify_AkEvent::GetEditorColor() const {
  if (mPlayDirection == NOTIFYDIR_Forward) return FColor(208, 0, 0, 255);
  if (mPlayDirection == NOTIFYDIR_Backward) return FColor(160, 0, 0, 255);
  return FColor(240, 0, 0, 255);
}

void UGloamAnimNotify_Foley::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AreAnimationSoundsOff()) return;
  const UActorComponent* Component = Cast<UActorComponent>(_Record.MeshComponent);
  AActor* Owner = Component ? Component->GetOwner() : nullptr;
  AGloamPawn* Pawn = Cast<AGloamPawn>(Owner);
  if (Pawn && !Pawn->CanPlayFoley()) return;
  UGloamFoleyDefinition* Definition = nullptr;
  // A pawn without a definition stays silent, as the mesh component is asked only when there is no
  // pawn. In that case PlayFoley receives a null pawn.
  if (Pawn) {
    Definition = Pawn->mFoleyDefinition;
  } else if (const UGloamSkeletalMeshComponent* Mesh = Cast<UGloamSkeletalMeshComponent>(_Record.MeshComponent)) {
    Definition = Cast<UGloamFoleyDefinition>(Mesh->mFoleyDefinition);
  }
  if (Definition) Definition->PlayFoley(FoleyType, Pawn, FoleyEmitterId);
}

void UGloamAnimNotify_Foley::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  const UEnum* Types = TEnumTraits<EFoleyType>::StaticEnum();
  // The index is checked against the enum first, since the stored byte may lie past its last
  // entry; the name then becomes empty. Otherwise the entry's first five characters are cut off.
  const FName Entry = Types && FoleyType < Types->NumEnums() ? Types->GetEnum(FoleyType) : FName(NAME_None);
  FoleyTypeName = Entry.IsNone() ? FString() : Entry.ToString().Mid(5);
  Super::PostEditChangeProperty(_Event);
}

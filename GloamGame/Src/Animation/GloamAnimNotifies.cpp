// The game's animation notifies.
#include "GloamAnimNotifies.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamUILoadingScreen.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "GloamMarksmanComponent.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"
#include "UnController.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamAnimNotify_ActivateProjectile) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_AnimationCancel) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_AttachEquipment) {
  CONFIG(Engine);
  PROPERTY(mHeldItemKind, CPF_Edit);
  PROPERTY(mSocketIndex, CPF_Edit);
  // A bit mask. Notify tests it for ATTACHEQUIPMENT_Show, and the other mFlags members here are
  // likewise tested bit by bit.
  PROPERTY_INT(mFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_AudioCue) {
  CONFIG(Engine);
  PROPERTY(mCueObject, CPF_Edit);
  PROPERTY(mCue, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_BindWeapon) {
  CONFIG(Engine);
  PROPERTY(mBindMode, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_BodyPosition) {
  CONFIG(Engine);
  PROPERTY(mBodyPosition, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_ChangeStance) {
  CONFIG(Engine);
  PROPERTY(mStance, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_DisableDamage) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_EnableDamage) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_EarlyInterrupt) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_FadeToBlack) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_FootPose) {
  CONFIG(Engine);
  PROPERTY(mFootPose, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_Guidance) {
  CONFIG(Engine);
  PROPERTY(mValue, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_HideAllEquipment) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_HoldLightSourceAtPosition) {
  CONFIG(Engine);
  PROPERTY(mLightSourcePosition, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_MugNPC) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_RemoveEquipment) {
  CONFIG(Engine);
  PROPERTY(mHeldItemKind, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_SetPlayRate) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_ShakeEvent) {
  CONFIG(Engine);
  PROPERTY(mShakeKind, CPF_Edit);
  PROPERTY(mScale, CPF_Edit);
}
// Adds no properties: its Notify ends in the shake event's, which reads mShakeKind and mScale.
IMPLEMENT_CLASS(UGloamAnimNotify_ClawEvent) {}
IMPLEMENT_CLASS(UGloamAnimNotify_NPCSpawnAmmo) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_NPCAttachAmmoToWeapon) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_HandsBlending) {
  CONFIG(Engine);
  PROPERTY(mBlendTime, CPF_Edit);
  PROPERTY(mHandsState, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_SpawnArrow) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNotify_Takedown) {
  CONFIG(Engine);
  PROPERTY(mTakedownState, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mTakedownTypes, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNotify_TSensorControl) {
  CONFIG(Engine);
  PROPERTY(mValue, CPF_Edit);
}

// ---- reaching the owner ----

AActor* GetAnimNotifyOwner(const FAnimNotifyEventRecord& _Record) {
  // Null when the record's mesh is not an actor component; the casts in the helpers below pass
  // that null on.
  const UActorComponent* Component = Cast<UActorComponent>(_Record.MeshComponent);
  return Component ? Component->GetOwner() : nullptr;
}

AGloamPawn_Hero* GetAnimNotifyHero(const FAnimNotifyEventRecord& _Record) {
  return Cast<AGloamPawn_Hero>(GetAnimNotifyOwner(_Record));
}

// Strict form: the mesh must belong to the NPC itself. GetAnimNotifyPawnNPC also accepts a mesh
// owned by a controller.
AGloamPawn_NPC* GetAnimNotifyNPC(const FAnimNotifyEventRecord& _Record) {
  return Cast<AGloamPawn_NPC>(GetAnimNotifyOwner(_Record));
}

AGloamPawn_NPC* GetAnimNotifyPawnNPC(const FAnimNotifyEventRecord& _Record) {
  AActor* Owner = GetAnimNotifyOwner(_Record);
  // A pawn owner settles the answer, even when it is no NPC and the result is null. Only other
  // owners are tried as a controller, whose pawn is then used.
  if (APawn* Pawn = Cast<APawn>(Owner)) return Cast<AGloamPawn_NPC>(Pawn);
  const AController* Controller = Cast<AController>(Owner);
  return Controller ? Cast<AGloamPawn_NPC>(Controller->Pawn) : nullptr;
}

// ---- NPC notifies ----

namespace {
// Also turns away an NPC that is being destroyed, so that no ammo is spawned for or attached to
// it.
AGloamPawn_NPC* LiveNotifyNPC(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_NPC* NPC = GetAnimNotifyNPC(_Record);
  return NPC && !NPC->IsPendingKillActor() ? NPC : nullptr;
}
}  // namespace

void UGloamAnimNotify_NPCSpawnAmmo::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_NPC* NPC = LiveNotifyNPC(_Record)) NPC->SpawnAmmo();
}

void UGloamAnimNotify_NPCAttachAmmoToWeapon::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_NPC* NPC = LiveNotifyNPC(_Record)) NPC->AttachAmmoToWeapon();
}

void UGloamAnimNotify_HandsBlending::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record);
  // An editor preview has no game to blend the hands of.
  const AWorldInfo* Info = Hero ? Hero->GetWorldInfo() : nullptr;
  if (Info && Info->Game) Hero->RequestHandsBlend(mBlendTime, mHandsState);
}

void UGloamAnimNotify_ActivateProjectile::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_NPC* NPC = GetAnimNotifyNPC(_Record)) NPC->NotifyProjectileActivated();
}

void UGloamAnimNotify_AudioCue::Notify(const FAnimNotifyEventRecord& _Record) {
  AActor* Owner = GetAnimNotifyOwner(_Record);
  if (!Owner) return;
  // The NPC is tried first, and may be reached through its controller. A lite NPC must own the
  // mesh directly, and with other owners the cue is dropped.
  if (AGloamPawn_NPC* NPC = GetAnimNotifyPawnNPC(_Record)) {
    NPC->NotifyAudioCue(mCue, mCueObject);
  } else if (AGloamNPCLite* Lite = Cast<AGloamNPCLite>(Owner)) {
    Lite->PlayAudioCue(mCue, mCueObject);
  }
}

void UGloamAnimNotify_BindWeapon::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_NPC* NPC = GetAnimNotifyNPC(_Record)) NPC->QueueWeaponBind(mBindMode, mBindValue);
}

void UGloamAnimNotify_BodyPosition::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_NPC* NPC = GetAnimNotifyPawnNPC(_Record)) NPC->SetBodyPosition(mBodyPosition);
}

void UGloamAnimNotify_ChangeStance::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_NPC* NPC = GetAnimNotifyPawnNPC(_Record);
  if (!NPC) return;
  // With the restore bit mStance is ignored: the stance already requested is applied again, and
  // without a request nothing changes.
  if (mFlags & CHANGESTANCE_Restore) {
    if (NPCAnimGetStanceRequest(NPC->mAnimComponent)) NPCAnimReapplyStance(NPC->mAnimComponent, FALSE);
  } else {
    NPC->SetStance(mStance, FALSE);
  }
}

void UGloamAnimNotify_DisableDamage::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_NPC* NPC = GetAnimNotifyNPC(_Record)) NPC->DisableDamage();
}

void UGloamAnimNotify_EnableDamage::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_NPC* NPC = GetAnimNotifyNPC(_Record)) NPC->EnableDamage();
}

void UGloamAnimNotify_EarlyInterrupt::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_NPC* NPC = GetAnimNotifyPawnNPC(_Record);
  // Passes the record and this notify's offset on to the animation component; an NPC without one
  // ignores the event.
  if (NPC && NPC->mAnimComponent) NPCAnimSendEarlyInterrupt(NPC->mAnimComponent, _Record, NotifyOffset);
}

// Swaps left and right and keeps contact or passing, so mirroring twice gives the first pose back.
// Values outside the four poses come back unchanged.
BYTE UGloamAnimNotify_FootPose::MirrorFootPose(BYTE _Pose) {
  switch (_Pose) {
    case FOOTPOSE_LeftContact: return FOOTPOSE_RightContact;
    case FOOTPOSE_RightContact: return FOOTPOSE_LeftContact;
    case FOOTPOSE_LeftPassing: return FOOTPOSE_RightPassing;
    case FOOTPOSE_RightPassing: return FOOTPOSE_LeftPassing;
    default: return _Pose;
  }
}

BYTE UGloamAnimNotify_FootPose::FootPoseFor(const FAnimNotifyEventRecord& _Record) const {
  // A mirrored animation puts the other foot down, so the authored pose holds only for unmirrored
  // playback.
  return (_Record.Flags & ANIMNOTIFYF_Mirrored) ? MirrorFootPose(mFootPose) : mFootPose;
}

FString UGloamAnimNotify_FootPose::GetEditorComment() const {
  // Indexed by the pose value, so the order must follow pose values 0 to 3. The text shows the
  // authored pose, as there is no playback here that could be mirrored.
  static const TCHAR* const Comments[] = {TEXT("LFoot Contact"), TEXT("RFoot Contact"), TEXT("LFoot Passing"),
                                          TEXT("RFoot Passing")};
  return FString(mFootPose < 4 ? Comments[mFootPose] : TEXT("UnHandled Case"));
}

void UGloamAnimNotify_FootPose::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_NPC* NPC = GetAnimNotifyPawnNPC(_Record);
  // Sends the notify and the record, not a finished pose: FootPoseFor needs both to tell which
  // foot is meant.
  if (NPC && NPC->mAnimComponent) NPCAnimSendFootPose(NPC->mAnimComponent, _Record, this);
}

void UGloamAnimNotify_HoldLightSourceAtPosition::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_NPC* NPC = GetAnimNotifyPawnNPC(_Record);
  UGloamNPCAnimComponent* Holder = NPC ? NPC->mAnimComponent : nullptr;
  if (!Holder) return;
  // Only stores the request on the animation component, and a later notify overwrites it. The node
  // comes from the record, so it can differ between playbacks of the same notify.
  Holder->mLightSourcePosition = mLightSourcePosition;
  Holder->mLightSourceNode = _Record.Values[0];
  Holder->mLightSourceBlend = 0.5f;
}

void UGloamAnimNotify_Takedown::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_NPC* NPC = GetAnimNotifyNPC(_Record);
  if (!NPC || !NPC->PassesActorChecks()) return;
  NPC->mTakedownState = mTakedownState;
  // One bit decides for the whole list: each type is either set or cleared. Block flags of types
  // not listed stay as they were.
  for (BYTE Type : mTakedownTypes) {
    if (mFlags & TAKEDOWNNOTIFY_EnableTypes) {
      NPC->SetBlockFlag(Type);
    } else {
      NPC->ClearBlockFlag(Type);
    }
  }
  // The flag is written either way, so a takedown notify without this bit clears what an earlier
  // one set.
  if (mFlags & TAKEDOWNNOTIFY_StateFlag) {
    NPC->mStateFlags |= AGloamPawn_NPC::NPCSTATE_TakedownNotifyFlag;
  } else {
    NPC->mStateFlags &= ~AGloamPawn_NPC::NPCSTATE_TakedownNotifyFlag;
  }
}

// ---- hero notifies ----

void UGloamAnimNotify_AttachEquipment::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record)) {
    Hero->AttachHeldItem(mHeldItemKind, mSocketIndex, (mFlags & ATTACHEQUIPMENT_Show) != 0, TRUE);
  }
}

void UGloamAnimNotify_RemoveEquipment::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record)) Hero->DetachHeldItem(mHeldItemKind);
}

namespace {

// Returns the mesh only while the marksman component has a bow; otherwise null. The hero must not
// be null.
UPrimitiveComponent* BowMeshOf(const AGloamPawn_Hero* _Hero) {
  const UGloamMarksmanComponent* Marksman = _Hero->mMarksmanComponent;
  return Marksman && Marksman->mBow ? Marksman->mBowMesh : nullptr;
}

}  // namespace

void UGloamAnimNotify_HideAllEquipment::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record);
  if (!Hero) return;
  // What was hidden is remembered per mesh, as one notify object can serve several characters
  // playing the same animation. A second firing before the end finds its entry again instead of
  // adding another.
  FHidden* Entry = nullptr;
  for (FHidden& Hidden : mHidden) {
    if (Hidden.MeshComponent == _Record.MeshComponent) Entry = &Hidden;
  }
  if (!Entry) {
    // The pointer is taken after Add, because growing the array can move its entries.
    Entry = &mHidden(mHidden.Add());
    Entry->MeshComponent = _Record.MeshComponent;
  }
  // Slot 0 holds nothing; items hidden already are not this notify's to show again.
  for (INT Slot = 0; Slot < HELDITEM_Count; ++Slot) {
    UMeshComponent* Item = Hero->mHeldItems[Slot];
    if (!Item) continue;
    // One bit per slot: visible items in slots 1 and 3 give a mask of 10. The bit is set before
    // the item is hidden, since afterwards every item would look hidden already. On a repeated
    // firing the earlier bits stay. HELDITEM_Count must not exceed the bits in the mask.
    if (!Item->HiddenGame) Entry->ItemsMask |= 1u << Slot;
    Item->SetHiddenGame(TRUE);
  }
  UPrimitiveComponent* Bow = BowMeshOf(Hero);
  // The bow comes back only when this firing hid it.
  Entry->bBow = Bow && !Bow->HiddenGame;
  if (Bow) Bow->SetHiddenGame(TRUE);
}

void UGloamAnimNotify_HideAllEquipment::NotifyEnd(const FAnimNotifyEventRecord& _Record, FLOAT /*_Time*/) {
  INT Index = INDEX_NONE;
  for (INT i = 0; i < mHidden.Num(); ++i) {
    if (mHidden(i).MeshComponent == _Record.MeshComponent) Index = i;
  }
  if (Index == INDEX_NONE) return;
  // Copied, because Remove destroys the entry. It goes even when nothing will be shown again, so
  // that the list does not keep entries for finished playbacks.
  const FHidden Hidden = mHidden(Index);
  mHidden.Remove(Index);
  AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record);
  if (!(mFlags & HIDEEQUIPMENT_ShowAtEnd) || !Hero) return;
  for (INT Slot = 0; Slot < HELDITEM_Count; ++Slot) {
    // The mask names slots, not items: an item put in the slot meanwhile is the one shown, and a
    // slot emptied meanwhile is skipped.
    if ((Hidden.ItemsMask & (1u << Slot)) && Hero->mHeldItems[Slot]) Hero->mHeldItems[Slot]->SetHiddenGame(FALSE);
  }
  if (Hidden.bBow) {
    // Looked up again, as the hero may have lost the bow since it was hidden.
    if (UPrimitiveComponent* Bow = BowMeshOf(Hero)) Bow->SetHiddenGame(FALSE);
  }
}

void UGloamAnimNotify_ShakeEvent::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record);
  // Only the player feels the shakes: a hero under another controller has none to start.
  if (!Hero || !Cast<AGloamPlayerController>(Hero->Controller) || !Hero->mShakeSystem) return;
  // A kind the shake system does not have gives null, and nothing starts.
  if (UGloamShakeEvent* Shake = Hero->mShakeSystem->GetShakeOfKind(mShakeKind)) {
    Hero->mShakeSystem->AddShake(Shake, mScale, TRUE, TRUE);
  }
}

void UGloamAnimNotify_ClawEvent::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record);
  FGloam3CController* Controller3C = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
  // dynamic_cast gives null both for a missing request and for one of another type, so the impact
  // appears only with a vertical navigation request.
  if (auto* Request = Controller3C ? dynamic_cast<FGloam3CVerticalNavigation*>(
                                         Controller3C->GetMoveRequest(MOVEREQ_VerticalNavigation))
                                   : nullptr) {
    Request->SpawnClawImpact();
  }
  // Runs whether or not an impact was spawned; the shake has its own checks on the hero.
  UGloamAnimNotify_ShakeEvent::Notify(_Record);
}

void UGloamAnimNotify_SpawnArrow::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record);
  // A hero being destroyed, unreachable to the garbage collector or outside a level gets no arrow.
  // The component manager below is checked for destruction separately.
  if (!Hero || Hero->IsPendingKillActor() || Hero->HasAnyFlags(RF_Unreachable) || !Hero->GetLevel()) return;
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  if (!Manager || Manager->IsPendingKill() || !Manager->Controller) return;
  if (auto* Request = dynamic_cast<FGloamMarksmanMoveRequest*>(Manager->Controller->GetMoveRequest(MOVEREQ_Marksman))) {
    // Only raises a request on the marksman move; no arrow is created here. Firing twice before it
    // is handled leaves the same single request.
    Request->NockRequested = 1;
  }
}

// ---- the UI ----

void UGloamAnimNotify_FadeToBlack::Notify(const FAnimNotifyEventRecord& /*_Record*/) {
  // The record is not used: the fade covers the screen whichever actor plays the animation.
  // Without a UI manager or transition screen nothing happens.
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  auto* Screen = Manager ? Manager->GetComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen) : nullptr;
  if (!Screen) return;
  // FadeOut goes to black and FadeIn comes back from it. Both pass the same BLACKSCREEN_AnimNotify
  // reason, so a fade back names the same source as the fade it ends.
  if (mFlags & FADETOBLACK_ToBlack) {
    Screen->FadeOut(mDuration, BLACKSCREEN_AnimNotify);
  } else {
    Screen->FadeIn(mDuration, BLACKSCREEN_AnimNotify);
  }
}

// What a smart object offers around it besides its interface: the audio of its audio descriptors
// (and the AI's hearing of it), the hits it takes, the physical reactions they start, its placing
// at another mesh's socket and the transform of its interaction slot.
#include "GloamSmartObject.h"

#include "AkSoundAssets.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamAudioDevice.h"
#include "GloamFramework.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamProjectile.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSocketTransforms.h"
#include "GloamSoundManager.h"
#include "GloamSurfaceTypes.h"
#include "UnAkAudioDevice.h"
#include "UnAkComponent.h"

namespace {

// The two audio option bits of a definition's shared data, and the emitter bits they land on.
constexpr DWORD GSOSHARED_AudioOptionA = 0x10;
constexpr DWORD GSOSHARED_AudioOptionB = 0x20;

// Null when the definition is not an instance definition; callers then treat the shared flags as
// 0.
const UGloamSmartObjectDescriptor* SharedDataOf(const AGloamSmartObject* _Object) {
  const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(_Object->mDefinition);
  return Instance ? Instance->GetInstanceObjectDescriptor() : nullptr;
}

// Shared 0x10 gives the emitter's 0x20 and shared 0x20 its 0x10; its other bits stay.
void CopyAudioOptions(DWORD _Shared, UAkComponent* _Emitter) {
  // Both bits are cleared before the shared ones are applied, so an option that the shared data
  // lacks is switched off on the emitter, not left from before.
  DWORD Flags = _Emitter->mComponentFlags & ~(DWORD)(UAkComponent::AKCOMP_NeverOccluded | UAkComponent::AKCOMP_DiscardPaths);
  if (_Shared & GSOSHARED_AudioOptionA) Flags |= UAkComponent::AKCOMP_DiscardPaths;
  if (_Shared & GSOSHARED_AudioOptionB) Flags |= UAkComponent::AKCOMP_NeverOccluded;
  _Emitter->mComponentFlags = Flags;
}

FName EmitterName(const UGSOComponentInstanceAudioDescriptor* _Descriptor) {
  return _Descriptor->mGameObjectName.IsEmpty() ? FName() : FName(*_Descriptor->mGameObjectName);
}

// Searches the instance definition's own descriptor list. Without such a definition the result is
// null, and play or stop by id does nothing.
UGSOComponentInstanceAudioDescriptor* FindAudioDescriptor(const AGloamSmartObject* _Object, FName _Id) {
  const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(_Object->mDefinition);
  return Instance ? FindAudioDescriptorById(Instance->mInstanceDescriptorList, _Id) : nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Audio.

void AGloamSmartObject::PlayAudioComponent(FName _Id) {
  if (!IsConstructionValid()) return;
  if (UGSOComponentInstanceAudioDescriptor* Descriptor = FindAudioDescriptor(this, _Id)) PlayAudioDescriptor(Descriptor);
}

void AGloamSmartObject::StopAudioComponent(FName _Id) {
  if (!IsConstructionValid()) return;
  if (UGSOComponentInstanceAudioDescriptor* Descriptor = FindAudioDescriptor(this, _Id)) StopAudioDescriptor(Descriptor);
}

// One name serves twice: it picks the emitter that plays the event, and it is the socket or bone
// at which the AI hears the sound. Keep both calls on the same name, or the two would drift apart.
void AGloamSmartObject::PlayAudioDescriptor(UGSOComponentInstanceAudioDescriptor* _Descriptor) {
  if (!IsConstructionValid() || !_Descriptor) return;
  const FName Name = EmitterName(_Descriptor);
  PostAudioEvent(_Descriptor->mPlayEvent, Name, _Descriptor->mAttenuationScale);
  RaiseAISoundEvent(_Descriptor->mSoundParameters, Name, nullptr);
}

// Plays like PlayAudioDescriptor, but the hit goes along into the AI's sound record, where its
// location is stored.
void AGloamSmartObject::PlayAudioDescriptorAt(UGSOComponentInstanceAudioDescriptor* _Descriptor, const FGloamHitDescription& _Hit) {
  if (!IsConstructionValid() || !_Descriptor) return;
  const FName Name = EmitterName(_Descriptor);
  PostAudioEvent(_Descriptor->mPlayEvent, Name, _Descriptor->mAttenuationScale);
  RaiseAISoundEvent(_Descriptor->mSoundParameters, Name, &_Hit);
}

// For callers that bring their own event and sound parameters: no descriptor is looked up, yet the
// sound takes the same two steps, to the audio device and to the AI.
void AGloamSmartObject::PlayAudioEvent(UAkEvent* _Event, UGloamSoundProperties* _SoundParameters, FName _Name,
                                       FLOAT _Attenuation) {
  if (!IsConstructionValid()) return;
  PostAudioEvent(_Event, _Name, _Attenuation);
  RaiseAISoundEvent(_SoundParameters, _Name, nullptr);
}

void AGloamSmartObject::StopAudioDescriptor(UGSOComponentInstanceAudioDescriptor* _Descriptor) {
  if (!IsConstructionValid() || !_Descriptor) return;
  const FName Name = EmitterName(_Descriptor);
  // A stop event of the descriptor takes precedence, and the fade time is then not used. Without
  // one, the play event itself is stopped with that fade.
  if (_Descriptor->mStopEvent) {
    UGloamAudioDevice::PostSoundEvent(this, _Descriptor->mStopEvent, Name);
  } else {
    StopAudioEvent(_Descriptor->mPlayEvent, Name, _Descriptor->mFadeTime);
  }
}

// Stops the event on the emitter of the given name, so the same event playing on this object under
// another name goes on. The name must be the one it was played with.
void AGloamSmartObject::StopAudioEvent(UAkEvent* _Event, FName _Name, FLOAT _FadeTime) {
  if (!IsConstructionValid() || !_Event) return;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  // The action below goes straight to the sound engine, so the engine must be initialized first.
  if (!Device || !UAkAudioDevice::IsSoundEngineInitialized()) return;
  UAkComponent* Emitter = Device->FindOrCreateEmitter(this, _Name);
  const AkGameObjectID Object = Emitter ? Emitter->GetGameObjectID() : AK_INVALID_GAME_OBJECT;
  if (Object == AK_INVALID_GAME_OBJECT) return;
  // Seconds become whole milliseconds: 0.25 gives 250. A negative fade is raised to 0 first, as
  // the cast to the unsigned AkTimeMs would otherwise make it a huge time.
  AK::SoundEngine::ExecuteActionOnEvent(_Event->GetEventID(), AK::SoundEngine::AkActionOnEventType_Stop, Object,
                                        (AkTimeMs)appRound(Max(_FadeTime, 0.f) * 1000.f), AkCurveInterpolation_Linear);
}

// Sets the options on the unnamed emitter without playing anything. With neither option set it
// returns early and leaves the emitter's bits alone, whereas PostAudioEvent clears them in that
// case.
void AGloamSmartObject::ApplyAudioOptions() {
  const UGloamSmartObjectDescriptor* Shared = SharedDataOf(this);
  const DWORD Options = Shared ? Shared->mFlags & (GSOSHARED_AudioOptionA | GSOSHARED_AudioOptionB) : 0;
  if (!Options) return;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (UAkComponent* Emitter = Device ? Device->FindOrCreateEmitter(this, NAME_None) : nullptr) CopyAudioOptions(Options, Emitter);
}

// Posts the event, then brings the emitter of that name up to date. Flags and attenuation belong
// to the emitter rather than to the single sound, so the latest post under a name sets them for
// whatever else plays there.
void AGloamSmartObject::PostAudioEvent(UAkEvent* _Event, FName _Name, FLOAT _Attenuation) {
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (!Device) return;
  UGloamAudioDevice::PostSoundEvent(this, _Event, _Name);
  UAkComponent* Emitter = Device->FindOrCreateEmitter(this, _Name);
  if (!Emitter) return;
  const UGloamSmartObjectDescriptor* Shared = SharedDataOf(this);
  CopyAudioOptions(Shared ? Shared->mFlags : 0, Emitter);
  Emitter->SetAttenuationScale(_Attenuation);
}

// Builds a sound record from the parameters and broadcasts it through the sound manager. Without
// parameters the sound is audible to the player but raises nothing for the AI.
void AGloamSmartObject::RaiseAISoundEvent(UGloamSoundProperties* _SoundParameters, FName _Name, const FGloamHitDescription* _Hit) {
  UGloamSoundManager* Sounds = GetGloamSoundManager();
  if (!Sounds || !_SoundParameters) return;
  SoundEventRecord Sound = _SoundParameters->MakeRecord();
  // Only the bit that says the AI is to hear it.
  Sound.mFlags &= SoundEventRecord::FLAG_DebugDraw;
  Sound.mInstigator = this;
  // The record's mNormal takes the hit's location, or zero when the sound comes from no hit.
  Sound.mNormal = _Hit ? _Hit->HitLocation : FVector(0.f, 0.f, 0.f);
  Sound.mIndex = mRoomId;
  // The actor's location is the default; it stands when there is no name or no group mesh yields a
  // place for it.
  Sound.mLocation = Location;
  if (!_Name.IsNone()) {
    // The first group mesh that has the socket or bone sounds there.
    for (const FGloamSOMeshGroup& Group : mGroups) {
      FVector At(0.f, 0.f, 0.f), Scale;
      FRotator Rotation;
      if (auto* Skeletal = Cast<USkeletalMeshComponent>(Group.mMeshComponent)) {
        // The name is tried as a socket first and then as a bone.
        if (!Skeletal->GetSocketWorldLocationAndRotation(_Name, At, &Rotation)) At = Skeletal->GetBoneLocation(_Name);
      } else if (Group.mMeshComponent) {
        GetSocketWorldTransform(_Name, Group.mMeshComponent, At, Rotation, Scale);
      }
      // A zero location counts as not found, and the search goes on with the next group.
      if (!At.IsZero()) {
        Sound.mLocation = At;
        break;
      }
    }
  }
  Sounds->BroadcastSoundEvent(Sound);
}

// ----------------------------------------------------------------------------------------------
// Hits.

UBOOL AGloamSmartObject::IsReactingToHitType(const FGloamHitTypeSet&) { return PassesGateB(); }
// None of the three overloads looks at the hit type: PassesGateB alone decides, the same gate that
// opens OnHitReceived and ProcessHit.
UBOOL AGloamSmartObject::IsReactingToHitType(const FGloamHitTypeSource&) { return PassesGateB(); }
UBOOL AGloamSmartObject::IsReactingToHitType(EHitType) { return PassesGateB(); }

// Takes a hit through its stages: level script events, the holder, the system component, the
// surface effect and last the game rules. TRUE means that the hit passed the gate, not that
// something reacted to it.
UBOOL AGloamSmartObject::OnHitReceived(const FGloamHitDescription& _Hit) {
  if (!PassesGateB()) return FALSE;
  // The level script's hit events first.
  for (UObject* Event : GeneratedEvents) {
    if (auto* HitEvent = Cast<UGloamSeqEvt_Hit>(Event)) HitEvent->NotifyHit(this, _Hit);
  }
  // The owner comes before the base as holder. If it implements the interactant interface it is
  // asked first, and a hit it takes does not reach the system component; the surface effect and
  // the game rules still follow.
  AActor* Holder = Owner ? Owner : Base;
  IGloamSmartObjectInteractant* Interactant = Holder ? InterfaceCast<IGloamSmartObjectInteractant>(Holder) : nullptr;
  const UBOOL bTakenByOwner = Interactant && Interactant->OnChildHitReceived(_Hit);
  UBOOL bDefaultEffect = FALSE;
  // A harmless hit only plays its effect, unless it pushes: a blast or a knock reaches the
  // physical reactions by its push alone (a blast gives hit receivers no physics impulse of its own).
  const UBOOL bPushes = _Hit.Impulse > 0.f && !_Hit.HitDirection.IsNearlyZero(1e-4f);
  // With no damage, an impulse of 300 along a real direction goes on to the else branch; an
  // impulse of 0, or a direction near zero, stops here with the effect alone.
  if (bTakenByOwner || (_Hit.GetDamage() == 0.f && !bPushes)) {
    bDefaultEffect = TRUE;
  } else {
    FName Group, Alternate;
    // The main mesh's group is the starting choice and stands when the hit names no component or
    // one that no group accepts.
    for (const FGloamSOMeshGroup& Entry : mGroups) {
      if (Entry.mGroupFlags & SOGROUP_MainMesh) {
        Group = Entry.mGroupName;
        break;
      }
    }
    if (_Hit.HitComponent) {
      for (const FGloamSOMeshGroup& Entry : mGroups) {
        // Groups flagged against hit attribution are skipped, so a hit on their mesh is credited
        // to the main group.
        if ((Entry.mGroupFlags & SOGROUP_NoHitAttribution) || Entry.mMeshComponent != _Hit.HitComponent) continue;
        // The order matters: the main group must move to the alternate before it is overwritten. A
        // hit on a mesh of group "Door" on an object whose main group is "Body" gives Door with
        // Body as the alternate.
        Alternate = Group;
        Group = Entry.mGroupName;
        break;
      }
    }
    // A hero's arrow also reaches the group he aims at.
    auto* Projectile = Cast<AGloamProjectile>(_Hit.Source);
    // Runs after the attribution because it replaces the alternate found there; the group itself
    // stays.
    if (Projectile && Cast<AGloamPawn_Hero>(Projectile->Instigator)) Alternate = GetTargetedGroup();
    if (!Group.IsNone() && mSystemComponent) {
      FGloamSORequestResult Result;
      mSystemComponent->OnInteractantHitReceived(_Hit, Group, Alternate, Result, FALSE);
      // A nonzero status asks for the default effect as well. If no group or system component was
      // there to take the hit, the flag stays FALSE.
      bDefaultEffect = Result.mStatus != 0;
    }
  }
  // The surface effect needs both a physical material and a surface table among the hit's effects;
  // without either, nothing is played.
  if (_Hit.PhysMaterial) {
    auto* Table = Cast<UGloamSurfaceDependentEvent>(_Hit.ImpactEffects);
    FSurfaceEffectRow Row;
    if (Table) GetSurfaceTypeEntry(_Hit.PhysMaterial, Table, Row);
    FSurfaceDependentEffectArgs Args;
    Args.Table = Table;
    Args.Location = _Hit.HitLocation;
    Args.Normal = _Hit.HitNormal;
    Args.Instigator = Cast<AActor>(_Hit.Source);
    Args.Name = _Hit.WeaponId;
    Args.Owner = this;
    Args.Surface = _Hit.PhysMaterial;
    // The effect plays in both cases; this flag decides whether its extras come with it.
    Args.bSpawnExtras = bDefaultEffect;
    if (Table) PlaySurfaceDependentEvent(Args, Row);
  }
  // The hit and its damage, as the health before and after a hit that takes nothing.
  NotifyHitToGameRules(nullptr, &_Hit, _Hit.GetDamage(), _Hit.GetDamage());
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Physical reactions.

UBOOL AGloamSmartObject::IsBreakReactionEnabled() {
  return IsConstructionValid() && (mSmartObjectFlags & SOF_BreakReaction) != 0;
}
// The reaction flag alone is not enough: construction must also be valid, as for the other two
// reactions.
UBOOL AGloamSmartObject::IsPhysicsReactionEnabled() {
  return IsConstructionValid() && (mSmartObjectFlags & SOF_PhysicsMoverReaction) != 0;
}
UBOOL AGloamSmartObject::IsMonostaticReactionEnabled() {
  return IsConstructionValid() && (mSmartObjectFlags & SOF_MonostaticReaction) != 0;
}

// Starts the mover on the main mesh, or pushes it again if it is the component already reacting.
// It takes over from a monostatic reaction but gives way to a reacting component of another kind.
void AGloamSmartObject::StartPhysicsMoverReaction(const FGloamImpulseRecord& _Impulse) {
  if (!IsPhysicsReactionEnabled()) return;
  UPrimitiveComponent* Mesh = GetMainMesh();
  // FALSE just looks for a mover. It is created further down, once nothing stands in the way, so a
  // refused push leaves no new component behind.
  UGloamPhysicsMeshMoverComponent* Mover = FindOrCreateMover(this, Mesh, FALSE);
  if (mReactingComponent && mReactingComponent != Mover) {
    auto* Monostatic = Cast<UGloamMonostaticMeshComponent>(mReactingComponent);
    if (!Monostatic) return;
    // A push replaces the rocking.
    Monostatic->StopMonostatic();
  }
  if (!Mover) Mover = FindOrCreateMover(this, Mesh, TRUE);
  if (!Mover) return;
  SetSOTickingPolicy(TRUE);
  FGloamImpulseRecord Record;
  // The record starts from its defaults and takes just the impulse and the location from the
  // caller; other fields of the caller's record are not passed on.
  InitImpulseRecord(Record);
  Record.Impulse = _Impulse.Impulse;
  Record.Location = _Impulse.Location;
  Mover->StartMove(Record);
  // Marks the mover as the running reaction, which makes StartMonostaticReaction refuse until
  // EndPhysicalReaction clears it.
  mReactingComponent = Mover;
  SetInteractivityLayer(1, TRUE, FALSE, NAME_None);
}

// The weaker of the two reactions: it starts when nothing else reacts or when this same component
// is already rocking, and then adds the new impulse.
void AGloamSmartObject::StartMonostaticReaction(const FVector& _Impulse, const FVector& _Location) {
  if (!IsMonostaticReactionEnabled()) return;
  // All three parts must be tiny for the impulse to be dropped: (0, 0, 0.01) still rocks the
  // object.
  if (Abs(_Impulse.X) < 0.0001f && Abs(_Impulse.Y) < 0.0001f && Abs(_Impulse.Z) < 0.0001f) return;
  UPrimitiveComponent* Mesh = GetMainMesh();
  UGloamMonostaticMeshComponent* Monostatic = FindOrCreateMonostatic(this, Mesh, FALSE);
  // Another reaction runs (a mover's): the rocking waits for none, whether or not the mesh has its
  // component yet.
  if (mReactingComponent && mReactingComponent != Monostatic) return;
  if (!Monostatic) Monostatic = FindOrCreateMonostatic(this, Mesh, TRUE);
  if (!Monostatic) return;
  SetSOTickingPolicy(TRUE);
  Monostatic->ApplyImpulse(_Location, _Impulse);
  mReactingComponent = Monostatic;
  SetInteractivityLayer(1, TRUE, FALSE, NAME_None);
  // Called last, when the component, the reaction and the interactivity layer are already in
  // place.
  OnMonostaticReactionStarted();
}

// A direct way to the system component: no level script events, holder, surface effect or game
// rules as in OnHitReceived, and no alternate group. The source is just tested for null.
FGloamSORequestResult& AGloamSmartObject::ProcessHit(FGloamSORequestResult& _Result, AActor* _Source,
                                                     const FGloamHitDescription& _Hit, BYTE /*_Kind*/, FName _Name) {
  // Reset first, so the early return hands back a default result and not what the caller's
  // variable held before.
  _Result = FGloamSORequestResult();
  // The hit reaches the system component under the given group name.
  if (!PassesGateB() || !mSystemComponent || !_Source) return _Result;
  mSystemComponent->OnInteractantHitReceived(_Hit, _Name, NAME_None, _Result, FALSE);
  return _Result;
}

// Counterpart of the two starters: it takes back interactivity layer 1 and frees
// mReactingComponent. Until that is cleared, a running mover blocks the rocking.
void AGloamSmartObject::EndPhysicalReaction() {
  SetInteractivityLayer(1, FALSE, FALSE, NAME_None);
  mReactingComponent = nullptr;
  SetSOSkeletalMeshTickingPolicy(FALSE, NAME_None);
}

// ----------------------------------------------------------------------------------------------
// Sockets and the interaction slot.

UBOOL AGloamSmartObject::PlaceAtMeshSocket(FName _Socket, UPrimitiveComponent* _Mesh, AActor* _Other) {
  if (!_Other || _Socket.IsNone() || !_Mesh) return FALSE;
  if (auto* Skeletal = Cast<USkeletalMeshComponent>(_Mesh)) {
    // The skeletal mesh must be one of _Other's components and have the socket.
    if (!_Other->Components.ContainsItem(Skeletal) || !Skeletal->GetSocketByName(_Socket)) return FALSE;
  } else if (auto* Static = Cast<UStaticMeshComponent>(_Mesh)) {
    if (!Static->GetSocketByName(_Socket)) return FALSE;
  } else {
    return FALSE;
  }
  FVector Target, Scale;
  FRotator TargetRotation;
  if (!GetSocketWorldTransform(_Socket, _Mesh, Target, TargetRotation, Scale)) return FALSE;
  const FName Own = GetAttachmentSocketName();
  FVector OwnLocation, OwnScale;
  FRotator OwnRotation;
  UPrimitiveComponent* Main = GetMainMesh();
  // Without an attachment socket of its own, or a main mesh that has it, the actor's origin is put
  // on the target instead.
  if (!Own.IsNone() && Main && GetSocketWorldTransform(Own, Main, OwnLocation, OwnRotation, OwnScale)) {
    // Its own socket onto the target: the actor keeps its offset from its socket, turned with it.
    const FMatrix ActorToWorld = FRotationTranslationMatrix(Rotation, Location);
    const FMatrix SocketToWorld = FRotationTranslationMatrix(OwnRotation, OwnLocation);
    // Matrices apply from left to right, so this is the actor as seen from its socket. Unrotated,
    // an actor at X 100 with its socket at 110 has an offset of -10; a target at 500 then places
    // it at 490, with the socket exactly on 500.
    const FMatrix ActorToSocket = ActorToWorld * SocketToWorld.InverseSafe();
    const FMatrix Placed = ActorToSocket * FRotationTranslationMatrix(TargetRotation, Target);
    SetLocation(Placed.GetOrigin());
    SetRotation(Placed.Rotator());
  } else {
    SetLocation(Target);
    SetRotation(TargetRotation);
  }
  return TRUE;
}

// Follows a chain from the contextual action to its action and group, then to the action's zone
// key for this kind of interactant, and last to the zone in the slot. A break in the chain gives
// FALSE.
UBOOL AGloamSmartObject::GetInteractionSlotTransform(BYTE _InteractantKind, FName _ContextualAction, FVector& _OutLocation,
                                                     FRotator& _OutRotation) {
  // Zeroed before the checks, so an early FALSE leaves defined values.
  _OutLocation = FVector(0.f, 0.f, 0.f);
  _OutRotation = FRotator(0, 0, 0);
  if (!IsConstructionValid() || !mSystemComponent || !mSystemComponent->mInteractionSlot) return FALSE;
  FName ActionId, GroupName;
  mSystemComponent->ResolveContextualAction(_ContextualAction, ActionId, GroupName);
  // One of the two names is enough to go on; only when both are none has the action resolved to
  // nothing.
  if (ActionId.IsNone() && GroupName.IsNone()) return FALSE;
  const UGSOConfigDataGlobal* Global = mSystemComponent->FindConfigDataGlobal(GroupName);
  const UGSOConfigSubDataAction* Action = Global ? Global->FindAction(ActionId) : nullptr;
  // The interactant kind is an index into the action's zone keys, so kind 2 needs at least three
  // keys. The test must come before the array is read below.
  if (!Action || !Action->mInteractionZoneKeys.IsValidIndex(_InteractantKind)) return FALSE;
  UGSOInteractionZone* Zone = mSystemComponent->mInteractionSlot->FindZone(Action->mInteractionZoneKeys(_InteractantKind));
  // The zone is tested first, so the transform is asked for only when the slot has one for that
  // key.
  return Zone && mSystemComponent->GetInteractionZoneTransform(NAME_None, Zone, _OutLocation, _OutRotation);
}

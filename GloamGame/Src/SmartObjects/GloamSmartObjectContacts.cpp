// The smart object's rigid-body contacts (sliding, hits on what it touches and on itself) and the
// approach waypoints its meshes' sockets give the AI.
#include "GloamAudioDevice.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSocketTransforms.h"
#include "RigidBodyPhysics.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"

// Turns a rigid-body collision into game effects on a smart object, and gives the AI approach
// transforms read from mesh sockets. OnRigidBodyCollision lets the engine act first, then hands
// the first contact to HandleContact, which works out the relative velocity of the two bodies.
// From that it sets the sliding flags and the slide sound parameter, records the touched component
// in mContactList, and sends one hit to the other actor and one to the object itself. The waypoint
// query shares nothing with this path except the construction check.
IMPLEMENT_STRUCT(FGloamSOContactRecord, GloamGame) {
  PROPERTY(mComponent);
  PROPERTY(mAge);
  PROPERTY(mTouching);
}

// ----------------------------------------------------------------------------------------------
// Approach waypoints.

void AGloamSmartObject::GetApproachWaypoints(TArray<FMatrix>& _OutTransforms, BYTE _InteractantKind) {
  // Matches are appended to _OutTransforms, which is not emptied first, so a caller can gather
  // several objects into one array. An object whose construction is not valid, or an unlisted
  // kind, adds nothing.
  if (!IsConstructionValid()) return;
  const TCHAR* Text = _InteractantKind == SOAPPROACH_NPC      ? TEXT("WaypointNPC")
                      : _InteractantKind == SOAPPROACH_Player ? TEXT("WaypointPlayer")
                                                              : nullptr;
  if (!Text) return;
  for (const FGloamSOMeshGroup& Group : mGroups) {
    if (!Cast<UMeshComponent>(Group.mMeshComponent)) continue;
    TArray<FSocketTransformRecord> Sockets;
    GetAllSocketTransforms(Group.mMeshComponent, Sockets);
    for (const FSocketTransformRecord& Socket : Sockets) {
      // The text may stand anywhere in the socket's name, so one mesh can carry several waypoints
      // of a kind: WaypointNPC_01 and WaypointNPC_02 both pass for an NPC, and neither does for
      // the player.
      if (Socket.SocketName.ToString().InStr(Text, FALSE, TRUE) == INDEX_NONE) continue;
      _OutTransforms.AddItem(FScaleRotationTranslationMatrix(Socket.Scale, Socket.Rotation, Socket.Location));
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Rigid-body contacts.

namespace {

// A body's velocity: its own when its component has a rigid body, else what the contact says.
FVector SideVelocity(const UPrimitiveComponent* _Component, const FVector& _ContactVelocity) {
  FVector Velocity;
  // Velocity is read just when the call reports that it filled it in; otherwise the contact's own
  // figure stands.
  return GetComponentBodyVelocity(_Component, Velocity) ? Velocity : _ContactVelocity;
}

// The bone of a skeletal body; None for a component's single body.
FName BoneOfBody(const UPrimitiveComponent* _Component, INT _BodyIndex) {
  const auto* Skeletal = Cast<USkeletalMeshComponent>(_Component);
  const UPhysicsAsset* Asset = Skeletal ? Skeletal->PhysicsAsset : nullptr;
  // The body index is used as an index into the physics asset's BodySetup, so it is range-checked,
  // and the entry tested for null, before the bone name is read.
  if (_BodyIndex == INDEX_NONE || !Asset || !Asset->BodySetup.IsValidIndex(_BodyIndex) || !Asset->BodySetup[_BodyIndex]) {
    return NAME_None;
  }
  return Asset->BodySetup[_BodyIndex]->BoneName;
}

void NoteContact(TArray<FGloamSOContactRecord>& _Contacts, UPrimitiveComponent* _Component) {
  // A component has one record at most: touching it again makes the old record young instead of
  // adding a second.
  for (FGloamSOContactRecord& Record : _Contacts) {
    if (Record.mComponent == _Component) {
      Record.mAge = 0.f;
      Record.mTouching = 1;
      return;
    }
  }
  FGloamSOContactRecord Record;
  Record.mComponent = _Component;
  Record.mTouching = 1;
  _Contacts.AddItem(Record);
}

// The contact hook's work after the engine's own handling; the answer of the object's own hit.
UBOOL HandleContact(AGloamSmartObject* _Self, const FRigidBodyCollisionInfo& _Mine, const FRigidBodyCollisionInfo& _Other,
                    const FRigidBodyContactInfo& _Contact) {
  // Index 0 of the contact's paired arrays goes with this object and index 1 with what it touches;
  // the physical materials below follow the same order.
  const FVector MyVelocity = SideVelocity(_Mine.Component, _Contact.ContactVelocity[0]);
  const FVector OtherVelocity = SideVelocity(_Other.Component, _Contact.ContactVelocity[1]);
  const FVector Relative = MyVelocity - OtherVelocity;
  // The test is made per axis, not on the length: with a limit of R, a relative velocity of (0.9R,
  // 0.9R, 0) still counts as rest although its length is about 1.27R. Nothing below runs for such
  // a contact, so flags, sound parameter and contact list keep what they had.
  if (Abs(Relative.X) < SOCONTACT_RestSpeed && Abs(Relative.Y) < SOCONTACT_RestSpeed &&
      Abs(Relative.Z) < SOCONTACT_RestSpeed) {
    return FALSE;
  }
  // The engine's contact normal points into this body; speeds are measured along the one that
  // points from it into what it touches, so an impact has a positive normal speed.
  const FVector Normal = -_Contact.ContactNormal;
  // Splits the relative velocity into a part along the normal and a part across it. With Relative
  // (3, 0, -4) and Normal (0, 0, -1), the normal speed is 4, the remainder is (3, 0, 0) and the
  // tangential speed is 3.
  const FLOAT NormalSpeed = Relative | Normal;
  const FLOAT TangentialSpeed = (Relative - Normal * NormalSpeed).Size();
  // Fast sideways motion is not enough, since the bodies must not be parting steeply. In the
  // example above the cosine is 4 / 5 = 0.8, which passes; with the normal speed at -4 it would be
  // -0.8, and the contact is no slide.
  const UBOOL bSliding = TangentialSpeed > SOCONTACT_SlideSpeed && (Normal | Relative.SafeNormal()) > -0.2f;
  if (bSliding) {
    _Self->mSmartObjectFlags |= SOF_Sliding;
  } else {
    _Self->mSmartObjectFlags &= ~SOF_Sliding;
  }

  // The reaction is requested again at later sliding contacts until one is answered with status 0;
  // from then on SOF_SlideAccepted holds further requests back.
  if (bSliding && !(_Self->mSmartObjectFlags & SOF_SlideAccepted)) {
    FGloamHitDescription Slide;
    Slide.HitLocation = _Contact.ContactPosition;
    Slide.HitNormal = _Contact.ContactNormal;
    Slide.Source = _Other.Component;
    FGloamSORequestResult Result;
    if (_Self->mSystemComponent) {
      _Self->mSystemComponent->RequestPhysicReaction(_Self, Slide, SOPR_Slide, _Self->GetGroupFromMesh(_Self->GetMainMesh()),
                                                     Result);
    }
    if (Result.mStatus == 0) {
      _Self->mSmartObjectFlags |= SOF_SlideAccepted;
    } else {
      _Self->mSmartObjectFlags &= ~SOF_SlideAccepted;
    }
  }

  // Sent for contacts that are not slides too, so the sound parameter follows the tangential speed
  // below the sliding limit as well.
  UGloamAudioDevice::SetActorGameParameter(_Self, SORTPC_SlideSpeed, TangentialSpeed, NAME_None, 0,
                                           AkCurveInterpolation_Linear);

  if (_Other.Component) NoteContact(_Self->mContactList, _Other.Component);

  // Damage for touches between actors comes from the whole relative speed: 5 gives 3.75. World
  // impacts further down use the normal speed instead, so grazing a wall counts for little.
  const FLOAT Magnitude = 0.75f * Relative.Size();
  FGloamHitDescription Hit;
  UBOOL bHitPrepared = FALSE;
  if (_Other.Actor && _Other.Component) {
    // The other actor is told first, whatever its class, as long as it implements the interface.
    // Its answer is dropped; the value returned at the end is that of the object's own hit.
    if (auto* Receiver = InterfaceCast<IGloamHitReactionSystemInterface>(_Other.Actor)) {
      FGloamHitDescription Touch;
      Touch.Source = _Self;
      Touch.SetHitTypes(1u << HT_SmartObjectContact);
      Touch.PhysMaterial = _Contact.PhysMaterial[1];
      Touch.HitComponent = _Other.Component;
      Touch.BoneName = BoneOfBody(_Other.Component, _Other.BodyIndex);
      Touch.HitLocation = _Contact.ContactPosition;
      Touch.HitNormal = _Contact.ContactNormal;
      Touch.HitDirection = -_Contact.ContactVelocity[0];
      Touch.SetDamage(Magnitude);
      Receiver->OnHitReceived(Touch);
    }
    // INDEX_NONE marks an actor of none of the three classes. It must not reach the shift below,
    // and such an actor can still count as world geometry further on.
    INT HitType = INDEX_NONE;
    if (_Other.Actor->IsA(AGloamPawn_Hero::StaticClass())) {
      HitType = HT_HeroContact;
    } else if (_Other.Actor->IsA(AGloamPawn_NPC::StaticClass())) {
      HitType = HT_NPCContact;
    } else if (_Other.Actor->IsA(AGloamSmartObject::StaticClass())) {
      HitType = HT_SmartObjectContact;
    }
    if (HitType != INDEX_NONE) {
      Hit.SetHitTypes(1u << HitType);
      Hit.HitDirection = -_Contact.ContactVelocity[1];
      Hit.SetDamage(Magnitude);
      bHitPrepared = TRUE;
    }
  }
  if (!bHitPrepared) {
    // The level's geometry has no component of its own: its body names the world info alone.
    const UBOOL bWorld = !_Other.Actor || _Other.Actor->bWorldGeometry;
    const UBOOL bWorldBody = _Other.Component || (_Other.Actor && _Other.Actor->bWorldGeometry);
    // Bodies moving apart have a negative normal speed, so a positive threshold leaves them out. A
    // contact that names neither an actor nor a component is ignored.
    if (bWorld && bWorldBody && NormalSpeed >= SOIMPACT_MinPhysicsSpeed * U2PScale) {
      Hit.SetHitTypes(1u << HT_WorldImpact);
      Hit.HitDirection = Relative.SafeNormal();
      // Below the minimum impact scale the hit is still delivered, with no damage, so reactions
      // that don't depend on damage can still see it.
      Hit.SetDamage(_Self->mImpactScale < SOIMPACT_MinScale ? 0.f : NormalSpeed);
      bHitPrepared = TRUE;
    }
  }
  if (!bHitPrepared) return FALSE;
  Hit.Source = _Other.Actor;
  Hit.HitLocation = _Contact.ContactPosition;
  Hit.HitNormal = _Contact.ContactNormal;
  Hit.PhysMaterial = _Contact.PhysMaterial[0];
  Hit.HitComponent = _Mine.Component;
  Hit.BoneName = BoneOfBody(_Mine.Component, _Mine.BodyIndex);
  return _Self->OnHitReceived(Hit);
}

}  // namespace

void AGloamSmartObject::OnRigidBodyCollision(const FRigidBodyCollisionInfo& MyInfo, const FRigidBodyCollisionInfo& OtherInfo,
                                             const FCollisionImpactData& RigidCollisionData) {
  Super::OnRigidBodyCollision(MyInfo, OtherInfo, RigidCollisionData);
  // Contacts between the object's own bodies stop here, and an empty contact list must too,
  // because the first entry is read next. Further contacts of the same collision are not looked
  // at.
  if (!IsConstructionValid() || OtherInfo.Actor == this || RigidCollisionData.ContactInfos.Num() == 0) return;
  HandleContact(this, MyInfo, OtherInfo, RigidCollisionData.ContactInfos[0]);
}

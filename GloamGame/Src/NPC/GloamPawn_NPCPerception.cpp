// The NPC pawn's perception tick: its sensor configuration lists, sensor matrix and eye point, the
// staggered vision and environment passes, hearing, and the stimuli made of what it sensed.
#include "GloamPawn_NPC.h"

#include "GloamAIActionSelector.h"
#include "GloamAIActor.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAISTAGE.h"
#include "GloamAIObjectKnowledge.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBurnableSMActor.h"
#include "GloamCloakComponent.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamKynapseRoom.h"
#include "GloamMarksmanComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "CollisionQuery.h"
#include "UnCoreGlobals.h"
#include "UnDemoRec.h"
#include "UnLentArray.h"
#include "UnObjPackage.h"
#include "UnQuat.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The light a body or a critter needs to be seen by it.
constexpr FLOAT SeenLightLevel = 0.2f;
// Other NPCs farther than this are not offered to the environment sensors.
constexpr FLOAT NPCScanRadiusSquared = 2250000.f;
// The sense kind hearing records under; the one that counts lit or not.
constexpr BYTE HearingSenseKind = 8;
// This is a bit to test in an entry's mSenseMask, whereas HearingSenseKind is a kind number passed
// to calls; both come to 8 but they are not interchangeable.
constexpr DWORD SenseBitUnlit = 1u << 3;

// Accepts actors that are not pawns as long as they are not being destroyed; only pawns must also
// have health above 0. Null gives false.
UBOOL IsValidAlive(const AActor* _Actor) {
  const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor));
  return _Actor && !_Actor->IsPendingKillActor() && !_Actor->HasAnyFlags(RF_Unreachable) &&
         (!Pawn || Pawn->Health > 0);
}

// A period below 1 would divide by zero: it counts as every frame.
UBOOL IsPeriodFrame(QWORD _Frame, INT _Period) { return _Period <= 1 || _Frame % (QWORD)_Period == 0; }

// The unlit bit settles the matter without a light query. Otherwise the light must be above the
// level: exactly 0.2 does not count as lit.
UBOOL IsLitOrUnlitSensed(UWorld* _World, const FVector& _Point, DWORD _SenseMask) {
  return (_SenseMask & SenseBitUnlit) != 0 || LightAtPoint(_World, _Point, SeenLightLevel) > SeenLightLevel;
}

// A dead NPC whose body has been looked at: its AI properties say it is no longer dying and has been
// investigated. The pawn does not carry those properties yet, so no body reads as investigated.
UBOOL IsInvestigatedBody(const AGloamPawn_NPC* _NPC) {
  const UBOOL bInvestigated = FALSE;
  return !_NPC->IsDying() && bInvestigated;
}

// The passes' lists, kept from frame to frame.
thread_local TArray<AActor*> GVisionTargets;
thread_local TArray<AActor*> GEnvironmentTargets;
thread_local TArray<UGloamAITypedKnowledge*> GEnvironmentKnown;
thread_local TArray<AActor*> GSensedToSend;

// True only if the property could be read and is set, so a property that cannot be read counts as
// false.
UBOOL ReadsTrue(AActor* _Object, const TCHAR* _Name) {
  UBOOL bValue = FALSE;
  return ReadAIBoolProperty(Cast<AGloamSmartObject>(_Object), _Name, bValue) && bValue;
}

// Skips null, dying and already listed actors. The passes use plain AddItem where they do without
// these checks.
void AddUnique(TArray<AActor*>& _Targets, AActor* _Actor) {
  if (_Actor && !_Actor->IsPendingKillActor()) _Targets.AddUniqueItem(_Actor);
}

// The room of a point as the lookup finds it; no room: id -1 and a zero room position.
INT LookupRoom(const FVector& _Point, FVector& _OutRoomPosition) {
  UBOOL bFound = FALSE;
  // The id is returned just as the lookup gives it; only the position is cleared when no room was
  // found, so callers never read an unset vector.
  const INT RoomID = GetRoomIDAtLocation(_Point, bFound, _OutRoomPosition);
  if (!bFound) _OutRoomPosition = FVector(0.f, 0.f, 0.f);
  return RoomID;
}

// Builds a fresh stimulus with its source set. Severity, strength and detail are left to the
// caller, who must fill them in before sending.
UGloamAIEventStimulus* MakeStimulus(UObject* _Outer, AGloamPawn_NPC* _NPC, BYTE _Type, const FVector& _Location,
                                    const FVector& _SecondLocation, INT _RoomID, AActor* _Source) {
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(_Outer);
  Stimulus->InitEvent(_NPC, _Type, _Location, _SecondLocation, _RoomID);
  Stimulus->mSource = _Source;
  return Stimulus;
}

// A heading reduced to the floor plane and made unit (zero when too short).
FVector Horizontal(const FVector& _V) {
  FVector H(_V.X, _V.Y, 0.f);
  const FLOAT SizeSquared = H.SizeSquared();
  // Squared length 1e-8 is a length of 0.0001; anything shorter has no usable direction and would
  // blow up in the division. (3, 4, 9) becomes (0.6, 0.8, 0).
  if (SizeSquared < 1e-8f) return FVector(0.f, 0.f, 0.f);
  if (SizeSquared != 1.f) H = H / std::sqrt(SizeSquared);
  return H;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Configuration lists.

void AGloamPawn_NPC::EnsureHearingSensorConfig() {
  // Made once and then kept, so calling this on each update is cheap and the running state held in
  // the config carries over between frames.
  if (mHearingSensorConfig) return;
  mHearingSensorConfig = ConstructObject<UGloamAISensorConfig>(this);
  mHearingSensorConfig->mSenseKind = HearingSenseKind;
}

// Collects the sensor configs again from the container manager, the extra sets and the unique
// sets, then orders them by priority. Sensors run in this order and share one result map, so the
// order matters.
void AGloamPawn_NPC::RebuildSensorLists() {
  for (UGloamAISensorConfig* Config : mSensorConfigs) {
    // A config about to leave the list gets no more updates from the vision pass, so its sensing
    // state is closed here with the current frame as its end. Otherwise it would stay marked as
    // sensing.
    if (Config && Config->IsSensing()) {
      Config->mSensingEndFrame = (DWORD)GFrameCounter;
      Config->mConfigFlags &= ~UGloamAISensorConfig::bSensing;
    }
  }
  mSensorConfigs.Empty();
  mEnvSensorConfigs.Empty();
  if (mContainerManager) {
    // The last argument separates the two lists: FALSE fills the vision list, TRUE the environment
    // list.
    mContainerManager->GetSensorConfigs(mSensorConfigs, FALSE);
    mContainerManager->GetSensorConfigs(mEnvSensorConfigs, TRUE);
  }
  // Extra sets are appended as they are and may repeat a config, which then runs twice. Unique
  // sets come after them, so their duplicate test covers everything gathered so far.
  for (const FSensorConfigSet& Set : mExtraSensorConfigs) {
    for (UGloamAISensorConfig* Config : Set.Configs) mSensorConfigs.AddItem(Config);
  }
  for (const FSensorConfigSet& Set : mUniqueSensorConfigs) {
    for (UGloamAISensorConfig* Config : Set.Configs) mSensorConfigs.AddUniqueItem(Config);
  }
  // Highest priority first, with a null config ranked as priority 0.
  auto ByPriority = [](const UGloamAISensorConfig* _A, const UGloamAISensorConfig* _B) {
    return (_A ? _A->mPriority : 0.f) > (_B ? _B->mPriority : 0.f);
  };
  // The stable sort keeps configs of equal priority in the order they were gathered, so the
  // container manager's come before the extras.
  std::stable_sort(mSensorConfigs.GetData(), mSensorConfigs.GetData() + mSensorConfigs.Num(), ByPriority);
  std::stable_sort(mEnvSensorConfigs.GetData(), mEnvSensorConfigs.GetData() + mEnvSensorConfigs.Num(), ByPriority);
}

// ----------------------------------------------------------------------------------------------
// Sensor matrix and eye point.

void AGloamPawn_NPC::ComputeNPCSensorMatrix() {
  // Chooses the frame the senses look along: the alternative bone if the sensor defaults ask for
  // it, then the sensor bone, then the pawn's own transform. A bone index other than INDEX_NONE
  // also implies that Mesh is not null.
  const INT SensorBone = Mesh ? Mesh->MatchRefBone(mSensorBoneName) : INDEX_NONE;
  const INT AltBone = Mesh ? Mesh->MatchRefBone(mAltSensorBoneName) : INDEX_NONE;
  const INT HeadBone = Mesh ? Mesh->MatchRefBone(mHeadBoneName) : INDEX_NONE;
  // The INDEX_NONE test is needed because two missing bones would otherwise compare as equal.
  const UBOOL bHeadIsSensor = SensorBone != INDEX_NONE && SensorBone == HeadBone;

  RefreshSensePositions();

  const UGloamAISensor* Defaults = UGloamAISensor::StaticClass()->GetDefaultObject<UGloamAISensor>();
  // Read from the sensor class defaults, so the choice is the same for each NPC whose mesh has the
  // bone; a mesh without it falls through to the sensor bone.
  if (Defaults && Defaults->UsesAltSensorBone() && AltBone != INDEX_NONE) {
    mSensorMatrix = Mesh->GetBoneMatrix(AltBone);
    return;
  }
  if (SensorBone == INDEX_NONE) {
    // Without the bone the senses look where the pawn faces.
    mSensorMatrix = LocalToWorld();
    return;
  }
  mSensorMatrix = Mesh->GetBoneMatrix(SensorBone);
  // A sensor bone that is not the head bone is used with its own axes, unturned.
  if (!bHeadIsSensor) return;
  // The head bone's axes point along the neck: turn them to look forward.
  FVector Axes[3] = {mSensorMatrix.GetAxis(0), mSensorMatrix.GetAxis(1), mSensorMatrix.GetAxis(2)};
  // A quarter turn about axis 1, which that axis itself does not feel. The second turn, the other
  // way, uses axis 2 as it stands after this one, so the two steps cannot be swapped or built up
  // front.
  const FQuat First(Axes[1].SafeNormal(), PI * 0.5f);
  for (FVector& Axis : Axes) Axis = First.RotateVector(Axis);
  const FQuat Second(Axes[2].SafeNormal(), -PI * 0.5f);
  for (FVector& Axis : Axes) Axis = Second.RotateVector(Axis);
  // Only the axes are written back; the origin stays at the bone.
  for (INT i = 0; i < 3; ++i) mSensorMatrix.SetAxis(i, Axes[i]);
}

void AGloamPawn_NPC::RefreshSensePositions() {
  const INT SensorBone = Mesh ? Mesh->MatchRefBone(mSensorBoneName) : INDEX_NONE;
  const INT AltBone = Mesh ? Mesh->MatchRefBone(mAltSensorBoneName) : INDEX_NONE;
  const INT HeadBone = Mesh ? Mesh->MatchRefBone(mHeadBoneName) : INDEX_NONE;
  // Without a head bone the head is where the pawn stands.
  mHeadBonePosition = HeadBone != INDEX_NONE ? Mesh->GetBoneMatrix(HeadBone).GetOrigin() : Location;
  // The eye is the head bone when that is also the sensor bone, and the alternative bone in every
  // other case, even when a separate sensor bone exists.
  const INT EyeBone = SensorBone != INDEX_NONE && SensorBone == HeadBone ? HeadBone : AltBone;
  // With no eye bone the old mEyePosition is left in place, so check this flag before using the
  // position.
  mbEyePositionValid = EyeBone != INDEX_NONE;
  if (mbEyePositionValid) mEyePosition = Mesh->GetBoneMatrix(EyeBone).GetOrigin();
}

// ----------------------------------------------------------------------------------------------
// The update.

void AGloamPawn_NPC::UpdatePerception(FLOAT _DeltaSeconds) {
  UGloamAIManager* Manager = GetRunningAIManager();
  // Looked up only while the pointer is null; once found, the hero is kept.
  if (!mHero && Manager) mHero = Manager->mHero;
  EnsureHearingSensorConfig();
  // The head and the eye point move with the pawn whether or not it looks this frame.
  RefreshSensePositions();

  if (mHero && IsValidAlive(mHero)) {
    const UBOOL bHidden = mHero->IsHiddenFromAI();
    // Acts on the change alone, not on each hidden frame. The flag bit is reduced to a truth value
    // first so that it can be compared with bHidden.
    if (bHidden != ((mNPCFlags & NPCFLAG_HeroHiddenFromAI) != 0)) {
      mNPCFlags = bHidden ? (mNPCFlags | NPCFLAG_HeroHiddenFromAI) : (mNPCFlags & ~NPCFLAG_HeroHiddenFromAI);
      if (bHidden) {
        static const FName NAME_ChaseDisturbance(TEXT("ChaseDisturbance"));
        UGAIK_Disturbance* Chase =
            mKnowledgeHolder ? mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(NAME_ChaseDisturbance) : nullptr;
        // If the NPC knows of a chase disturbance, its location replaces the last place the hero
        // was sensed; otherwise the old place stands.
        if (Chase) {
          FVector Where;
          Chase->GetLocation(Where);
          mLastHeroSensedPosition = Where;
        }
        // What was sensed before the hero hid must not lead to a reaction afterwards, so the
        // entries and the waiting stimulus go together. Coming out of hiding clears nothing here.
        mSensedActors.Empty();
        mPendingStimulusType = 0;
        mPendingStimulusDelay = 0.f;
      }
    }
  }

  // Filled again this frame: its storage stays.
  mSensedActors.Reset();
  mNPCFlags &= ~NPCFLAG_PerceptionFrame;
  // Vision runs before hearing, and both write to mSensedActors. Vision sends its stimuli before
  // it returns, so a hero who was only heard this frame has no entry yet when sightings are sent.
  if (IsVisionEnabled()) TickVision(_DeltaSeconds);
  TickHearing(_DeltaSeconds);

  if (mBumpStimulusCooldown > 0.f) mBumpStimulusCooldown -= _DeltaSeconds;
  UpdatePendingStimulus(_DeltaSeconds);
  // The second notice gets its turn only when the first reports nothing done, so the two are not
  // both processed in one update unless the first one fails.
  if (!ProcessDeferredNotice(mDeferredNotices[0])) ProcessDeferredNotice(mDeferredNotices[1]);

  // Perception trigger 3 is the sensing code's own; the others drift here, then the alert set.
  for (INT Index : {0, 1, 2, 4}) {
    if (UGloamAISchmittTrigger* Trigger = mAlertData.mPerceptionTriggers[Index]) Trigger->Tick(_DeltaSeconds);
  }
  mAlertData.TickAlertTriggers(_DeltaSeconds);
}

void AGloamPawn_NPC::TickVision(FLOAT _DeltaSeconds) {
  ComputeNPCSensorMatrix();
  mVisionRaycastChannels = SightChannels;
  // The offset spreads the costly passes of many NPCs over different frames. With an offset of 1
  // and a period of 4, the pass runs at frame counters 3, 7 and 11. Widening with the sign first
  // lets a negative offset work: -1 and frame 5 add up to 4.
  const QWORD Frame = (QWORD)(SQWORD)mPerceptionFrameOffset + GFrameCounter;
  // An NPC without a definition gets period 1 for all three and so runs them each frame.
  const INT VisionPeriod = mNPCDefinition ? mNPCDefinition->mVisionPeriod : 1;
  const INT EnvListPeriod = mNPCDefinition ? mNPCDefinition->mEnvListPeriod : 1;
  const INT NPCRefreshPeriod = mNPCDefinition ? mNPCDefinition->mNPCRefreshPeriod : 1;
  const UBOOL bRunVision = IsPeriodFrame(Frame, VisionPeriod);
  const UBOOL bBuildEnvLists = IsPeriodFrame(Frame, EnvListPeriod);
  const UBOOL bRefreshNPCs = IsPeriodFrame(Frame, NPCRefreshPeriod);
  // Without game info neither the passes nor the sending below take place.
  if (!GCurrentGameInfo) return;
  // A true result takes the place of both passes for this frame; the stimuli are still sent from
  // whatever is in mSensedActors.
  if (!SenseEnvironmentPoints()) {
    RunVisionPass(_DeltaSeconds, bRunVision);
    RunEnvironmentPass(_DeltaSeconds, bBuildEnvLists, bRefreshNPCs);
  }
  // Cleared just before sending, which sets it again if the hero is in the cone. During the passes
  // above it therefore still holds the previous result.
  mNPCFlags2 &= ~NPCFLAGS2_HeroInFrontCone;
  SendSensedStimuli();
}

void AGloamPawn_NPC::RunVisionPass(FLOAT _DeltaSeconds, UBOOL _bRun) {
  if (!_bRun) return;
  // Widened for the length of the pass; TickVision sets the narrow channels again at its next
  // start.
  mVisionRaycastChannels = WideSightChannels | SightChannels;
  UGloamAIManager* Manager = GetRunningAIManager();
  // The list is borrowed from per-thread storage, so its memory is reused instead of allocated for
  // each NPC and frame.
  TLentArray<AActor*> Lent(GVisionTargets);
  TArray<AActor*>& Targets = *Lent;
  // The vision sensors are offered the hero and no one else; other actors go through the
  // environment pass.
  Targets.AddItem(Manager ? Manager->mHero : nullptr);
  const DWORD Frame = (DWORD)GFrameCounter;
  for (INT i = 0; i < mSensorConfigs.Num(); ++i) {
    UGloamAISensorConfig* Config = mSensorConfigs[i];
    UGloamAISensor* Sensor = Config ? Config->mSensor : nullptr;
    if (!Sensor) continue;
    FMatrix Matrix;
    Sensor->ComputeSensorMatrix(this, Matrix);
    const INT Result = Sensor->Update(_DeltaSeconds, this, Matrix, Targets, mSensedActors, FALSE, Config);
    // Looked up after each sensor, because Update may have just added the hero. The entry is
    // shared, so a config also sees a value that an earlier sensor left there.
    const FGloamAISensedEntry* Hero = mHero ? mSensedActors.Find(mHero) : nullptr;
    Config->UpdateRunningState(Result, Hero ? Hero->mSensedValue : 0.f, _DeltaSeconds, Frame);
  }
}

// Runs its sensors each time it is called, but gathers most targets only on list frames. On the
// other frames just the hotspots and the burnables are offered.
void AGloamPawn_NPC::RunEnvironmentPass(FLOAT _DeltaSeconds, UBOOL _bBuildLists, UBOOL _bRefreshNPCs) {
  mVisionRaycastChannels = WideSightChannels | SightChannels;
  UGloamAIManager* Manager = GetRunningAIManager();
  TLentArray<AActor*> Lent(GEnvironmentTargets);
  TArray<AActor*>& Targets = *Lent;
  if (_bBuildLists) {
    // A refresh needs a list frame as well. With a list period of 4 and a refresh period of 6,
    // nearby NPCs are looked at on every twelfth frame.
    if (_bRefreshNPCs && Manager && mKnowledgeHolder) RefreshNearbyNPCKnowledge(Manager, Targets);
    if (mKnowledgeHolder) {
      TLentArray<UGloamAITypedKnowledge*> LentKnown(GEnvironmentKnown);
      TArray<UGloamAITypedKnowledge*>& Known = *LentKnown;
      // Remembered objects are offered again, so that what the NPC knows of them can be brought up
      // to date when it sees them.
      mKnowledgeHolder->GetKnowledgeList(Known);
      for (UGloamAITypedKnowledge* Entry : Known) {
        const UGAIK_Object* Object = Cast<UGAIK_Object>(Entry);
        AActor* Actor = Object ? Object->GetActor() : nullptr;
        // Compared as squares to avoid a root; an object at exactly 1500 units is still included.
        if (Actor && (Actor->Location - Location).SizeSquared() <= 1500.f * 1500.f) Targets.AddItem(Actor);
      }
    }
    if (Manager) {
      for (AActor* Object : Manager->mUnsecuredObjects) AddUnique(Targets, Object);
      for (AGloamDog* Dog : Manager->mDogs) AddUnique(Targets, Dog);
      for (AActor* Lite : Manager->mNPCLiteActors) AddUnique(Targets, Lite);
      AActor* Door = Manager->mDoorActedOn;
      // The door counts while enough of its movement is left: with a threshold of 0.25 it is
      // offered up to a progress of 0.75. It must also be opening or closing at that moment.
      if ((Manager->mOptionFlags & UGloamAIManager::OPTION_HeroOnDoor) && IsValidAlive(Door) &&
          1.f - Manager->mDoorProgress >= mDoorNoticeThreshold) {
        if (ReadsTrue(Door, TEXT("mIsOpening"))) Targets.AddItem(Door);
        if (ReadsTrue(Door, TEXT("mIsClosing"))) Targets.AddItem(Door);
      }
    }
    for (const auto& Pair : mRegisteredActors) {
      if (Pair.Value >= 1 && Pair.Value <= 7) Targets.AddItem(Pair.Key);
    }
  }
  // From here on the targets are added on each call, whether or not the lists were built.
  for (const auto& Pair : mKnownHotspots) Targets.AddItem(static_cast<AActor*>(Pair.Key));
  if (Manager) {
    // Reported burnables go in first, so a burning actor that was also reported is not added a
    // second time by the unique add that follows.
    for (AActor* Burnable : Manager->mReportedBurnables) Targets.AddItem(Burnable);
    for (AActor* Burnable : Manager->mBurningActors) AddUnique(Targets, Burnable);
  }
  // The configs here are not given UpdateRunningState, unlike those of the vision pass.
  for (UGloamAISensorConfig* Config : mEnvSensorConfigs) {
    UGloamAISensor* Sensor = Config ? Config->mSensor : nullptr;
    if (!Sensor) continue;
    FMatrix Matrix;
    Sensor->ComputeSensorMatrix(this, Matrix);
    Sensor->Update(_DeltaSeconds, this, Matrix, Targets, mSensedActors, FALSE, Config);
  }
}

void AGloamPawn_NPC::RefreshNearbyNPCKnowledge(UGloamAIManager* _Manager, TArray<AActor*>& _Targets) {
  // The squared limit of 2250000 is 1500 units, and an NPC at exactly that distance is left out.
  for (APawn* Pawn : _Manager->mNPCs) {
    // Distance first: of a crowd, most are too far, and the class tests cost more.
    if (!Pawn || Pawn == this || (Pawn->Location - Location).SizeSquared() >= NPCScanRadiusSquared) continue;
    AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Pawn);
    if (!Other || !IsValidAlive(Other)) continue;
    const FName Key = Other->GetKnowledgeName(0);
    // Finds what this NPC already knows of the other by its knowledge name; an entry is created
    // only if there is none.
    UGAIK_NPC* Known = mKnowledgeHolder->FindKnowledge<UGAIK_NPC>(Key);
    if (!Known) {
      if (Other->mOverrideState == NPCOVERRIDE_Dead && IsInvestigatedBody(Other)) continue;
      // An NPC in override state 0 that is not notable gets no new entry and is not offered to the
      // sensors either.
      if (Other->mOverrideState == 0 && !Other->IsNotableForNearbyNPCs()) continue;
      Known = ConstructObject<UGAIK_NPC>(Controller ? (UObject*)Controller : (UObject*)this);
      if (UWorld* World = GetWorld()) {
        // The marker starts at the no-position place, since the other NPC has not been seen yet;
        // SendSensedStimuli snaps it to the actor on a sighting. A failed spawn leaves the entry
        // without a marker.
        AActor* Marker = World->SpawnActor(AGloamHotspot::StaticClass(), NAME_None, GetKnowledgeNoPosition(), FRotator(),
                                           nullptr, TRUE, FALSE, this, this);
        if (Marker) Known->SetMarker(Marker);
      }
      Known->SetActor(Other, FALSE);
      Known->mNotifiedOverrideState = 0;
      Known->SetRawOverrideState(Other->mOverrideState);
      // Marked as changed before it is added, which leads the new entry into the first branch
      // below and past the test that forgets NPCs in containers 1 and 2.
      Known->MarkChanged();
      mKnowledgeHolder->AddKnowledge(Key, Known);
    }
    if (Known->IsChanged()) {
      if (IsInvestigatedBody(Other)) {
        mKnowledgeHolder->RemoveKnowledge(Known);
        continue;
      }
    } else if (Known->mNotifiedOverrideState == 0 && (Other->GetContainerId() == 1 || Other->GetContainerId() == 2)) {
      // An entry that is unchanged, has no notified override state and belongs to an NPC in
      // container 1 or 2 is forgotten, and that NPC is not offered in this pass.
      mKnowledgeHolder->RemoveKnowledge(Known);
      continue;
    } else if (IsInvestigatedBody(Other)) {
      mKnowledgeHolder->RemoveKnowledge(Known);
      continue;
    } else if (Known->mNotifiedOverrideState == UGAIK_NPC::OVERRIDE_DeadFarAway) {
      Known->MarkChanged();
    }
    // Reached by new and kept entries alike; being on the list only makes the NPC a candidate, and
    // the sensors decide whether it is seen.
    _Targets.AddItem(Other);
  }
}

// ----------------------------------------------------------------------------------------------
// Stimuli from what it sensed.

void AGloamPawn_NPC::SendSensedStimuli() {
  // Turns each sensed actor into knowledge updates and, where its class and state call for it, a
  // stimulus. The class tests form one chain, so the first class that matches decides.
  UGloamAIManager* Manager = GetRunningAIManager();
  UWorld* World = GetWorld();
  // Sending may make listeners touch the map: walk a copy of its keys.
  TLentArray<AActor*> Lent(GSensedToSend);
  TArray<AActor*>& Sensed = *Lent;
  for (const auto& Pair : mSensedActors) Sensed.AddItem(Pair.Key);
  for (AActor* Actor : Sensed) {
    // Looked up again for each actor, because a listener reached by an earlier stimulus may have
    // removed the entry since the keys were copied.
    FGloamAISensedEntry* Entry = mSensedActors.Find(Actor);
    if (!Actor || !Entry) continue;

    if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Actor)) {
      const DWORD Hidden = HEROFLAG_HiddenByElement | HEROFLAG_Crouched;
      // Both bits must be set for the hero to be passed over; being only crouched or only hidden
      // by the element is not enough.
      if ((Hero->mHeroFlags & Hidden) == Hidden) continue;
      // The cone is worked out in sense mode 0 alone, on the floor plane, so a difference in
      // height counts towards the distance but not the angle.
      if (mSenseMode == 0 && mFrontConeMode > 1 && (Hero->Location - Location).SizeSquared() <= mFrontConeDistanceSq) {
        const FVector Facing = Horizontal(Rotation.Vector());
        const FVector ToHero = Horizontal(Hero->Location - Location);
        // Rounding can push the product of two unit vectors just past 1, where acos has no result.
        const FLOAT Cosine = Clamp(Facing | ToHero, -1.f, 1.f);
        // The angle is the full width in degrees, so it is halved: 90 allows 45 to either side,
        // and a hero 40 degrees off is inside while one 50 degrees off is not. The cosine test
        // keeps the cone to the front half even for widths above 180.
        if (Cosine >= 0.f && std::acos(Cosine) <= mFrontConeAngle * 0.017453292f * 0.5f)
          mNPCFlags2 |= NPCFLAGS2_HeroInFrontCone;
      }
      // Placed after the cone test, so the cone flag can be set by an entry that has no sensed
      // value.
      if (Entry->mSensedValue <= 0.f) continue;
      Entry->mRoomPosition = Hero->mRoomLocation;
      Entry->mRoomID = Hero->GetCurrentRoomId();
      mLastHeroSensedPosition = Entry->mPosition;
      // Outside sense mode 0 this type stands, whatever the hero is doing.
      BYTE Type = AISTIMULUS_HeroSeenSenseMode;
      if (mSenseMode == 0) {
        const BYTE Activity = Manager ? Manager->GetActivityCode() : 0;
        // In sense mode 0 the hero's presence alone sends nothing: either the activity code picks
        // the type, or the marksman state has to, and if neither does the loop moves on.
        if (Activity == 12 || Activity == 19) {
          Type = AISTIMULUS_HeroSeenActive;
        } else if (Activity == 15) {
          Type = AISTIMULUS_HeroSeen;
        } else {
          if (!IsPawnMarksmanActive(Hero)) continue;
          const UGloamMarksmanComponent* Marksman = Hero->mMarksmanComponent;
          if (IsHeroInMarksmanState(Hero)) Type = AISTIMULUS_HeroSeenActive;
          else if (Marksman && Marksman->IsAimValueNonZero()) Type = AISTIMULUS_HeroSeen;
          else continue;
        }
      }
      // The stimulus may be a reused object, so everything the receivers read is filled in again
      // before it is sent.
      UGloamAIEventStimulus* Stimulus = TakeHeroSightingStimulus(Type);
      Stimulus->InitEvent(this, Type, mLastHeroSensedPosition, Hero->mRoomLocation, Hero->GetCurrentRoomId());
      Stimulus->mSource = mHero;
      Stimulus->mSeverity = 1;
      Stimulus->mStrength = Entry->mSensedValue;
      SendStimulusEvent(Stimulus);
    } else if (AGloamPawn_NPC* Body = Cast<AGloamPawn_NPC>(Actor)) {
      UGAIK_NPC* Known = mKnowledgeHolder ? mKnowledgeHolder->FindKnowledge<UGAIK_NPC>(Body->GetKnowledgeName(0)) : nullptr;
      // Without an existing knowledge entry the sighting is ignored; entries for NPCs are made in
      // RefreshNearbyNPCKnowledge.
      if (!Known || !IsLitOrUnlitSensed(World, Body->Location, Entry->mSenseMask)) continue;
      Known->mIsPerceived = 1;
      Known->SnapMarkerToActor();
      const BYTE Mine = GetContainerId();
      const BYTE Theirs = Body->GetContainerId();
      // The other NPC counts as more alarmed only if it is in container 4 or 5, this one is in a
      // lower container, and the other's stamp for that container is the later one. Container 4
      // against 3 with stamps 120 and 80 passes.
      const UBOOL bMoreAlarmed = (Theirs == 4 && Mine < 4 && Body->mContainer4Stamp > mContainer4Stamp) ||
                                 (Theirs == 5 && Mine < 5 && Body->mContainer5Stamp > mContainer5Stamp);
      // Without a manager the radius is 0, and since no squared distance is below 0, no report is
      // made.
      const FLOAT Radius = Manager ? (FLOAT)Manager->mBodyReportRadius : 0.f;
      if (!Body->IsNotableForNearbyNPCs() || !bMoreAlarmed || (Body->Location - Location).SizeSquared() >= Radius * Radius)
        continue;
      UGloamAIEventStimulus* Stimulus = MakeStimulus(this, this, AISTIMULUS_BodyReport, Body->Location, Body->mRoomLocation,
                                                     Body->GetCurrentRoomId(), Body);
      // The test above has already limited Theirs to 4 or 5, which give severities 2 and 3.
      Stimulus->mSeverity = Theirs == 4 ? 2 : 3;
      SendStimulusEvent(Stimulus);
    } else if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(Actor)) {
      // The knowledge is updated for each known smart object, even if no stimulus follows from it.
      if (UGAIK_Object* Known = mKnowledgeHolder ? mKnowledgeHolder->FindKnowledge<UGAIK_Object>(Object->GetFName()) : nullptr) {
        Known->mIsPerceived = 1;
        Known->Perceive((Object->Location - Location).SizeSquared());
        OnSmartObjectPropertyChanged(Known);
      }
      BYTE Type = 0;
      const UGloamSmartObjectSystemComponent* Component = Object->mSystemComponent;
      if (Component && Component->IsObjectTypeSupported(18)) {
        // Starts as secured, and the read must also succeed, so an object without a readable
        // property is not reported as unsecured.
        UBOOL bSecured = TRUE;
        if (ReadAIBoolProperty(Object, TEXT("mIsSecured"), bSecured) && !bSecured && !ReadsTrue(Object, TEXT("mIsDoorDetected")))
          Type = AISTIMULUS_UnsecuredObjectSeen;
      } else if (Manager && Object == Manager->mDoorActedOn) {
        Type = AISTIMULUS_DoorSeen;
      }
      if (Type == 0) continue;
      // Raised by 50 units for an unsecured object only; a door is reported at its own location.
      const FVector Where = Object->Location + FVector(0.f, 0.f, Type == AISTIMULUS_UnsecuredObjectSeen ? 50.f : 0.f);
      INT RoomID = Object->mRoomId;
      // The object's stored room is used if it has one, and the lookup by position runs only for
      // -1.
      if (RoomID == -1) {
        FVector RoomPosition;
        RoomID = LookupRoom(Object->Location, RoomPosition);
      }
      SendStimulusEvent(MakeStimulus(this, this, Type, Where, Where, RoomID, Object));
    } else if (AGloamHotspotVisible* Hotspot = Cast<AGloamHotspotVisible>(Actor)) {
      // A hotspot is known by a registered name, so it takes two lookups to get from the actor to
      // its knowledge. It updates that knowledge but sends no stimulus.
      const FName* Name = mKnownHotspots.Find(Hotspot);
      UGAIK_Object* Known = Name && mKnowledgeHolder ? mKnowledgeHolder->FindKnowledge<UGAIK_Object>(*Name) : nullptr;
      if (!Known) continue;
      Known->mIsPerceived = 1;
      Known->Perceive((Hotspot->Location - Location).SizeSquared());
      OnSmartObjectPropertyChanged(Known);
    } else if (Cast<AGloamBurnableSMActor>(Actor)) {
      // In container 5 the burnable is handed to the manager's reported list and sends no
      // stimulus.
      if (GetContainerId() == 5) {
        if (Manager) Manager->AddReportedBurnable(Actor);
        continue;
      }
      FVector RoomPosition;
      const INT RoomID = LookupRoom(Actor->Location, RoomPosition);
      UGloamAIEventStimulus* Stimulus = MakeStimulus(UObject::GetTransientPackage(), this, AISTIMULUS_BurnableSeen,
                                                     Actor->Location, RoomPosition, RoomID, Actor);
      Stimulus->mSeverity = 2;
      SendStimulusEvent(Stimulus);
    } else if (Cast<AGloamCritterBase>(Actor) || Cast<AGloamNPCLite>(Actor)) {
      const UBOOL bCritter = Cast<AGloamCritterBase>(Actor) != nullptr;
      if (!IsLitOrUnlitSensed(World, Actor->Location, Entry->mSenseMask)) continue;
      FVector RoomPosition;
      const INT RoomID = LookupRoom(Actor->Location, RoomPosition);
      const AGloamKynapseRoom* Room = GetRoomByID(RoomID);
      if (!Room) continue;
      // Room type 2 always lets the sighting through. Type 1 does so only when the hero is within
      // the critter radius on the floor plane; other types never do. Without a manager the radius
      // is 0 and type 1 fails as well.
      if (Room->mRoomType != 2) {
        const FLOAT CritterRadius = Manager ? (FLOAT)Manager->mCritterRadius : 0.f;
        const FVector ToHero = mHero ? mHero->Location - Actor->Location : FVector();
        if (Room->mRoomType != 1 || !mHero || FVector(ToHero.X, ToHero.Y, 0.f).Size() >= CritterRadius) continue;
      }
      BYTE Severity = 2;
      if (bCritter) {
        const BYTE Kind = static_cast<AGloamCritterBase*>(Actor)->GetCritterKind();
        Severity = (Kind == 2 || Kind == 3) ? 2 : 1;
      }
      // The second location is the room's position for a critter and the actor's own position for
      // a lite NPC.
      UGloamAIEventStimulus* Stimulus =
          MakeStimulus(UObject::GetTransientPackage(), this, AISTIMULUS_CritterSeen, Actor->Location,
                       bCritter ? RoomPosition : Actor->Location, RoomID, Actor);
      Stimulus->mSeverity = Severity;
      SendStimulusEvent(Stimulus);
    }
  }
}

namespace {
// One slot per sighting type, so stimuli of different types never share a kept object.
INT HeroSightingSlot(BYTE _Type) {
  switch (_Type) {
    case AISTIMULUS_HeroSeenSenseMode: return 0;
    case AISTIMULUS_HeroSeen: return 1;
    case AISTIMULUS_HeroSeenActive: return 2;
    default: return INDEX_NONE;
  }
}

UBOOL StepKeeps(const UGloamGOAPAction* _Step, const UGloamAIEventStimulus* _Stimulus) {
  const auto* React = Cast<UGGA_ReactToStimulus>(_Step);
  return React && React->mStimulusEvent == _Stimulus;
}

// Looks through all steps of the plan, not just the current one, because a later step may still
// read the stimulus. No plan holds nothing.
UBOOL PlanKeeps(const UGloamAIPlan* _Plan, const UGloamAIEventStimulus* _Stimulus) {
  if (!_Plan) return FALSE;
  for (const UGloamGOAPAction* Step : _Plan->mSteps) {
    if (StepKeeps(Step, _Stimulus)) return TRUE;
  }
  return FALSE;
}
}  // namespace

// Reuses one stimulus object per sighting type, since sightings can be sent on each vision tick
// and would otherwise create a new object each time.
UGloamAIEventStimulus* AGloamPawn_NPC::TakeHeroSightingStimulus(BYTE _Type) {
  const INT Slot = HeroSightingSlot(_Type);
  if (Slot == INDEX_NONE) return ConstructObject<UGloamAIEventStimulus>(this);
  // Grown with null entries up to the slot: for an empty array and slot 2, three are added. This
  // must come before the reference below is taken, as growing can move the storage.
  if (mHeroSightingStimuli.Num() <= Slot) mHeroSightingStimuli.AddZeroed(Slot + 1 - mHeroSightingStimuli.Num());
  UGloamAIEventStimulus*& Kept = mHeroSightingStimuli(Slot);
  // Reuse is allowed only if no one still holds the object, because the reset would change an
  // event that is still being acted on.
  if (Kept && !Kept->IsPendingKill() && !IsSentStimulusKept(Kept)) {
    Kept->ResetToDefaults();
  } else {
    // The slot moves on to a new object, and the old one is left to whoever still holds it.
    Kept = ConstructObject<UGloamAIEventStimulus>(this);
  }
  return Kept;
}

// Answers whether a stimulus already sent may still be read, by asking each known holder: the
// event manager, the action selector's plans, step and behaviour, the behaviour manager and the
// stage. Code that starts to keep stimuli elsewhere must be added here.
UBOOL AGloamPawn_NPC::IsSentStimulusKept(const UGloamAIEventStimulus* _Stimulus) const {
  if (!_Stimulus) return FALSE;
  // While a demo is being recorded each stimulus counts as held, so none is reused.
  if (FDemoRecChannels::IsRecording()) return TRUE;
  if (mEventManager && mEventManager->mStimuli.ContainsItem(const_cast<UGloamAIEventStimulus*>(_Stimulus))) return TRUE;
  if (const auto* AI = Cast<AGloamAIController>(Controller)) {
    if (const UGloamAIActionSelector* Selector = AI->mActionSelector) {
      if (PlanKeeps(Selector->mCurrentPlan, _Stimulus) || PlanKeeps(Selector->mPendingPlan, _Stimulus) ||
          PlanKeeps(Selector->mPendingReactionPlan, _Stimulus) || StepKeeps(Selector->mCurrentStep, _Stimulus) ||
          (Selector->mCurrentBehavior && Selector->mCurrentBehavior->HoldsStimulus(_Stimulus)))
        return TRUE;
    }
    if (AI->mBehaviorManager && AI->mBehaviorManager->HoldsStimulus(_Stimulus)) return TRUE;
  }
  if (const UGloamAIManager* Manager = GetRunningAIManager()) {
    if (const UGloamAISTAGE* Stage = Manager->Stage) {
      for (const FGloamSTAGEDeferredEvent& Held : Stage->mDeferredEvents) {
        if (Held.mEvent == _Stimulus) return TRUE;
      }
    }
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Hearing.

void AGloamPawn_NPC::OnNoiseHeard(BYTE _Kind, FLOAT _LoudnessDistance, FLOAT _Distance, AActor* _Source) {
  const UBOOL bKind = (_Kind >= 8 && _Kind <= 10) || (_Kind >= 13 && _Kind <= 18);
  // In sense mode 0 the NPC records no noise, and neither does a noise without a source.
  if (!bKind || !IsHearingEnabled() || mSenseMode == 0 || !_Source) return;
  const UGloamAIManager* Manager = GetRunningAIManager();
  // During activity 12 the noise is still recorded but with zero loudness. TickHearing then adds
  // the source to the sensed actors without sending a stimulus.
  const FLOAT Loudness =
      Manager && Manager->GetActivityCode() == 12 ? 0.f : GetNoiseLoudness(_Kind, _LoudnessDistance);
  // Noises from one source within a frame add up to one entry: 0.3 and 0.4 make 0.7. Position,
  // room, distance and kind stay those of the first noise.
  if (FHeardSound* Heard = mHeardSounds.Find(_Source)) {
    Heard->mLoudness += Loudness;
    return;
  }
  FHeardSound Heard;
  Heard.mLoudness = Loudness;
  Heard.mPosition = _Source->Location;
  // A pawn already tracks its room, so the lookup by position is needed only for other sources.
  if (const AGloamPawn* Pawn = Cast<AGloamPawn>(_Source)) {
    Heard.mRoomPosition = Pawn->mRoomLocation;
    Heard.mRoomID = Pawn->GetCurrentRoomId();
  } else {
    Heard.mRoomID = LookupRoom(_Source->Location, Heard.mRoomPosition);
  }
  Heard.mInstigator = _Source;
  Heard.mDistance = _Distance;
  Heard.mKind = _Kind;
  mHeardSounds.Set(_Source, Heard);
}

void AGloamPawn_NPC::TickHearing(FLOAT _DeltaSeconds) {
  const UGloamAIManager* Manager = GetRunningAIManager();
  const BYTE Activity = Manager ? Manager->GetActivityCode() : 0;
  // The map is emptied below: take the heard sounds out before a listener can add to it.
  TArray<FHeardSound> Sounds;
  for (const auto& Pair : mHeardSounds) {
    // Only the hero's noise is carried on. Entries of other sources are dropped when the map is
    // emptied, and the second test keeps a null hero from matching a key.
    if (Pair.Key == mHero && mHero) Sounds.AddItem(Pair.Value);
  }
  mHeardSounds.Empty();
  for (const FHeardSound& Heard : Sounds) {
    FLOAT Factor = 1.f;
    const UGloamAIReactionRuleSet* Rules = mContainerManager ? mContainerManager->GetReactionRules() : nullptr;
    // The container's rules are asked first and the definition's only if those are missing or have
    // no match. If neither answers, the factor stays as it was left, starting from 1.
    if (!(Rules && Rules->Lookup(Activity, Factor, Heard.mDistance)) && mNPCDefinition && mNPCDefinition->mReactionRules)
      mNPCDefinition->mReactionRules->Lookup(Activity, Factor, Heard.mDistance);
    const FLOAT Strength = Factor * Heard.mLoudness;
    // Done before the loudness test, so even a silent noise marks the hero as sensed by hearing. A
    // factor of 0.5 and a loudness of 0.8 give a strength of 0.4.
    AddSensedActor(Heard.mInstigator, Heard.mPosition, Strength, mSensedActors, HearingSenseKind);
    if (Heard.mLoudness <= 0.f) continue;
    UGloamAIEventStimulus* Stimulus = MakeStimulus(this, this, (BYTE)Heard.mKind, Heard.mPosition, Heard.mRoomPosition,
                                                   Heard.mRoomID, Heard.mInstigator);
    Stimulus->mStrength = Strength;
    // The distance's bits as they are.
    std::memcpy(&Stimulus->mDetail, &Heard.mDistance, sizeof(FLOAT));
    SendStimulusEvent(Stimulus);
  }
  if (mHearingSensorConfig) {
    FLOAT HeroValue = 0.f;
    // Asked after the sounds have been added, so the hearing config's state reflects this frame; 2
    // reports sensing and 1 not sensing. It also runs on frames without sound, which is how the
    // state can end.
    const UBOOL bSensing = IsSensedBy(mHero, HearingSenseKind, HeroValue);
    mHearingSensorConfig->UpdateRunningState(bSensing ? 2 : 1, HeroValue, _DeltaSeconds, (DWORD)GFrameCounter);
  }
}

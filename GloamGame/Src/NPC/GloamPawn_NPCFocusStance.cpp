// The NPC pawn's small services: its focuses (head and body), its stance and the animation data
// that goes with it, its sense switches, and its state bits and bytes.
#include "GloamPawn_NPC.h"

#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAIPointOfInterestComponent.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamFocusModeManager.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCAIConfig.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

// Gives the NPC pawn its focus, stance, sense, state-bit and sensor-set services, largely by small
// calls that other NPC code drives. Focus requests go to a manager component made on first demand,
// while queries and clears leave a pawn without one as it is. Stance data lives in table entries
// found by stance id: SetStance checks the id against the table in force, and ApplyStance then
// passes the entry to the animation component and rebuilds the anim sets. Senses, flags and room
// state are bits in shared words, changed by two small helpers. Sensor configuration sets are
// added and removed by id, and the sensor lists must be rebuilt afterwards.
IMPLEMENT_STRUCT(FGloamNPCStanceEntry, GloamGame) {
  PROPERTY(mStance, CPF_Edit);
  PROPERTY(mYawOffsets, CPF_Edit);
  PROPERTY(mAnimParams, CPF_Edit);
  PROPERTY(mAnimValue, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY(mStanceYaw, CPF_Edit);
  PROPERTY(mSpineParameter, CPF_Edit);
  PROPERTY(mStateFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCMovementDefinition) {
  CONFIG(Engine);
  PROPERTY(mEntries, CPF_Edit);
}

// Scans in array order, so the first of two entries with the same stance wins. The pointer leads
// into mEntries: don't keep it across a change to that array.
const FGloamNPCStanceEntry* UGloamNPCMovementDefinition::FindStance(INT _StanceId) const {
  for (const FGloamNPCStanceEntry& Entry : mEntries) {
    if (Entry.mStance == _StanceId) return &Entry;
  }
  return nullptr;
}

// Appends to _Out without emptying it. TRUE means the stance has an entry, even if that entry
// added no set.
UBOOL UGloamNPCMovementDefinition::GatherStanceAnimSets(INT _StanceId, TArray<UAnimSet*>& _Out) const {
  const FGloamNPCStanceEntry* Entry = FindStance(_StanceId);
  if (!Entry) return FALSE;
  for (UAnimSet* Set : Entry->mAnimSets) {
    if (Set) _Out.AddItem(Set);
  }
  return TRUE;
}

// == The pawn's focus calls =======================================================================

UGloamPawn_NPCFocusManagementComponent* AGloamPawn_NPC::GetFocusManager() {
  if (!mFocusManager) {
    mFocusManager = ConstructObject<UGloamPawn_NPCFocusManagementComponent>(this);
    mFocusManager->mPawn = this;
    if (!mHeadLookAtControl) mHeadLookAtControl = ConstructObject<UGloamNPCHeadLookAtControl>(this);
  }
  // Runs on each call, not just the first; SetHeadFocusSpeed and SetBodyFocusLocked use the head
  // and hips controls straight afterwards with no null check.
  mFocusManager->CreateControls();
  return mFocusManager;
}

void AGloamPawn_NPC::SetFocusOnActor(AActor* _Actor, INT _Kind, FName _FocusName, const FGloamNPCFocusParams* _Params) {
  GetFocusManager()->SetFocusOnActor(_Actor, _Kind, _FocusName, _Params);
}

void AGloamPawn_NPC::SetFocusOnLocation(const FVector& _Point, INT _Kind, FName _FocusName,
                                        const FGloamNPCFocusParams* _Params) {
  GetFocusManager()->SetFocusOnLocation(_Point, _Kind, _FocusName, _Params);
}

// A pawn with no manager has nothing to clear, so this doesn't create one.
void AGloamPawn_NPC::ClearFocus(INT _Kind) {
  if (mFocusManager) mFocusManager->ClearFocus(_Kind);
}

void AGloamPawn_NPC::ClearFocus(INT _Kind, FName _FocusName) {
  if (mFocusManager) mFocusManager->ClearFocus(_Kind, _FocusName);
}

// UnsetPoint stands for no manager; compare with it before using the result as a place in the
// world.
FVector AGloamPawn_NPC::GetFocusLocation(INT _Kind) const {
  if (!mFocusManager) return UGloamFocusControl::UnsetPoint;
  return mFocusManager->GetFocusPositionByKind(_Kind);
}

FLOAT AGloamPawn_NPC::GetFocusValue(INT _Kind) const {
  return mFocusManager ? mFocusManager->GetFocusValue(_Kind) : NPCFOCUS_NoValue;
}

AActor* AGloamPawn_NPC::GetFocusTarget(INT _Kind) const {
  return mFocusManager ? mFocusManager->GetFocusActorByKind(_Kind) : nullptr;
}

void AGloamPawn_NPC::SetHeadFocusSpeed(FLOAT _Value) { GetFocusManager()->mHeadControl->mSpeed = _Value; }

// The body focus is the hips control; its other flags stay as they are.
void AGloamPawn_NPC::SetBodyFocusLocked(UBOOL _bLocked) {
  UGloamFocusControl* Body = GetFocusManager()->mHipsControl;
  if (_bLocked) {
    Body->mFlags |= UGloamFocusControl::FOCUS_Locked;
  } else {
    Body->mFlags &= ~UGloamFocusControl::FOCUS_Locked;
  }
}

void AGloamPawn_NPC::SetRandomLookAt(UBOOL _bOn) { GetFocusManager()->SetRandomLookAt(_bOn); }

void AGloamPawn_NPC::SetSensorLookAt(UBOOL _bOn) { GetFocusManager()->SetSensorLookAt(_bOn); }

UBOOL AGloamPawn_NPC::IsSensorLookAtOn() const { return mFocusManager && mFocusManager->IsSensorLookAtOn(); }

UGloamFocusControl* AGloamPawn_NPC::GetFocusComponent(INT _Channel) const {
  return mFocusManager ? mFocusManager->GetActiveControl(_Channel) : nullptr;
}

UBOOL AGloamPawn_NPC::IsActiveFocus(const UGloamFocusControl* _Focus) const {
  return mFocusManager && mFocusManager->IsActiveFocus(_Focus);
}

void AGloamPawn_NPC::StopFocus(UGloamFocusControl* _Focus) {
  if (mFocusManager) mFocusManager->StopFocus(_Focus);
}

// A null focus is ignored rather than clearing anything, and a None name keeps the one the control
// already has. The name is written first, so SetFocus already finds it on the control.
void AGloamPawn_NPC::ActivateFocus(UGloamFocusControl* _Focus, FName _Name) {
  if (!_Focus) return;
  if (!_Name.IsNone()) _Focus->mFocusName = _Name;
  GetFocusManager()->SetFocus(_Focus);
}

// A valid channel clears just itself, a negative one does nothing, and a number at or past
// NPCFOCUS_NumChannels clears them all, because the skip test below then fails for each channel.
void AGloamPawn_NPC::ResetFocusChannel(INT _Channel) {
  if (!mFocusManager || _Channel < 0) return;
  for (INT Channel = 0; Channel < NPCFOCUS_NumChannels; ++Channel) {
    if (_Channel != Channel && _Channel < NPCFOCUS_NumChannels) continue;
    mFocusManager->ClearChannel(Channel);
    if (Channel == NPCFOCUS_Head) mFocusManager->mbFocusChanged = TRUE;
  }
}

// AddItem doesn't look for duplicates: an object added twice is listed twice.
void AGloamPawn_NPC::AddFocusObject(UObject* _Object) { GetFocusManager()->mObjects.AddItem(_Object); }

void AGloamPawn_NPC::RemoveFocusObject(UObject* _Object) {
  if (mFocusManager) mFocusManager->mObjects.RemoveItem(_Object);
}

// Collects the candidates first and draws afterwards, so each has about the same chance wherever
// it stands in the manager's list. Points owned by this pawn, hidden or being destroyed are left
// out; null means nothing is near.
UGloamAIPointOfInterestComponent* AGloamPawn_NPC::FindGlanceInterest() {
  // A point of interest the AI knows, within glancing distance; one of them at random.
  const UGloamAIManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  if (!Manager) return nullptr;
  TArray<UGloamAIPointOfInterestComponent*> Near;
  for (UGloamAIPointOfInterestComponent* Point : Manager->mPointsOfInterest) {
    const AActor* PointOwner = Point ? Point->GetOwner() : nullptr;
    if (!PointOwner || PointOwner == this || Point->IsPendingKill() || PointOwner->IsPendingKill() || PointOwner->bHidden)
      continue;
    // Squared distances are compared, which saves a square root; a point exactly at the radius
    // still counts.
    if ((Point->GetWorldLocation() - Location).SizeSquared() <= Square(GlanceInterestRadius)) Near.AddItem(Point);
  }
  // The count is tested before the modulo, which would otherwise divide by zero on an empty list.
  return Near.Num() > 0 ? Near(appRand() % Near.Num()) : nullptr;
}

// == Stance ======================================================================================

UGloamNPCMovementDefinition* AGloamPawn_NPC::GetStanceTable() const {
  // The override comes before a level script's definition, and that before the NPC definition's
  // own table. The result can be null, so callers must check it.
  if (mStanceTableOverride) return mStanceTableOverride;
  // A level script's movement definition, while it holds.
  if (auto* Scripted = Cast<UGloamNPCMovementDefinition>(mScriptedMovementDefinition)) return Scripted;
  return mNPCDefinition ? mNPCDefinition->mStanceTable : nullptr;
}

// Null also when the table in force lacks the current stance, as can happen after the table is
// swapped.
const FGloamNPCStanceEntry* AGloamPawn_NPC::GetCurrentStanceEntry() const {
  const UGloamNPCMovementDefinition* Table = GetStanceTable();
  return Table ? Table->FindStance(mStance) : nullptr;
}

// A stance without an entry changes nothing, not even the request. Without _bApply only
// mRequestedStance moves, and mStance stays until ApplyStance runs.
void AGloamPawn_NPC::SetStance(BYTE _Stance, UBOOL _bApply) {
  const UGloamNPCMovementDefinition* Table = GetStanceTable();
  if (!Table || !Table->FindStance(_Stance)) return;
  mRequestedStance = _Stance;
  if (_bApply) ApplyStance(_Stance);
}

// Doesn't check the stance against the table as SetStance does: with no entry, the stance still
// changes, but the animation value and spine parameter are not set here.
void AGloamPawn_NPC::ApplyStance(BYTE _Stance) {
  mRequestedStance = _Stance;
  // Saved before mStance is overwritten. From stance 1, applying 2 leaves previous 1 and current
  // 2; applying 2 again makes both 2.
  mPreviousStance = mStance;
  mStance = _Stance;
  if (mAnimComponent) {
    mAnimComponent->mStanceByte = _Stance == STANCE_Two ? 2 : 0;
    // GetCurrentStanceEntry looks up mStance, so this must follow the assignment above or it would
    // fetch the old stance's entry.
    if (const FGloamNPCStanceEntry* Entry = GetCurrentStanceEntry()) {
      mAnimComponent->SetStanceAnimValue((FLOAT)Entry->mAnimValue);
      // The spine layer bends by the stance's own value until an event sets another.
      mAnimComponent->mSpineParameter = Entry->mSpineParameter;
    }
    mAnimComponent->RefreshStanceData();
  }
  // Comes after the stance is stored, and the notification goes last, so OnStanceChanged runs with
  // the new state in place.
  RebuildAnimSets();
  OnStanceChanged(_Stance);
}

// Swaps the table and notifies, but doesn't apply a stance itself; mStance is left alone here.
void AGloamPawn_NPC::SetStanceTableOverride(UGloamNPCMovementDefinition* _Table) {
  mStanceTableOverride = _Table;
  OnStanceTableChanged(_Table);
}

// GetStanceTable falls back to the scripted or definition table from here on, yet
// OnStanceTableChanged receives null, not that fallback.
void AGloamPawn_NPC::ClearStanceTableOverride() { SetStanceTableOverride(nullptr); }

// The record is reset first, so nothing the caller left in it survives. A hand counts as out only
// when its mPropInHand value is exactly 1.
void AGloamPawn_NPC::GetStanceDescriptor(FGloamAIStance& _OutStance) const {
  _OutStance = FGloamAIStance();
  _OutStance.mStance = mStance;
  _OutStance.mFirstHandOut = mPropInHand[0] == 1;
  _OutStance.mSecondHandOut = mPropInHand[1] == 1;
}

// == Sense switches ==============================================================================

namespace {
// Switching off works in any state, but switching on is ignored while the override state is dead,
// so a dead NPC can't regain a sense through these calls.
void SetSwitch(DWORD& _Word, DWORD _Bit, UBOOL _bOn, BYTE _OverrideState) {
  if (!_bOn) {
    _Word &= ~_Bit;
  } else if (_OverrideState != AGloamPawn_NPC::NPCOVERRIDE_Dead) {
    _Word |= _Bit;
  }
}
}  // namespace

void AGloamPawn_NPC::EnableAllSensors(UBOOL _bOn) {
  EnableVision(_bOn);
  EnableTouch(_bOn);
  EnableHearing(_bOn);
}

void AGloamPawn_NPC::EnableVision(UBOOL _bOn) {
  SetSwitch(mSenseSwitches, NPCSENSE_Vision, _bOn, mOverrideState);
  // What it saw goes at once, not at the next perception update.
  if (!_bOn) mSensedActors.Empty();
}

void AGloamPawn_NPC::EnableHearing(UBOOL _bOn) { SetSwitch(mSenseSwitches, NPCSENSE_Hearing, _bOn, mOverrideState); }

void AGloamPawn_NPC::EnableTouch(UBOOL _bOn) { SetSwitch(mSenseSwitches, NPCSENSE_Touch, _bOn, mOverrideState); }

// A null word means the pawn's defaults. The word is read by NPCSENSEDEF bits and the switches are
// kept by NPCSENSE bits, so each sense is translated rather than the word copied. A missing bit
// turns its sense off, and for vision that also empties mSensedActors.
void AGloamPawn_NPC::ApplySenseSwitches(const DWORD* _Word) {
  const DWORD Word = _Word ? *_Word : mDefaultSenseSwitches;
  EnableHearing((Word & NPCSENSEDEF_Hearing) != 0);
  EnableTouch((Word & NPCSENSEDEF_Touch) != 0);
  EnableVision((Word & NPCSENSEDEF_Vision) != 0);
}

// == State words and bytes =======================================================================

namespace {
void SetBit(DWORD& _Word, DWORD _Bit, UBOOL _bOn) {
  if (_bOn) {
    _Word |= _Bit;
  } else {
    _Word &= ~_Bit;
  }
}
}  // namespace

void AGloamPawn_NPC::SetBarkingAllowed(UBOOL _bOn) { SetBit(mNPCFlags, NPCFLAG_BarkingAllowed, _bOn); }
void AGloamPawn_NPC::SetNPCFlag5(UBOOL _bOn) { SetBit(mNPCFlags, NPCFLAG_Bit5, _bOn); }
void AGloamPawn_NPC::SetNPCFlag25(UBOOL _bOn) { SetBit(mNPCFlags, NPCFLAG_Bit25, _bOn); }

// Takes a bit number, not a mask: 3 changes 0x8.
void AGloamPawn_NPC::SetBehaviorFlag(INT _Bit, UBOOL _bOn) {
  // A shift of 32 or more is undefined; such numbers name no flag.
  if (_Bit < 0 || _Bit >= 32) return;
  SetBit(mBehaviorFlags, 1u << _Bit, _bOn);
}

// Any kind other than 1 gives FALSE to both questions, so FALSE for one variant doesn't mean TRUE
// for the other.
UBOOL AGloamPawn_NPC::CheckNPCVariantAndKind(UBOOL _bWantVariant1) const {
  if (mNPCKind != 1) return FALSE;
  return _bWantVariant1 ? mNPCVariant == 1 : mNPCVariant != 1;
}

// 0 stands for no container manager; GetContainerClass turns it into class 3.
BYTE AGloamPawn_NPC::GetContainerId() const { return mContainerManager ? mContainerManager->mCurrentContainer : 0; }

BYTE AGloamPawn_NPC::GetPreviousContainerId() const {
  return mContainerManager ? mContainerManager->mPreviousContainer : 0;
}

BYTE AGloamPawn_NPC::GetRequestedContainerId() const {
  return mContainerManager ? mContainerManager->mRequestedContainer : 0;
}

// Only queues the request with the manager; without a manager it is dropped.
void AGloamPawn_NPC::RequestContainerChange(BYTE _ContainerID) {
  if (mContainerManager) mContainerManager->PushChangeContainerRequest(_ContainerID);
}

// Mode 3 asks for the pawn's default. With a default of 1, passing 3 stores 1 and clears the flag;
// the flag is set only when the default is itself 3.
void AGloamPawn_NPC::SetPoseMode(BYTE _Mode) {
  mPoseMode = _Mode == 3 ? mDefaultPoseMode : _Mode;
  SetBit(mNPCFlags, NPCFLAG_PoseModeDefault, mPoseMode == 3);
}

BYTE AGloamPawn_NPC::GetContainerClass() const {
  switch (GetContainerId()) {
    case 1: return 0;
    case 2:
    case 3: return 1;
    case 4:
    case 5: return 2;
    default: return 3;
  }
}

// The two bits are written as opposites, so code can test either one. The push vector is stored
// even when _bOn is off.
void AGloamPawn_NPC::SetPushedByMove(UBOOL _bOn, const FVector& _PushVector) {
  SetBit(mNPCFlags2, NPCFLAGS2_PushedByMove, _bOn);
  SetBit(mNPCFlags2, NPCFLAGS2_NotPushedByMove, !_bOn);
  mPushVector = _PushVector;
}

void AGloamPawn_NPC::SetMoveBit5(UBOOL _bOn) { SetBit(mNPCFlags2, NPCFLAGS2_MoveBit5, _bOn); }
void AGloamPawn_NPC::SetMoveBit8(UBOOL _bOn) { SetBit(mNPCFlags2, NPCFLAGS2_MoveBit8, _bOn); }

namespace {
// The names are function statics, built on the first call and then compared as FNames rather than
// strings.
UBOOL IsOccupyOrSleepName(FName _Name) {
  static const FName NAME_Occupy(TEXT("Occupy"));
  static const FName NAME_Sleep(TEXT("Sleep"));
  return _Name == NAME_Occupy || _Name == NAME_Sleep;
}
}  // namespace

// Bit 0x1 of the interaction flags must be clear here and set in IsFlaggedOccupyOrSleep, so the
// two can't both be true for the same interaction.
UBOOL AGloamPawn_NPC::IsInOccupyOrSleep() {
  return IsInteracting() && (mCurrentInteractionFlags & 0x1) == 0 && IsOccupyOrSleepName(mCurrentInteractionName);
}

UBOOL AGloamPawn_NPC::IsInteractionFlagged() { return IsInteracting() && (mCurrentInteractionFlags & 0x1) != 0; }

UBOOL AGloamPawn_NPC::IsFlaggedOccupyOrSleep() { return IsInteractionFlagged() && IsOccupyOrSleepName(mCurrentInteractionName); }

// An unknown room, or one being destroyed or collected, counts as not being in it.
UBOOL AGloamPawn_NPC::IsInRoom(INT _RoomID) const {
  const AGloamKynapseRoom* Room = GetRoomByID(_RoomID);
  if (!Room || Room->IsPendingKillActor() || Room->HasAnyFlags(RF_Unreachable)) return FALSE;
  return IsPawnInRoomObject(Room);
}

void AGloamPawn_NPC::UpdateHeroRoomBit() {
  // Cleared first, so each early return below leaves the pawn marked as outside the hero's room.
  mNPCFlags &= ~NPCFLAG_InHeroRoom;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero || Hero->IsPendingKillActor() || !IsInRoom(Hero->GetCurrentRoomId())) return;
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const DWORD Moves = Game && Game->AIManager ? Game->AIManager->mHeroMoveFlags : 0;
  // Near outweighs the other two bits: near but outside the height band gives TRUE, far alone
  // gives FALSE. With no AI manager the flags are 0, and sharing the room is enough.
  const UBOOL bIn = (Moves & (UGloamAIManager::HERO_Far | UGloamAIManager::HERO_OutsideHeightBand)) == 0 ||
                    (Moves & UGloamAIManager::HERO_Near) != 0;
  SetBit(mNPCFlags, NPCFLAG_InHeroRoom, bIn);
}

// == Perception overrides and sensor configuration sets ==========================================

void AGloamPawn_NPC::ApplyPerceptionOverrides(const FPerceptionOverrides& _Record) {
  // Zero, or a distance or angle not above zero, means the record doesn't override that value, so
  // the pawn keeps its own.
  if (_Record.PathMode != 0) mPathChoiceMode = _Record.PathMode;
  if (_Record.NoticeFocusMode != 0) mNoticeFocusMode = _Record.NoticeFocusMode;
  if (_Record.FrontConeMode != 0) mFrontConeMode = _Record.FrontConeMode;
  // Kept squared to match the field: a distance of 20 is stored as 400.
  if (_Record.Distance > 0.f) mFrontConeDistanceSq = _Record.Distance * _Record.Distance;
  if (_Record.Angle > 0.f) mFrontConeAngle = _Record.Angle;
}

// Works on a copy and gives it a fresh id, ignoring any the caller set. Kind 0 goes to the extra
// list and any other kind to the unique list. The sensor lists aren't rebuilt here; the caller
// does that, as ApplyAIConfig shows.
INT AGloamPawn_NPC::AddSensorConfigSet(const FSensorConfigSet& _Set) {
  FSensorConfigSet Added = _Set;
  Added.Id = ++mSensorConfigSetCounter;
  (Added.Kind == 0 ? mExtraSensorConfigs : mUniqueSensorConfigs).AddItem(Added);
  return Added.Id;
}

// One counter numbers both lists, so the search can stop at the first match. An unknown id changes
// nothing.
void AGloamPawn_NPC::RemoveSensorConfigSet(INT _Id) {
  for (TArray<FSensorConfigSet>* List : {&mExtraSensorConfigs, &mUniqueSensorConfigs}) {
    for (INT i = 0; i < List->Num(); ++i) {
      if ((*List)[i].Id == _Id) {
        List->Remove(i);
        return;
      }
    }
  }
}

// Takes out the old configuration's sets, then adds one for each list that has entries. For a
// configuration with only unique entries, the first id stays -1 and the second gets a new id. The
// head-focus block isn't applied here; UpdateFocusChannelBlock picks it up.
void AGloamPawn_NPC::ApplyAIConfig(UGloamNPCAIConfig* _Config) {
  UBOOL bChanged = FALSE;
  for (INT& Id : mAIConfigSetIds) {
    if (Id != -1) {
      RemoveSensorConfigSet(Id);
      Id = -1;
      bChanged = TRUE;
    }
  }
  mAIConfig = _Config;
  if (_Config) {
    // The index doubles as the set's Kind, so this order must match the split in
    // AddSensorConfigSet: 0 extra, 1 unique.
    const TArray<UGloamAISensorConfig*>* Lists[2] = {&_Config->mExtraSensorConfigs, &_Config->mUniqueSensorConfigs};
    for (BYTE Kind = 0; Kind < 2; ++Kind) {
      if (Lists[Kind]->Num() == 0) continue;
      FSensorConfigSet Set;
      Set.Kind = Kind;
      mAIConfigSetIds[Kind] = AddSensorConfigSet(Set);
      bChanged = TRUE;
    }
  }
  // One rebuild covers both the removals and the additions, and it comes after mAIConfig is in
  // place.
  if (bChanged) RebuildSensorLists();
}

void AGloamPawn_NPC::UpdateFocusChannelBlock() {
  const UBOOL bBlock = mAIConfig && (mAIConfig->mFlags & UGloamNPCAIConfig::AICONFIG_BlockHeadFocus) != 0;
  // Only a change is applied: the flag records what the manager was last told.
  if (!mFocusManager || bBlock == ((mNPCFlags & NPCFLAG_FocusChannel0Blocked) != 0)) return;
  // Without a manager neither this nor the flag is touched, so a block asked for too early is
  // still applied by a later call.
  mFocusManager->SuspendChannel(NPCFOCUS_Head, bBlock);
  SetBit(mNPCFlags, NPCFLAG_FocusChannel0Blocked, bBlock);
}

// -- Focus mode and the focus HUD ----------------------------------------------------------------

void AGloamPawn_NPC::RegisterWithFocusMode(UBOOL _bOn) {
  AGloamGameInfo* Game = GCurrentGameInfo;
  UGloamFocusModeManager* Manager = Game ? Game->FocusModeManager : nullptr;
  if (!Manager) return;
  RegisterFocusModePawn(Manager, _bOn, this);
  // The highlight depends on the container and is applied only when registering, after the pawn
  // has been entered.
  if (_bOn) Manager->ApplyHighlight(this, GetContainerId());
}

void AGloamPawn_NPC::Clean() { RegisterWithFocusMode(FALSE); }

void AGloamPawn_NPC::PlayFootstepEffect(UGloamAnimNotify_FootOnFloor* _Notify, BYTE _Kind, UBOOL _bFlag) {
  Super::PlayFootstepEffect(_Notify, _Kind, _bFlag);
  // Kind 1 is a step of the right foot, 2 of the left.
  static const FName LeftFoot(TEXT("Bone-L-Foot"));
  static const FName RightFoot(TEXT("Bone-R-Foot"));
  // Any other kind passes NAME_None, so the notice carries no foot bone.
  SetNPCFocusSoundState(this, FOCUSSOUNDSTATE_Notice, _Kind == 2 ? LeftFoot : _Kind == 1 ? RightFoot : NAME_None);
}

void AGloamPawn_NPC::OnContainerChanged(BYTE /*_PreviousContainer*/, BYTE _NewContainer, APawn* /*_Pawn*/) {
  // The new container's sensor configurations take over.
  RebuildSensorLists();
  AGloamGameInfo* Game = GCurrentGameInfo;
  UGloamFocusModeManager* Manager = Game ? Game->FocusModeManager : nullptr;
  // Uses the container passed in, so the highlight doesn't depend on whether the container manager
  // has updated its own value yet. Pawns outside focus mode are skipped.
  if (Manager && Manager->IsFocusModePawn(this)) Manager->ApplyHighlight(this, _NewContainer);
}

void AGloamPawn_NPC::SetUIRegistered(UBOOL _bOn) {
  const UBOOL bRegistered = (mNPCFlags3 & NPCFLAGS3_UIRegistered) != 0;
  // Both sides are negated because _bOn may be any nonzero value: 4 against a stored 1 gives 0 ==
  // 0, no change. This keeps a repeated call from adding the pawn to the HUD twice.
  if (!bRegistered == !_bOn) return;
  if (_bOn) mNPCFlags3 |= NPCFLAGS3_UIRegistered;
  else mNPCFlags3 &= ~NPCFLAGS3_UIRegistered;
  auto* HUD = GetHUDComponent<UGloamUIFocusModeComponent>(GLOAMUI_FocusMode);
  if (!HUD) return;
  if (_bOn) HUD->AddCombatTarget(this);
  else HUD->RemoveCombatTarget(this);
}

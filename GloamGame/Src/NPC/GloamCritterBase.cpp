/*
 * Runs an ambient animal: it watches for the hero, takes in stimuli, hits and elements, and turns
 * them into calm, nervous, alarmed, stunned, dead or removed. Sensing and stimuli feed two
 * triggers, one for nervousness and one for fear; the state machine calls back through UpdateFSM
 * and reads whether they are on. Hits and elements go round the triggers when they kill or stun,
 * by asking the machine for a state directly. Set-up is spread over load, begin-play and the
 * initialisation pass, and the later steps rely on the earlier ones. Tuning comes from a shared
 * definition, copied into each critter's own triggers.
 */
#include "GloamCritterBase.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GSOBreakable.h"
#include "GloamAICritterDefinition.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAISchmittTrigger.h"
#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamElements.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawnARInteract.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "GloamSurfaceTypes.h"
#include "Sensors/GloamAISensor.h"
#include "UnAnimBlackboard.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnDistributions.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "GloamNames.h"
#include "UnParticleSystemComponent.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

IMPLEMENT_STRUCT(FGloamCritterRecord, GloamGame) {
  PROPERTY(mState);
  PROPERTY_INT(mFlags);
}

// The machine, room and probe are transient because begin-play and initialisation make or find
// them anew. The state to come back to travels in mSavedState instead.
IMPLEMENT_CLASS(AGloamCritterBase) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamFSMInterface);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  IMPLEMENTS(IGloamElementProbeListener);
  PROPERTY(mDefinition, CPF_Edit);
  PROPERTY(mPublisher);
  PROPERTY(mStateMachine, CPF_Transient);
  PROPERTY_INT(mCritterFlags, CPF_Edit);
  PROPERTY(mGuid, CPF_Edit);
  PROPERTY(mReactionRules);
  PROPERTY(mAlertSettings);
  PROPERTY(mPerception);
  PROPERTY(mNervousTrigger);
  PROPERTY(mFearTrigger);
  PROPERTY(mMesh, CPF_Edit);
  PROPERTY(mDeathEffect, CPF_Edit);
  PROPERTY(mSounds);
  PROPERTY(mRoomId, CPF_Transient);
  PROPERTY(mSavedState);
  PROPERTY(mHitReaction);
  PROPERTY(mSensePointIndex, CPF_Transient);
  PROPERTY(mAlarmCount, CPF_Transient);
  PROPERTY(mCritterID, CPF_Edit);
  PROPERTY(mElementProbe, CPF_Transient);
  INNER_STRUCT(CheckpointRecord, FGloamCritterRecord);
  INNER_STRUCT(PersistentRecord, FGloamCritterRecord);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(OnStateChanged);
}

IMPLEMENT_CLASS(AGloamDog) { CONFIG(Engine); }

// A bird's own tuning, laid over the shared alert settings. A threshold or rate of zero means that
// the shared value stays.
IMPLEMENT_CLASS(AGloamBird) {
  CONFIG(Engine);
  PROPERTY(mNervousUpperThreshold, CPF_Edit);
  PROPERTY(mNervousUpperThresholdRandom, CPF_Edit);
  PROPERTY(mNervousRate, CPF_Edit);
  PROPERTY(mFearUpperThreshold, CPF_Edit);
  PROPERTY(mFearUpperThresholdRandom, CPF_Edit);
  PROPERTY(mFearRate, CPF_Edit);
  PROPERTY_INT(mBirdFlags, CPF_Edit);
}

namespace {

// The critters' channel: the critter (object) and a value (integer).
// While set in the AI manager's state word the critters' nervousness holds still.
constexpr DWORD AISTATE_CritterNervousHeld = 0x400;
// Stimulus types: an NPC's doing (7), another critter's alarm (52, 53), the fear of a hit (38).
constexpr BYTE STIMULUS_NPCDoing = 7;
constexpr BYTE STIMULUS_CritterAlarmA = 52;
constexpr BYTE STIMULUS_CritterAlarmB = 53;
constexpr BYTE STIMULUS_HitFear = AISTIMULUS_HeroBump;
// Hit flags: stun; harmless to kind 2.
constexpr DWORD HITFLAG_Stun = 0x800;
// One of these bits is enough to spare the critter. Together they make 0x108140, so a hit with
// flags 0x140 matches and one with 0x800 alone does not.
constexpr DWORD HITFLAGS_HarmlessToKind2 = 0x8000 | 0x100 | 0x100000 | 0x40;
// Element flags of the hit the element manager gives: deadly, stunning.
constexpr DWORD ELEMENTHIT_DeadlyA = 0x200;
constexpr DWORD ELEMENTHIT_DeadlyB = 0x400;
// The same bit value as the stun flag of an ordinary hit, but read from a different word: the
// element settings' hit bits, not the hit description's flags.
constexpr DWORD ELEMENTHIT_Stun = 0x800;

}  // namespace

// The triggers are made here because ticking, sensing and stimuli use them without testing for
// null.
AGloamCritterBase::AGloamCritterBase() {
  mNervousTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
  mFearTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
  mHitReaction = ConstructObject<UGloamHitReactionSystemComponent>(this);
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  mPublisher->Channel = BROADCAST_CritterMessage;
}

// == Engine hooks ==================================================================================

void AGloamCritterBase::PostLoad() {
  // When mMesh is not set yet, this pass brings in only the sounds, rules and settings;
  // PreBeginPlay applies the definition again once it has found the mesh.
  ApplyDefinition();
  Super::PostLoad();
}

void AGloamCritterBase::PreBeginPlay() {
  Super::PreBeginPlay();
  // Placed from content, its body is the skeletal mesh among its components.
  if (!mMesh) {
    // The first skeletal mesh in the component list wins. If there is none, mMesh ends as null and
    // the critter goes on without a body.
    for (UActorComponent* Component : Components) {
      if ((mMesh = Cast<USkeletalMeshComponent>(Component)) != nullptr) break;
    }
    if (mMesh) ApplyDefinition();
  }
  // Done outside the search above, so that a mesh assigned beforehand gets its physics asset and
  // animation tree too.
  if (mDefinition && mMesh) {
    mMesh->PhysicsAsset = mDefinition->mPhysicsAsset;
    mMesh->AnimTreeTemplate = mDefinition->mAnimTree;
  }
  // Hits strike it through its body.
  if (!CollisionComponent && mMesh) CollisionComponent = mMesh;
  // What is registered here has to be taken back in PostScriptDestroyed.
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    Manager->RegisterCritter(this);
    // The guards watch the dogs among the critters.
    if (auto* Dog = Cast<AGloamDog>(this)) Manager->RegisterDog(Dog);
  }
}

void AGloamCritterBase::PostBeginPlay() {
  Super::PostBeginPlay();
  JoinGameManagers();
  if (!mStateMachine) mStateMachine = ConstructObject<UGloamFSM>(this);
  // Set even when the machine already existed, so that it belongs to this critter in either case.
  mStateMachine->mOwner = this;
  // Its script hears each change, when its class has the handler.
  const FName Handler(TEXT("OnStateChanged"));
  if (FindFunction(Handler)) mStateMachine->__OnStateChanged__Delegate = FScriptDelegate(this, Handler);
  if (!mHitReaction) mHitReaction = ConstructObject<UGloamHitReactionSystemComponent>(this);
  // Every kind of hit but melee blows.
  mHitReaction->ClearReactingHitTypes();
  // The mask is all ones with one bit cleared: were the melee type number 3, it would be
  // 0xFFFFFFF7. The set is emptied first because adding types could not take the melee bit out
  // again.
  mHitReaction->AddReactingHitTypes(FGloamHitTypeSet(~(1u << HT_Melee)));
  if (mPublisher) mPublisher->ConditionalRegister();
  // The triggers, probe and first state wait for the initialisation pass.
  AController::AddPendingInitialization(this);
}

void AGloamCritterBase::JoinGameManagers() {
  Super::JoinGameManagers();
  UGloamAIManager* Manager = GetRunningAIManager();
  // A critter without a valid guid stays out of the manager's list of AI actors, though it is
  // still registered as a critter.
  if (Manager && mGuid.IsValid()) Manager->RegisterAIActor(this);
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) AddActorToRoom(Game->RoomSystem, this, mRoomId);
}

// Finishes what begin-play left open: trigger tuning, room, probe and, last, the first state. The
// state comes last so that the machine starts with everything else in place. Without alert
// settings the triggers keep the values they were made with.
void AGloamCritterBase::NotifyActorInitialized() {
  Super::NotifyActorInitialized();
  if (mAlertSettings) {
    mNervousTrigger->mUpperThreshold = mAlertSettings->mNervousUpperThreshold;
    mNervousTrigger->mRate = mAlertSettings->mNervousRate;
    mFearTrigger->mUpperThreshold = mAlertSettings->mFearUpperThreshold;
    mFearTrigger->mRate = mAlertSettings->mFearRate;
  }
  UBOOL bFound = FALSE;
  FVector Looked;
  mRoomId = GetRoomIDAtLocation(Location, bFound, Looked);
  // Its room is known only now: joining it at begin-play would have found none.
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) AddActorToRoom(Game->RoomSystem, this, mRoomId);
  if (GetCritterKind() != UGloamAICritterDefinition::CRITTERKIND_NoProbe) {
    if (!mElementProbe) {
      mElementProbe = ConstructObject<UGloamElementProbeComponent>(this);
      AttachComponent(mElementProbe);
    }
    // The probe sits at the same height above the origin as the sense frame. The critter must also
    // be added as listener, or OnProbeAggregateChange would not hear from this probe.
    mElementProbe->AddProbeAtOffset(FVector(0.f, 0.f, SenseHeight), TRUE, 0);
    mElementProbe->AddListener(this);
  }
  // A record's state outside the machine's states is no state to come back to: calm.
  const INT Saved = mSavedState;
  // Cleared before the request, so that a saved state is used once and does not return on a later
  // initialisation.
  mSavedState = CRITTERSTATE_None;
  RequestState(Saved >= CRITTERSTATE_Calm && Saved <= CRITTERSTATE_Stunned ? Saved : CRITTERSTATE_Calm);
}

// The order matters: sensing adds to the triggers, the triggers then update, and the machine reads
// them last, so what is seen in this tick can count in this tick.
UBOOL AGloamCritterBase::Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) {
  if (!Super::Tick(_DeltaSeconds, _TickType)) return FALSE;
  SenseHero(_DeltaSeconds);
  const UGloamAIManager* Manager = GetRunningAIManager();
  // Only the trigger's own update is held back. SenseHero and stimuli can still add to its value
  // meanwhile, and fear runs on as usual.
  if (!Manager || !(Manager->mStateFlags & AISTATE_CritterNervousHeld)) mNervousTrigger->Tick(_DeltaSeconds);
  mFearTrigger->Tick(_DeltaSeconds);
  if (mStateMachine) mStateMachine->Update(_DeltaSeconds);
  // The write SetAnimVariableInt makes, with the name's key (which never changes) looked up once.
  static const DWORD StanceKey = GetAnimInputKey(FName(TEXT("CritterStance")));
  if (mMesh) {
    // Read after the machine's update, so that a state entered in this tick reaches the animation
    // tree in the same tick.
    const INT Stance = GetStanceForState(GetCritterState());
    mMesh->AnimTree.GetInputs().Write(StanceKey, &Stance, sizeof(Stance));
  }
  return TRUE;
}

// Undoes the registrations made along the critter's life. The current state is not exited here, so
// the entries that ExitState would clear, tracked actor and dead critter, are taken out directly.
// The room is left by mRoomId, which must therefore still name the room that was joined.
void AGloamCritterBase::PostScriptDestroyed() {
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) {
    RemoveActorFromRoom(Game->RoomSystem, this, mRoomId, 0);
    Game->UnregisterTrackedActor(this);
  }
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    Manager->UnregisterAIActor(this);
    Manager->UnregisterCritter(this);
    if (auto* Dog = Cast<AGloamDog>(this)) Manager->UnregisterDog(Dog);
    Manager->RemoveDeadCritter(this);
  }
  Super::PostScriptDestroyed();
}

// A critter inside a default object or an archetype is a template too: only placed ones have records.
FGuid* AGloamCritterBase::GetPersistenceGuid() { return IsTemplate() ? nullptr : &mGuid; }

// == Records =======================================================================================

void AGloamCritterBase::CreatePersistentRecord(FGloamCritterRecord& _OutRecord) {
  // A negative state, which is no real state, is written as calm. Of the flags only the script and
  // saved bits are kept; forced fear is passing and is not recorded.
  const INT State = GetCritterState();
  _OutRecord.mState = State < 0 ? CRITTERSTATE_Calm : State;
  _OutRecord.mFlags = mCritterFlags & (CRITTERFLAG_Script | CRITTERFLAG_Saved);
}

// Changes no state by itself: it leaves the wish in mSavedState, which NotifyActorInitialized
// picks up. A record therefore has to be applied before that pass to decide the first state.
void AGloamCritterBase::ApplyPersistentRecord(const FGloamCritterRecord& _Record) {
  // Any 32-bit value may come back; initialisation turns one it cannot enter into calm.
  mSavedState = _Record.mState >= CRITTERSTATE_Calm && _Record.mState <= CRITTERSTATE_Stunned ? (BYTE)_Record.mState
                                                                                                 : (BYTE)CRITTERSTATE_Calm;
  // Replaces just the two recorded bits and keeps the rest. With forced fear set now and only the
  // script bit in the record, the result has forced fear and script set and saved clear.
  mCritterFlags = (mCritterFlags & ~(CRITTERFLAG_Script | CRITTERFLAG_Saved)) |
                  (_Record.mFlags & (CRITTERFLAG_Script | CRITTERFLAG_Saved));
}

void AGloamCritterBase::CreateCheckpointRecord(FGloamCritterRecord& _OutRecord) { CreatePersistentRecord(_OutRecord); }

void AGloamCritterBase::ApplyCheckpointRecord(const FGloamCritterRecord& _Record) { ApplyPersistentRecord(_Record); }

// == Operations ====================================================================================

void AGloamCritterBase::Remove() { RequestState(CRITTERSTATE_Removed); }

// Only names the next state; the machine enters it at a later update. Of several requests made
// before then, the last one counts, and UpdateState and OnHitReceived build on this.
void AGloamCritterBase::RequestState(INT _State) {
  if (mStateMachine) mStateMachine->SetNextState(_State, FALSE);
}

// Each state it enters is news to the bus: the value is the state.
void AGloamCritterBase::OnStateChanged(INT _NewState) { PublishMessage(_NewState); }

void AGloamCritterBase::PublishMessage(INT _Value) {
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeInteger(_Value)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_CritterMessage;
  Message.ValueCount = 2;
  // The message borrows this local array, so the values exist only until the function returns.
  Message.Values = Values;
  mPublisher->Publish(Message);
}

INT AGloamCritterBase::GetCritterState() const { return mStateMachine ? mStateMachine->mCurrentState : 0; }

// Looks at the state already entered. A stunned critter counts as alive, and so does one whose
// death has been requested but not yet entered.
UBOOL AGloamCritterBase::IsAlive() const {
  const INT State = GetCritterState();
  return State != CRITTERSTATE_Dead && State != CRITTERSTATE_Removed;
}

// Sound, effect and level events go off at once, while the dead state itself follows at the
// machine's update. A critter already dead or removed is left alone, so its death is not played
// again.
void AGloamCritterBase::Kill() {
  if (!IsAlive()) return;
  if (mSounds) PlaySound(mSounds->mDeathSound);
  if (mDeathEffect) mDeathEffect->ActivateSystem();
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_CritterDead::StaticClass(), Events);
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_CritterDead*>(Event)->TriggerCritterDead(this);
  RequestState(CRITTERSTATE_Dead);
}

inline const FMatrix& AGloamCritterBase::GetSenseFrame() {
  // Most critters stand where they were put: the frame is made again only once they move.
  const FSenseFrameMemo& Memo = mSenseFrameMemo;
  if (Memo.bValid && Memo.Location == Location && Memo.Rotation == Rotation && Memo.DrawScale == DrawScale &&
      Memo.DrawScale3D == DrawScale3D) {
    return Memo.Frame;
  }
  return MakeSenseFrame();
}

// Tests one point of the hero's body per call and moves the index on, so that the cost of watching
// the whole body is spread over several ticks. A hero who is in ghost form, hidden from the AI or
// about to be destroyed is not sensed at all.
void AGloamCritterBase::SenseHero(FLOAT _DeltaSeconds) {
  if (!mPerception || !mPerception->mSensor) return;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero || Hero->IsPendingKillActor() || IsHeroInGhostState(Hero) || Hero->IsHiddenFromAI()) return;
  const FMatrix& Transform = GetSenseFrame();
  mSensePointIndex = Hero->GetNextSensePointIndex(mSensePointIndex);
  const FVector Point = Hero->GetSensePointLocation(mSensePointIndex);
  // Both sensor calls get the same frame, point and memo, so that the second can use what the
  // first has worked out.
  FGloamAISensorMemo& Memo = mSenseFrameMemo.Inverses;
  if (!mPerception->mSensor->SensePosition(mPerception, nullptr, Transform, Point, Hero, &Memo)) return;
  const FLOAT Strength =
      mPerception->mSensor->ComputeSensedValue(nullptr, mPerception, Transform, Point, _DeltaSeconds, &Memo);
  if (Strength <= 0.f) return;
  // Both triggers get the same amount; their own thresholds and rates make the difference. With
  // upper thresholds of 2 and 5, a value of 3 in each is past the nervous point but short of fear.
  mNervousTrigger->AddValue(Strength);
  mFearTrigger->AddValue(Strength);
}

const FMatrix& AGloamCritterBase::MakeSenseFrame() {
  FSenseFrameMemo& Memo = mSenseFrameMemo;
  Memo.Frame = LocalToWorld();
  // The up axis carries the draw scale, so it is normalised before the height is applied. At a
  // scale of 2 the raw axis would lift the sensing point twice as far as intended.
  Memo.Frame.SetOrigin(Memo.Frame.GetOrigin() + Memo.Frame.GetAxis(2).SafeNormal() * SenseHeight);
  // These four values are the key that GetSenseFrame compares. A value that is compared there but
  // not stored here would make the frame anew on each call.
  Memo.Location = Location;
  Memo.Rotation = Rotation;
  Memo.DrawScale = DrawScale;
  Memo.DrawScale3D = DrawScale3D;
  Memo.bValid = TRUE;
  return Memo.Frame;
}

// May run twice on one critter, at load and at begin-play, which is why the animation set is added
// only if it is not there yet.
void AGloamCritterBase::ApplyDefinition() {
  if (!mDefinition) return;
  if (mMesh) {
    mMesh->SetSkeletalMesh(mDefinition->mSkeletalMesh);
    if (mDefinition->mAnimSet) mMesh->AnimSets.AddUniqueItem(mDefinition->mAnimSet);
  }
  if (mDeathEffect) mDeathEffect->SetTemplate(mDefinition->mDeathEffectTemplate);
  // These point at the definition's own objects, shared by every critter that uses it. Tuning for
  // a single critter belongs in its triggers, never in the settings reached from here.
  mSounds = mDefinition->mSounds;
  mReactionRules = mDefinition->mReactionRules;
  mAlertSettings = mDefinition->mAlertSettings;
  mPerception = mDefinition->mPerception;
}

BYTE AGloamCritterBase::GetCritterKind() const { return mDefinition ? mDefinition->meCritterKind : 0; }

// Strength falls out of the row's curve at the given distance, times the world's factor: a curve
// value of 0.5 with a factor of 2 gives 1. Without settings, row or curve it is 0, which
// ReactToStimulus treats as a case of its own.
FLOAT AGloamCritterBase::GetStimulusStrength(BYTE _Type, FLOAT _Distance) const {
  const FGloamAICritterStimulusStrength* Row = mAlertSettings ? mAlertSettings->FindStrengthRow(_Type) : nullptr;
  if (!Row || !Row->mCurve) return 0.f;
  const AWorldInfo* World = GetWorldInfo();
  return Row->mCurve->GetFloatValue(_Distance) * (World ? World->NPCCurveFactor : 1.f);
}

// Wraps a plain notification in an event and passes it through the same path as other stimuli. The
// source is required because its location becomes the event's place; types outside set A are
// dropped.
void AGloamCritterBase::ReceiveStimulus(BYTE _Type, FLOAT _Distance, INT _Value, AActor* _Source) {
  if (!IsEventTypeSetA(_Type) || !_Source) return;
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
  Stimulus->InitEvent(this, _Type, _Source->Location, _Source->Location, mRoomId);
  Stimulus->mSource = _Source;
  Stimulus->mInstigator = _Source;
  Stimulus->mStrength = GetStimulusStrength(_Type, _Distance);
  Stimulus->mValue = _Value;
  ReactToStimulus(Stimulus);
}

// Brings the value to the upper threshold whatever it was before. With thresholds of 0.2 and 1, it
// starts at 0.2 and gains 0.8, so forcing it repeatedly does not pile up. The on flag is set by
// hand and not left to the climbing value.
void AGloamCritterBase::ForceTriggerOn(UGloamAISchmittTrigger* _Trigger) {
  _Trigger->mValue = _Trigger->mLowerThreshold;
  _Trigger->mbOn = 1;
  _Trigger->mbChanged = 0;
  _Trigger->mbUpdated = 0;
  _Trigger->AddValue(_Trigger->mUpperThreshold - _Trigger->mLowerThreshold);
}

// Works in four steps: drop what is no news, let the rules grade the rest, force a trigger by
// severity, then add the strength. It changes triggers only; the machine draws the conclusion at
// its next update.
void AGloamCritterBase::ReactToStimulus(UGloamAIEventStimulus* _Stimulus) {
  if (!_Stimulus) return;
  const INT State = GetCritterState();
  const BYTE Type = _Stimulus->mType;
  if (Type == STIMULUS_NPCDoing) {
    if (GetCritterKind() == 1) return;
    // What an NPC does to the critter it is busy with is no news to it.
    const auto* NPC = Cast<AGloamPawn_NPC>(_Stimulus->mInstigator ? _Stimulus->mInstigator : _Stimulus->mSource);
    const UGloamPawnARInteract* Interaction = NPC ? NPC->mCurrentInteractionRequest : nullptr;
    if (Interaction && (Interaction->mSmartObject == this || Interaction->mSmartObjectActor == this)) return;
    // This reads the severity the stimulus arrived with, since grading happens further down. A
    // mild act by an NPC tells an already nervous critter nothing new.
    if (_Stimulus->mSeverity == 1 && State == CRITTERSTATE_Nervous) return;
  }
  if (Type == STIMULUS_CritterAlarmA || Type == STIMULUS_CritterAlarmB) {
    AGloamCritterBase* Other = Cast<AGloamCritterBase>(_Stimulus->mSource);
    if (Other && !Other->IsPendingKillActor() && Other->IsAlive()) {
      const INT* Known = mKnownAlarms.Find(Other);
      // The alarm count tells one alarm of the other critter from the next. If its count is 2 and
      // 2 is remembered, this is the same alarm and is ignored; once it reaches 3, it is news
      // again. A count of 0 is never taken as known.
      if (Known && *Known != 0 && *Known == Other->mAlarmCount) return;
      // Remembered only once this critter is itself alarmed. While it is still calm or nervous,
      // repeats of the same alarm keep working on it.
      if ((!Known || *Known != Other->mAlarmCount) && State == CRITTERSTATE_Alarmed) {
        mKnownAlarms.Set(Other, Other->mAlarmCount);
      }
    }
  }
  if (mReactionRules) {
    const FLOAT Distance = (_Stimulus->mLocation - Location).Size();
    // The rules see the state as 1 below nervous and 2 from nervous upwards. With no rules, the
    // stimulus keeps the severity it came with.
    mReactionRules->GradeCritterStimulus(_Stimulus, State < CRITTERSTATE_Nervous ? 1 : 2, Distance);
  }
  // A mild stimulus without strength would merely force the nervous trigger, which takes a critter
  // in these states no further. Raised to 2 it forces fear instead, so a nervous critter goes on
  // to alarmed.
  if (_Stimulus->mSeverity == 1 && _Stimulus->mStrength == 0.f &&
      (State == CRITTERSTATE_Nervous || State == CRITTERSTATE_Alarmed)) {
    _Stimulus->mSeverity = 2;
  }
  if (_Stimulus->mSeverity == 1) {
    ForceTriggerOn(mNervousTrigger);
  } else if (_Stimulus->mSeverity == 2 || _Stimulus->mSeverity == 3) {
    // Has to be tested before the trigger is forced, because forcing sets mbOn. Fear that was
    // already on is not marked as forced.
    if (Type == STIMULUS_NPCDoing && !mFearTrigger->mbOn) mCritterFlags |= CRITTERFLAG_ForcedFear;
    ForceTriggerOn(mFearTrigger);
  }
  if (_Stimulus->mStrength > 0.f) {
    // A trigger that is on gets no more, so one forced just above stays at its upper threshold. At
    // severity 1 and strength 0.3, nervousness is forced and only fear gains the 0.3.
    if (!mNervousTrigger->mbOn) mNervousTrigger->AddValue(_Stimulus->mStrength);
    if (!mFearTrigger->mbOn) mFearTrigger->AddValue(_Stimulus->mStrength);
  }
}

INT AGloamCritterBase::GetStanceForState(INT _State) {
  // The tree knows the dead and the calm poses only: removed shows as dead, stunned as calm.
  if (_State == CRITTERSTATE_Removed) return CRITTERSTATE_Dead;
  if (_State == CRITTERSTATE_Stunned) return CRITTERSTATE_Calm;
  return _State;
}

void AGloamCritterBase::PlaySound(UAkEvent* _Sound) {
  if (_Sound) UGloamAudioDevice::PostSoundEvent(this, _Sound, NAME_None);
}

// == The state machine =============================================================================

UBOOL AGloamCritterBase::UpdateFSM(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  switch (_Kind) {
    case GloamFSMCall_Enter:
      EnterState(_State);
      break;
    case GloamFSMCall_Update:
      UpdateState(_State);
      break;
    case GloamFSMCall_Exit:
      ExitState(_State);
      break;
    default:
      break;
  }
  return TRUE;
}

// Nervous and alarmed both register the critter as tracked, and ExitState takes that back. Going
// from one to the other relies on the old state's exit running before the new state's entry; the
// other way round, the fresh registration would be lost.
void AGloamCritterBase::EnterState(INT _State) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  switch (_State) {
    case CRITTERSTATE_Calm:
      mCritterFlags &= ~CRITTERFLAG_ForcedFear;
      if (mSounds) PlaySound(mSounds->mCalmSound);
      break;
    case CRITTERSTATE_Nervous:
      mCritterFlags &= ~CRITTERFLAG_ForcedFear;
      if (mSounds) PlaySound(mSounds->mNervousSound);
      // Its nervous call is the reaction focus vision repeats while it lasts.
      SetNPCFocusSoundState(this, FOCUSSOUNDSTATE_CritterReaction);
      if (Game) Game->RegisterTrackedActor(this, TrackedLevel);
      break;
    case CRITTERSTATE_Alarmed:
      // Each entry gives this alarm a new number, by which other critters tell it from the last
      // one in ReactToStimulus.
      ++mAlarmCount;
      if (Game) Game->RegisterTrackedActor(this, TrackedLevel);
      break;
    case CRITTERSTATE_Dead:
      if (UGloamAIManager* Manager = GetRunningAIManager()) Manager->AddDeadCritter(this);
      break;
    default:
      break;
  }
}

void AGloamCritterBase::UpdateState(INT _State) {
  switch (_State) {
    case CRITTERSTATE_Calm:
      if (mNervousTrigger->mbOn) RequestState(CRITTERSTATE_Nervous);
      // Not an else: when both triggers are on, this later request replaces the nervous one and
      // the critter goes straight to alarmed.
      if (mFearTrigger->mbOn) RequestState(CRITTERSTATE_Alarmed);
      break;
    case CRITTERSTATE_Nervous:
      if (mFearTrigger->mbOn) RequestState(CRITTERSTATE_Alarmed);
      else if (!mNervousTrigger->mbOn) RequestState(CRITTERSTATE_Calm);
      break;
    case CRITTERSTATE_Alarmed:
      // Fear always subsides by way of nervous. If the nervous trigger is off as well, the nervous
      // state then asks for calm at its own update.
      if (!mFearTrigger->mbOn) RequestState(CRITTERSTATE_Nervous);
      break;
    // The triggers have no say in the other states, so a dead, removed or stunned critter is not
    // brought back by them.
    default:
      break;
  }
}

void AGloamCritterBase::ExitState(INT _State) {
  switch (_State) {
    case CRITTERSTATE_Nervous:
    case CRITTERSTATE_Alarmed:
      // Only the nervous state set the focus sound, so only it resets it; the tracking below is
      // shared with alarmed.
      if (_State == CRITTERSTATE_Nervous) SetNPCFocusSoundIdle(this);
      if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) Game->UnregisterTrackedActor(this);
      break;
    case CRITTERSTATE_Dead:
      if (UGloamAIManager* Manager = GetRunningAIManager()) Manager->RemoveDeadCritter(this);
      break;
    default:
      break;
  }
}

// == Hits and elements =============================================================================

UBOOL AGloamCritterBase::IsReactingToHitType(const FGloamHitTypeSet& _Types) {
  return mHitReaction && mHitReaction->IsReactingToHitType(_Types);
}

UBOOL AGloamCritterBase::IsReactingToHitType(const FGloamHitTypeSource& _Source) { return IsReactingToHitType(_Source.Hits); }

UBOOL AGloamCritterBase::IsReactingToHitType(EHitType _Type) { return mHitReaction && mHitReaction->IsReactingToHitType(_Type); }

// Tries the instigator itself, then the instigator's owner, and last whoever threw the breakable
// that struck. Null means that no hero can be blamed, and OnHitReceived then raises no fear.
AGloamPawn_Hero* AGloamCritterBase::FindHeroBehindHit(const FGloamHitDescription& _Hit) {
  if (auto* Hero = Cast<AGloamPawn_Hero>(_Hit.mInstigator)) return Hero;
  if (_Hit.mInstigator) {
    if (auto* Hero = Cast<AGloamPawn_Hero>(_Hit.mInstigator->Owner)) return Hero;
  }
  if (const auto* Breakable = Cast<AGSOBreakable>(_Hit.Source)) return Cast<AGloamPawn_Hero>(Breakable->mThrowInstigator);
  return nullptr;
}

void AGloamCritterBase::PlayHitSurfaceEffect(const FGloamHitDescription& _Hit) {
  if (!_Hit.PhysMaterial) return;
  auto* Table = Cast<UGloamSurfaceDependentEvent>(_Hit.ImpactEffects);
  if (!Table) return;
  FSurfaceEffectRow Row;
  GetSurfaceTypeEntry(_Hit.PhysMaterial, Table, Row);
  FSurfaceDependentEffectArgs Args;
  Args.Table = Table;
  Args.Location = _Hit.HitLocation;
  Args.Normal = _Hit.HitNormal;
  Args.Instigator = Cast<AActor>(_Hit.Source);
  Args.Name = _Hit.WeaponId;
  Args.Owner = this;
  Args.Surface = _Hit.PhysMaterial;
  PlaySurfaceDependentEvent(Args, Row);
}

// Returns FALSE only for a hit type the critter does not react to. The surface effect is played
// before that test, so even such a hit leaves its mark.
UBOOL AGloamCritterBase::OnHitReceived(const FGloamHitDescription& _Hit) {
  PlayHitSurfaceEffect(_Hit);
  if (!IsReactingToHitType(_Hit.HitTypeSource.Hits)) return FALSE;
  // Requested ahead of the damage test, so that when a hit both stuns and kills, the request made
  // by Kill comes later and wins.
  if (_Hit.mHitFlags & HITFLAG_Stun) RequestState(CRITTERSTATE_Stunned);
  const UBOOL bHarmless = GetCritterKind() == UGloamAICritterDefinition::CRITTERKIND_Harmless &&
                          (_Hit.mHitFlags & HITFLAGS_HarmlessToKind2) != 0;
  // The blackjack stuns people, not critters; the choke arrow's gas does not frighten them.
  if (_Hit.GetDamage() > 0.f && !bHarmless && _Hit.WeaponId != FName(NAME_Upgrades_Blackjack)) {
    Kill();
    // The machine enters the dead state at its next update: the game rules hear it as the kill.
    const UBOOL bAlive = IsAlive() && !(mStateMachine && mStateMachine->mNextState == CRITTERSTATE_Dead);
    UGloamSeqEvt_Hit::NotifyActorHitEvents(this, _Hit);
    NotifyHitToGameRules(mHitReaction, &_Hit, 1.f, bAlive ? 1.f : 0.f);
    return TRUE;
  }
  if (!IsAlive() || _Hit.WeaponId == FName(NAME_Consumables_ChokeArrow)) return TRUE;
  AGloamPawn_Hero* Hero = FindHeroBehindHit(_Hit);
  if (!Hero || IsHeroInGhostState(Hero)) return TRUE;
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
  Stimulus->InitEvent(this, STIMULUS_HitFear, Hero->Location, Hero->Location, mRoomId);
  Stimulus->mSource = Hero;
  Stimulus->mInstigator = Hero;
  // The whole fear threshold is handed over as strength, so that a single hit suffices even from a
  // fear value of 0.
  Stimulus->mStrength = mFearTrigger->mUpperThreshold;
  ReactToStimulus(Stimulus);
  return TRUE;
}

// Judges the new element state alone. Deadly bits come before stun, and stun needs its own check
// for life, because otherwise a dead critter could be asked into the stunned state; Kill makes
// that check itself.
void AGloamCritterBase::OnProbeAggregateChange(const FGloamElementState& /*_Old*/, const FGloamElementState& _New) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamElementInteractionManager* Elements = Game ? Game->ElementInteractionManager : nullptr;
  if (!Elements) return;
  const DWORD Flags = Elements->GetElementSettings(_New).Hits.Bits;
  if (Flags & (ELEMENTHIT_DeadlyA | ELEMENTHIT_DeadlyB)) Kill();
  else if ((Flags & ELEMENTHIT_Stun) && IsAlive()) RequestState(CRITTERSTATE_Stunned);
}

// == Birds =========================================================================================

void AGloamBird::NotifyActorInitialized() {
  // Must come first: the parent writes the shared settings into the triggers and would otherwise
  // overwrite the bird's own values.
  Super::NotifyActorInitialized();
  auto Apply = [](FLOAT _Value, FLOAT& _Target) {
    if (_Value != 0.f) _Target = _Value;
  };
  Apply(mNervousUpperThreshold, mNervousTrigger->mUpperThreshold);
  Apply(mNervousRate, mNervousTrigger->mRate);
  Apply(mFearUpperThreshold, mFearTrigger->mUpperThreshold);
  Apply(mFearRate, mFearTrigger->mRate);
  // Each bird of a flock startles at its own point.
  auto Fraction = [] { return (FLOAT)appRand() / (FLOAT)APP_RAND_MAX; };
  // Added on top of the threshold: a base of 4 with a random part of 2 ends between 4 and 6.
  if (mNervousUpperThresholdRandom != 0.f) mNervousTrigger->mUpperThreshold += Fraction() * mNervousUpperThresholdRandom;
  if (mFearUpperThresholdRandom != 0.f) mFearTrigger->mUpperThreshold += Fraction() * mFearUpperThresholdRandom;
}

// Sets the value and does not add to it, so scaring a bird several times cannot push its fear past
// the threshold.
void AGloamBird::Scare() { mFearTrigger->SetValue(mFearTrigger->mUpperThreshold); }

// == Definition ====================================================================================

IMPLEMENT_STRUCT(FGloamAICritterStimulusStrength, GloamGame) {
  PROPERTY(mStimulusTypes, CPF_Edit);
  PROPERTY(mCurve, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAICritterAlertSettings) {
  PROPERTY(mNervousUpperThreshold, CPF_Edit);
  PROPERTY(mNervousRate, CPF_Edit);
  PROPERTY(mFearUpperThreshold, CPF_Edit);
  PROPERTY(mFearRate, CPF_Edit);
  PROPERTY(mStimulusStrengths, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAICritterSounds) {
  PROPERTY(mCalmSound, CPF_Edit);
  PROPERTY(mNervousSound, CPF_Edit);
  PROPERTY(mDeathSound, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAICritterDefinition) {
  CONFIG(Engine);
  PROPERTY(meCritterKind, CPF_Edit);
  PROPERTY(mSkeletalMesh, CPF_Edit);
  PROPERTY(mAnimSet, CPF_Edit);
  PROPERTY(mPhysicsAsset, CPF_Edit);
  PROPERTY(mAnimTree, CPF_Edit);
  PROPERTY(mDeathEffectTemplate, CPF_Edit);
  PROPERTY(mSounds, CPF_Edit);
  PROPERTY(mAlertSettings, CPF_Edit);
  PROPERTY(mReactionRules, CPF_Edit);
  PROPERTY(mPerception, CPF_Edit);
}

// When several rows list the same type, the first one is used, so the order of the rows matters.
// The pointer leads into the array itself and holds only while that array is unchanged.
const FGloamAICritterStimulusStrength* UGloamAICritterAlertSettings::FindStrengthRow(BYTE _Type) const {
  for (const FGloamAICritterStimulusStrength& Row : mStimulusStrengths) {
    if (Row.mStimulusTypes.ContainsItem(_Type)) return &Row;
  }
  return nullptr;
}

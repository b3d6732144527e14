/*
 * Runs an NPC's awareness as a state machine with four stages: calm (1), suspicious (2), alert (4)
 * and chase (5). The states share one FGloamAIMindsetRecord, handed over as the machine's context,
 * which holds the current, requested and previous level. Stimuli pass a filter, then a knowledge
 * step, then a reaction; reactions and timers change only the requested level. CheckTransition
 * turns that request into a new state, and entering the state makes the level current and passes
 * it to the pawn. What the NPC knows lives in its knowledge holder and is found by key through a
 * cache in the record.
 */
#include "GloamAIAwarenessStages.h"

#include "GloamAIAwarenessManagers.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEvent.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamChaseManager.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamSmartObjectInterface.h"
#include "GSODoor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "UnString.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <initializer_list>

// Named, not anonymous: the unity build puts this beside other files' helpers.
namespace GloamAwarenessStages {

// Bits of the pawn's status word (mNPCFlags2) the stages write or read.
enum : DWORD {
  // Set on entering alert or chase; none of the stages clears it.
  STATUS_Alerted = 1u << 0,
  // Only read here: while it is clear, the suspicious stage holds its trigger just under the upper
  // threshold.
  STATUS_SuspicionFades = 1u << 1,
  STATUS_Chased = 1u << 9,
  // Set by the chase stage when the NPC's state becomes 5, and cleared by the other three stages
  // at each state change.
  STATUS_Aware = 1u << 10,
  STATUS_ChaseCleared = 1u << 15,
  STATUS_Routine = 1u << 17,
};

// The behaviour manager's answers to a stage leaving: (from, to, ask).
constexpr INT BehaviorKindSearch = 50;
// Compared with the pawn's mNPCKind; StepDownStage does not let this kind fall below alert.
constexpr BYTE BossSubType = 8;
// A timer of 0 means disarmed, so a retry needs a value just above 0: it passes that test and runs
// out on the next tick with any normal frame time.
constexpr FLOAT RetryTimer = 1e-8f;

AGloamPawn_NPC* PawnOf(const FGloamAIMindsetRecord& _Record) {
  return _Record.mController ? _Record.mController->GetGloamPawn_NPC() : nullptr;
}

// The knowledge keys, made once: the filter looks them up for every stimulus.
enum EKnowledgeKey { KEY_Reaction, KEY_Suspicious, KEY_Alert, KEY_Chase, KEY_AreaCleared, KEY_AreaSecured };
// The key is the index, so the names must stand in the order of EKnowledgeKey.
const FName& KeyName(EKnowledgeKey _Key) {
  static const FName Names[] = {FName(TEXT("ReactionDisturbance")), FName(TEXT("SuspiciousDisturbance")),
                                FName(TEXT("AlertDisturbance")),    FName(TEXT("ChaseDisturbance")),
                                FName(TEXT("AreaCleared")),         FName(TEXT("AreaSecured"))};
  return Names[_Key];
}

// Gives null for a missing entry and for one of another class, which is what makes the static_cast
// valid.
template <class T> T* AsEntry(UGloamAITypedKnowledge* _Entry) {
  // The exact class first: the class walk is the dearer test.
  return _Entry && (_Entry->GetClass() == T::StaticClass() || _Entry->IsA(T::StaticClass())) ? static_cast<T*>(_Entry)
                                                                                             : nullptr;
}
// The cache is indexed by key, so a key added without growing the array stops the build here
// instead of reaching past its end.
static_assert(KEY_AreaSecured + 1 == FGloamAIMindsetRecord::KnownEntryCount, "one kept entry per key");

// The holder's entry under the key, through what the record kept while the holder is unchanged.
template <class T> T* FindEntry(const FGloamAIMindsetRecord& _Record, const UGloamAIKnowledgeHolder* _Holder,
                                EKnowledgeKey _Key) {
  if (!_Holder) return nullptr;
  // One holder and one revision vouch for the whole cache, so all keys are looked up again
  // together; refreshing just the wanted one would leave old pointers under the others. This
  // relies on the holder changing its revision whenever its entries change.
  if (_Record.mKnownHolder != _Holder || _Record.mKnownRevision != _Holder->GetRevision()) {
    for (INT Key = 0; Key < FGloamAIMindsetRecord::KnownEntryCount; ++Key)
      _Record.mKnown[Key] = _Holder->FindKnowledge(KeyName(EKnowledgeKey(Key)));
    _Record.mKnownHolder = _Holder;
    _Record.mKnownRevision = _Holder->GetRevision();
  }
  return AsEntry<T>(_Record.mKnown[_Key]);
}
template <class T> T* FindEntry(const FGloamAIMindsetRecord& _Record, EKnowledgeKey _Key) {
  AGloamPawn_NPC* NPC = PawnOf(_Record);
  return NPC ? FindEntry<T>(_Record, NPC->mKnowledgeHolder, _Key) : nullptr;
}

// A missing entry reads as false, so an NPC without the entry counts as not having cleared the
// area.
UBOOL IsEntryTrue(const FGloamAIMindsetRecord& _Record, EKnowledgeKey _Key) {
  const UGAIK_Bool* Entry = FindEntry<UGAIK_Bool>(_Record, _Key);
  return Entry && Entry->GetValue();
}

// A new disturbance or reaction makes the NPC forget that it had searched and cleared the area.
void ForgetAreaSearched(const FGloamAIMindsetRecord& _Record) {
  // Entries the NPC does not hold are skipped, not created.
  for (const EKnowledgeKey Key : {KEY_AreaCleared, KEY_AreaSecured}) {
    if (UGAIK_Bool* Entry = FindEntry<UGAIK_Bool>(_Record, Key)) Entry->SetValue(FALSE);
  }
}

void ResetDisturbances(const FGloamAIMindsetRecord& _Record, std::initializer_list<EKnowledgeKey> _Keys) {
  for (const EKnowledgeKey Key : _Keys) {
    if (UGAIK_Disturbance* Entry = FindEntry<UGAIK_Disturbance>(_Record, Key)) Entry->Reset();
  }
}

void ResetAllDisturbances(const FGloamAIMindsetRecord& _Record) {
  ResetDisturbances(_Record, {KEY_Suspicious, KEY_Alert, KEY_Chase,
                              KEY_Reaction});
}

// A stimulus's level: its severity; other events have none.
BYTE LevelOf(const UGloamAIEvent* _Event) {
  // The const_cast is there for Cast alone; the event is only read.
  const auto* Stimulus = Cast<UGloamAIEventStimulus>(const_cast<UGloamAIEvent*>(_Event));
  return Stimulus ? Stimulus->mSeverity : 0;
}
void SetLevel(UGloamAIEvent* _Event, BYTE _Level) {
  if (auto* Stimulus = Cast<UGloamAIEventStimulus>(_Event)) Stimulus->mSeverity = _Level;
}
INT IdentifierOf(const UGloamAIEvent* _Event) {
  const auto* Stimulus = Cast<UGloamAIEventStimulus>(const_cast<UGloamAIEvent*>(_Event));
  return Stimulus ? Stimulus->mDisturbanceId : 0;
}

// Accepts a null pawn, so the stages can hand over Pawn() unchecked.
void SetStatus(AGloamPawn_NPC* _NPC, DWORD _Bits, UBOOL _bOn) {
  if (!_NPC) return;
  if (_bOn) _NPC->mNPCFlags2 |= _Bits;
  else _NPC->mNPCFlags2 &= ~_Bits;
}

UGloamAIManager* GetAIManager() { return GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr; }

// The AI manager's two alert bytes: the group alert's phase and the chase's.
// Both at 2 (an alert a running chase raised), or the first at 3.
UBOOL IsAlertHigh() {
  const UGloamAIManager* AI = GetAIManager();
  return AI && ((AI->mAlertPhase == 2 && AI->mChasePhase == 2) || AI->mAlertPhase == 3);
}
UBOOL IsAlertAtTop() {
  const UGloamAIManager* AI = GetAIManager();
  return AI && AI->mAlertPhase == 3 && AI->mChasePhase == 3;
}

// Without an AI manager the delay is 0, which leaves a stage timer disarmed instead of letting it
// fire at once.
FLOAT NextReactionDelay() {
  UGloamAIManager* AI = GetAIManager();
  return AI ? AI->NextReactionDelay() : 0.f;
}

FLOAT WorldTime() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

// The AI property of a smart object (or a smart-object pawn); none when it has no such property.
UBOOL FindAIProperty(AActor* _Object, const TCHAR* _Name, FGSOPropertyHandle& _Out) {
  auto* Interface = InterfaceCast<IGloamSmartObjectInterface>(_Object);
  return Interface && Interface->FindProperty(_Out, FName(_Name), FName(TEXT("AI"))) && _Out.IsValid();
}
UBOOL IsAIPropertySet(AActor* _Object, const TCHAR* _Name) {
  FGSOPropertyHandle Handle;
  // An object without the property reads as not set.
  if (!FindAIProperty(_Object, _Name, Handle)) return FALSE;
  return Handle.GetValue()->GetType() == GSOPROP_Int ? Handle.GetIntPropertyValue() != 0 : Handle.GetBytePropertyValue() != 0;
}
// Integers through the handle, bytes and booleans by their byte; a change notifies the object.
void SetAIPropertyOn(AActor* _Object, const TCHAR* _Name) {
  FGSOPropertyHandle Handle;
  if (!FindAIProperty(_Object, _Name, Handle)) return;
  FGSOPropertyValue* Value = Handle.GetValue();
  if (Value->GetType() == GSOPROP_Int) {
    Handle.SetIntValue(1, TRUE);
  } else if (SetByteValue(*Value, 1, TRUE) && Handle.DataSystem) {
    Handle.DataSystem->QueueChangedValue(Value);
  }
}

// The behaviour manager lets the stage go: (stage, to, ask).
UBOOL AskBehaviors(const FGloamAIMindsetRecord& _Record, INT _A, INT _B, INT _C) {
  UGloamAIBehaviorManager* Behaviors = _Record.mController ? _Record.mController->mBehaviorManager : nullptr;
  // With no behavior manager there is nobody to object, so the stage may leave.
  return Behaviors ? Behaviors->RootAllowsInterruption(_A, _B, _C) : TRUE;
}
INT CurrentBehaviorKind(const FGloamAIMindsetRecord& _Record) {
  UGloamAIBehaviorManager* Behaviors = _Record.mController ? _Record.mController->mBehaviorManager : nullptr;
  // Without a root behavior the answer is -1, which matches no kind tested here.
  return Behaviors && Behaviors->mRootBehavior ? Behaviors->mRootBehavior->mBehaviorID : -1;
}

// Goals travel as (state, sub-state) byte pairs.
BYTE StateOf(WORD _Goal) { return (BYTE)(_Goal & 0xFF); }
BYTE SubStateOf(WORD _Goal) { return (BYTE)(_Goal >> 8); }
// True on arriving in state 1 from another state, and also on a change of sub-state within state
// 1: 0x0201 to 0x0101 counts, 0x0101 to 0x0101 does not.
UBOOL ReturnedToRoutine(WORD _Old, WORD _New) {
  return StateOf(_New) == 1 && (StateOf(_Old) != 1 || SubStateOf(_Old) != SubStateOf(_New));
}

// Common ground of the four stages: it sorts events to the On... hooks, which a stage overrides
// where it differs. The public entry points test mRecord for null, so the protected hooks may use
// it without a test; a new entry point has to keep that up.
class FGloamAwarenessState : public FGameState {
public:
  // The context is the record's address as an integer. CheckTransition hands the same address to
  // the next state, so the record must outlive them all.
  FGloamAwarenessState(FGameStateMachine& _Machine, QWORD _Context, INT _Level, const TCHAR* _Name)
      : FGameState(_Machine), mRecord(reinterpret_cast<FGloamAIMindsetRecord*>(_Context)), mLevel(_Level), mName(_Name) {}

  void OnEnter() override {
    // The requested level becomes the current one here, on entry, not when it was requested. A
    // stage that overrides OnEnter has to call this first.
    if (mRecord) mRecord->ApplyRequestedLevel();
  }

  void Update(FLOAT _DeltaTime) override {
    if (mRecord) OnTick(_DeltaTime);
  }

  // Stimulus, knowledge, reaction, AI event, then the NPC's own state change.
  INT HandleEvent(const FGameStateEvent& _Event) override {
    if (!mRecord) return 0;
    if (const auto* Filter = GameStateEventCast<FKnowledgeFilterEvent>(_Event)) return OnStimulus(Filter->mKnowledge);
    if (const auto* Track = GameStateEventCast<FKnowledgeTrackEvent>(_Event)) return OnKnowledge(Track->mKnowledge);
    if (const auto* Reaction = GameStateEventCast<FKnowledgeReactionEvent>(_Event)) {
      // The handlers take the reaction by reference, so an event without one is left unhandled.
      return Reaction->mReaction ? OnReaction(Reaction->mKnowledge, *Reaction->mReaction) : 0;
    }
    if (const auto* AIEvent = GameStateEventCast<FStimulusReactionEvent>(_Event)) {
      return AIEvent->mReaction ? OnAIEvent(AIEvent->mEvent, *AIEvent->mReaction) : 0;
    }
    if (const auto* Goal = GameStateEventCast<FGoalChangedEvent>(_Event)) return OnStateChange(Goal->mOldGoal, Goal->mNewGoal);
    // The container transitions are the controller's business, not a stage's.
    return 0;
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    // Cleared first, so each early return below means no transition.
    _Out = FGameStateTransition();
    if (!mRecord) return;
    const INT Requested = mRecord->mRequestedLevel;
    // The second test keeps a state from replacing itself over and over when ApplyRequestedLevel
    // found no pawn and left mCurrentLevel behind.
    if (Requested == mRecord->mCurrentLevel || Requested == mLevel) return;
    // Levels without a state, such as 0 and 3, have no factory, so the present state stays.
    if (FGameStateFactory Factory = GetAwarenessStateFactory(Requested)) {
      _Out = FGameStateTransition::Replace(Factory, reinterpret_cast<QWORD>(mRecord));
    }
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Awareness level %d (%s): current %d, requested %d, previous %d"), mLevel, mName,
                                   mRecord ? mRecord->mCurrentLevel : 0, mRecord ? mRecord->mRequestedLevel : 0,
                                   mRecord ? mRecord->mPreviousLevel : 0));
  }

protected:
  virtual void OnTick(FLOAT /*_DeltaTime*/) {}
  virtual INT OnStimulus(UGloamAIEvent* _Stimulus) { return FilterStimulus(_Stimulus); }
  // Runs before the reaction, so a stage can still change the severity that OnReaction will see.
  virtual INT OnKnowledge(UGloamAIEvent* _Knowledge) {
    TryWithLocalManager(_Knowledge);
    return 1;
  }

  AGloamPawn_NPC* Pawn() const { return PawnOf(*mRecord); }
  UGloamAISchmittTrigger* Trigger() const { return mRecord->mTrigger; }

  // The local disturbance manager sees every stimulus, reaction and AI event first.
  void TryWithLocalManager(UGloamAIEvent* _Knowledge) {
    auto* Stimulus = Cast<UGloamAIEventStimulus>(_Knowledge);
    if (Stimulus && mRecord->mLocalDisturbanceManager) mRecord->mLocalDisturbanceManager->TryStimulus(Stimulus);
  }
  void ReportToLocalManager(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) {
    auto* Stimulus = Cast<UGloamAIEventStimulus>(_Stimulus);
    if (Stimulus && mRecord->mLocalDisturbanceManager) mRecord->mLocalDisturbanceManager->OnDisturbanceStimulus(Stimulus, _Reaction);
  }
  void ReportSuspiciousToLocalManager(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) {
    if (_Event && mRecord->mLocalDisturbanceManager) mRecord->mLocalDisturbanceManager->OnSuspiciousStimulus(_Event, _Reaction);
  }
  virtual INT OnReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) { return ReactToEvent(_Stimulus, _Reaction); }
  virtual INT OnAIEvent(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) { return HandleAIEvent(_Event, _Reaction); }
  virtual INT OnStateChange(WORD /*_Old*/, WORD /*_New*/) { return 0; }

  // What the disturbance the NPC holds already covers tells it nothing new.
  UBOOL IsCoveredByHeldDisturbance(const UGloamAIEvent* _Stimulus, const AGloamPawn_NPC* _NPC) const {
    const UGloamAIKnowledgeHolder* Holder = _NPC ? _NPC->mKnowledgeHolder : nullptr;
    if (!Holder) return FALSE;
    for (const EKnowledgeKey Key : {KEY_Reaction, KEY_Suspicious, KEY_Alert, KEY_Chase}) {
      const UGAIK_Disturbance* Entry = FindEntry<UGAIK_Disturbance>(*mRecord, Holder, Key);
      const UGloamAIDisturbance* Disturbance = Entry ? Entry->mDisturbance : nullptr;
      if (!Disturbance) continue;
      // If disturbance 12 is held at level 2, a stimulus with id 12 and severity 1 or 2 is old
      // news, but severity 3 gets through.
      if (Disturbance->Id == IdentifierOf(_Stimulus) && Entry->mLevel >= LevelOf(_Stimulus)) return TRUE;
      // A door seen again that nobody used since counts as the same door.
      if (Disturbance->Type == 7 && _Stimulus->mType == AISTIMULUS_DoorSeen) {
        FGSOPropertyHandle Counter;
        AGSODoor* Door = Cast<AGSODoor>(_Stimulus->mSource);
        if (Door && FindAIProperty(Door, TEXT("mUniqueActionCounter"), Counter) &&
            Counter.GetIntPropertyValue() == Disturbance->DoorActionCounter) {
          return TRUE;
        }
      }
      return FALSE;
    }
    return FALSE;
  }

  // A smart object seen once is known: a secured one, or a door already noticed.
  UBOOL IsSmartObjectKnown(AActor* _Source) const {
    if (!_Source) return FALSE;
    if (IsAIPropertySet(_Source, TEXT("mIsSecured"))) return TRUE;
    if (Cast<AGSODoor>(_Source)) {
      if (IsAIPropertySet(_Source, TEXT("mIsDoorDetected"))) return TRUE;
      SetAIPropertyOn(_Source, TEXT("mIsDoorDetected"));
    } else {
      SetAIPropertyOn(_Source, TEXT("mIsSecured"));
    }
    return FALSE;
  }

  // Critter noises shortly after the hero was perceived, and a critter doing what it did when
  // this NPC last saw it, tell nothing new.
  UBOOL IsCritterNoiseKnown(UGloamAIEvent* _Stimulus) const {
    UBOOL bCovered = FALSE;
    if (const UGloamAIManager* AI = GetAIManager()) {
      // Entry 46 is a point in time, the other two are lengths of time. With 100 in entry 46 and a
      // window of 5, a noise at 103 is covered and one at 105 is not.
      const FLOAT Window = AI->mHeroKnowledge[_Stimulus->mType == 52 ? 62 : 63];
      bCovered = WorldTime() - AI->mHeroKnowledge[46] < Window;
    }
    AGloamCritterBase* Critter = Cast<AGloamCritterBase>(_Stimulus->mSource);
    AGloamPawn_NPC* NPC = Pawn();
    if (Critter && NPC) {
      const UBOOL bIgnored = (Critter->mCritterFlags & 0x4) != 0;
      // No memory of the critter counts as a changed state, so the first sighting gets through and
      // is stored; the same state next time is covered.
      const INT* Seen = NPC->mCritterMemory.Find(Critter);
      const UBOOL bSameState = Seen && *Seen == Critter->GetCritterState();
      if (bIgnored || bSameState) bCovered = TRUE;
      if (bIgnored || !bSameState) NPC->mCritterMemory.Set(Critter, Critter->GetCritterState());
    }
    return bCovered;
  }

  // Clears the type of a stimulus to ignore; handled (non-zero) then.
  INT FilterStimulus(UGloamAIEvent* _Stimulus) {
    if (!_Stimulus) return 0;
    AGloamPawn_NPC* NPC = Pawn();
    // The fighting boss only heeds the hero, the fight's own events and what hurts him.
    // A guard of the base class is no boss: no walk up its class chain for every stimulus.
    if (auto* Boss = NPC && NPC->GetClass() != AGloamPawn_NPC::StaticClass() ? Cast<AGloamPawn_RVK>(NPC) : nullptr) {
      const BYTE Type = _Stimulus->mType;
      // During the fight only types 28 to 32 and those IsEventTypeSetB accepts get past this
      // point.
      if (Boss->mbFightActive > 0 && !(Type >= 28 && Type <= 32) && !IsEventTypeSetB(Type)) {
        _Stimulus->mType = 0;
        return 1;
      }
    }
    // A dead NPC takes in nothing, whatever the stimulus.
    if (_Stimulus->mType == 0 || (NPC && NPC->GetOverrideState() == AGloamPawn_NPC::NPCOVERRIDE_Dead)) {
      _Stimulus->mType = 0;
      return 1;
    }
    // The switch below runs even when this is already TRUE, because the smart object and critter
    // checks also record what was seen. Returning early would leave those marks unset.
    UBOOL bCovered = IsCoveredByHeldDisturbance(_Stimulus, NPC);
    switch (_Stimulus->mType) {
      case AISTIMULUS_UnsecuredObjectSeen:
        if (IsSmartObjectKnown(_Stimulus->mSource)) bCovered = TRUE;
        break;
      case 52:
      case 53:
        if (IsCritterNoiseKnown(_Stimulus)) bCovered = TRUE;
        break;
      case AISTIMULUS_HeroBump:
        if (NPC && !NPC->IsTouchEnabled()) bCovered = TRUE;
        break;
      case 44:
        if (NPC && NPC->IgnoresStimulus44()) bCovered = TRUE;
        break;
      default: break;
    }
    if (!bCovered) return 0;
    _Stimulus->mType = 0;
    return 1;
  }

  // While the area is not cleared, a search sound (24) tells the NPC nothing new.
  void DropSearchNoise(UGloamAIEvent* _Stimulus) {
    if (_Stimulus && _Stimulus->mType == 24 && !IsEntryTrue(*mRecord, KEY_AreaCleared)) _Stimulus->mType = 0;
  }

  // Chooses a stage in one of two ways: from the disturbance the reaction points at or, without
  // one, from a report by another NPC. Critters and NPCLite actors that were seen are then told of
  // the stimulus, whichever way was taken.
  INT ReactToEvent(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) {
    ReportToLocalManager(_Stimulus, _Reaction);
    AGloamPawn_NPC* NPC = Pawn();
    const BYTE Level = LevelOf(_Stimulus);
    const BYTE Type = _Stimulus ? _Stimulus->mType : 0;
    if (auto* Disturbance = Cast<UGloamAIDisturbance>(_Reaction.mTarget)) {
      ForgetAreaSearched(*mRecord);
      // Severity 1 asks for suspicious, 2 for alert and 3 for chase. Any other severity gives 0,
      // which RequestStage ignores once the current level is above 0.
      static const INT WantedByLevel[4] = {0, 2, 4, 5};
      INT Wanted = Level < 4 ? WantedByLevel[Level] : 0;
      if (Disturbance->Type == 4) {
        // A body this NPC saw (or saw dying) counts as investigated.
        auto* Body = Cast<AGloamPawn_NPC>(Disturbance->Source);
        // The disturbance keeps flags for each NPC, so the body is marked only if this very NPC
        // saw it or saw it dying.
        const BYTE* Entry = NPC ? Disturbance->EntryByNPC.Find(NPC) : nullptr;
        if (Body && Body->IsDead() && Entry &&
            (*Entry & (UGloamAIDisturbance::ENTRY_Seen | UGloamAIDisturbance::ENTRY_DyingNPC))) {
          SetAIPropertyOn(Body, TEXT("mIsInvestigated"));
        }
        // Hearing of a body through type 7 means alert, whatever the severity says.
        if (Type == 7) Wanted = 4;
      }
      // While the alert is high, a disturbance that would otherwise mean suspicion or alert can
      // send the NPC straight to chase, though not one it was told of through type 7.
      if (IsAlertHigh() && Type != 7) {
        const BYTE Sub = Disturbance->Subtype;
        if ((IsEventTypeSetB(Sub) || (Sub >= 2 && Sub <= 4)) && (!NPC || NPC->IsFlag12Clear())) Wanted = 5;
      }
      // Not forced, so a disturbance cannot calm the NPC: severity 1 asks for 2, which an alert
      // NPC at 4 ignores.
      mRecord->RequestStage(Wanted, FALSE);
    } else if (Type == AISTIMULUS_BodyReport || (Type == 7 && Level > 1)) {
      EKnowledgeKey Key = KEY_Alert;
      // Severity 3 raises to chase and fills the chase entry; lower ones fill the alert entry and
      // ask for 4.
      if (Level == 3) {
        mRecord->RaiseToChase();
        Key = KEY_Chase;
      } else if (mRecord->mCurrentLevel <= 4) {
        mRecord->RequestStage(4, FALSE);
      }
      ForgetAreaSearched(*mRecord);
      // What the NPC that told it knows becomes its own.
      auto* Teller = Cast<AGloamPawn_NPC>(_Stimulus->mSource);
      UGAIK_Disturbance* Entry = FindEntry<UGAIK_Disturbance>(*mRecord, Key);
      if (Teller && Entry && !Teller->IsPendingKillActor() && Teller->IsActorInitialized()) {
        UGAIK_Disturbance* Told = Teller->GetDisturbanceKnowledge();
        // The second test prevents copying an entry onto itself.
        if (Told && Told != Entry) {
          Entry->CopyFrom(Told);
          // Set after the copy, so the severity of the report stands and not the teller's own
          // level.
          Entry->mLevel = Level;
        }
      }
    }
    if (Type == AISTIMULUS_CritterSeen && _Stimulus) {
      if (auto* Critter = Cast<AGloamCritterBase>(_Stimulus->mSource)) {
        Critter->ReactToStimulus(Cast<UGloamAIEventStimulus>(_Stimulus));
      } else if (auto* Lite = Cast<AGloamNPCLite>(_Stimulus->mSource)) {
        if (auto* Stimulus = Cast<UGloamAIEventStimulus>(_Stimulus)) Lite->SendStimulusEvent(Stimulus);
      }
    }
    return 1;
  }

  // Leads to at least alert, except for events whose source is the NPC itself; those are only
  // reported to the local manager.
  INT HandleAIEvent(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) {
    AGloamPawn_NPC* NPC = Pawn();
    const BYTE Type = _Event ? _Event->mType : 0;
    AActor* Target = _Event ? _Event->mSource : nullptr;
    // What happens to the NPC itself is its own reaction, not an alarm.
    const UBOOL bOwn = Type == 62 || Type == 63 || Type == 67 || (Type == 69 && NPC && NPC->OwnsEvent69());
    if (bOwn && Target && Target == NPC) {
      ReportSuspiciousToLocalManager(_Event, _Reaction);
      return 1;
    }
    ForgetAreaSearched(*mRecord);
    static const FName NAME_Blackjack(TEXT("Upgrades_Blackjack"));
    // Types 61 and 70 count as a chase matter when their source is the very actor this NPC is
    // fighting.
    const UBOOL bAtEnemy = (Type == 61 || Type == 70) && Target && NPC && Target == NPC->GetCombatTarget();
    if ((_Event && _Event->GetFName() == NAME_Blackjack) || bAtEnemy) {
      mRecord->RaiseToChase();
    } else if (mRecord->mCurrentLevel <= 4) {
      mRecord->RequestStage(4, FALSE);
    }
    ReportSuspiciousToLocalManager(_Event, _Reaction);
    const auto* Disturbance = Cast<UGloamAIDisturbance>(_Reaction.mTarget);
    // A type 5 disturbance while both alert bytes are at 3 lifts the alert requested above to a
    // chase.
    if (Disturbance && Disturbance->Type == 5 && IsAlertAtTop()) mRecord->RaiseToChase();
    return 1;
  }

  FGloamAIMindsetRecord* mRecord;
  // The level this state stands for; it is fixed, while mCurrentLevel in the record moves on with
  // the NPC.
  INT mLevel;
  const TCHAR* mName;
  // Counts down to stepping down a stage; 0 means disarmed. The suspicious and alert stages use
  // it.
  FLOAT mTimer = 0.f;
};

// The lowest stage: it has no tick of its own and leaves only when a reaction or AI event requests
// a higher level.
class FGloamAwarenessCalmState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessCalmState(FGameStateMachine& _Machine, QWORD _Context) : FGloamAwarenessState(_Machine, _Context, 1, TEXT("calm")) {}

protected:
  INT OnStimulus(UGloamAIEvent* _Stimulus) override {
    FilterStimulus(_Stimulus);
    DropSearchNoise(_Stimulus);
    // Reported as handled whether or not the type was cleared.
    return 1;
  }
  INT OnStateChange(WORD _Old, WORD _New) override {
    AGloamPawn_NPC* NPC = Pawn();
    SetStatus(NPC, STATUS_Aware, FALSE);
    // The clean slate below is for a real return to the routine; other state changes clear just
    // the aware bit.
    if (!ReturnedToRoutine(_Old, _New)) return 1;
    mRecord->mRoutine = 1;
    ResetAllDisturbances(*mRecord);
    if (NPC) NPC->mRoutineStatus = 0;
    SetStatus(NPC, STATUS_Routine, FALSE);
    if (Trigger()) Trigger()->Reset(FALSE);
    return 1;
  }
};

// Lives on the suspicion trigger: small stimuli add to it until it tips over into alert, and once
// it has drained to 0 the NPC may calm down. It needs OnKnowledge to run before OnReaction, since
// the first leaves its verdict in mTriggerFired for the second.
class FGloamAwarenessSuspiciousState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessSuspiciousState(FGameStateMachine& _Machine, QWORD _Context)
      : FGloamAwarenessState(_Machine, _Context, 2, TEXT("suspicious")) {}

  void OnEnter() override {
    FGloamAwarenessState::OnEnter();
    if (!mRecord) return;
    mTriggerFired = 0;
    // Suspicious at once: at least one step of suspicion.
    UGloamAISchmittTrigger* Suspicion = Trigger();
    // One step is mParam, the amount a level 1 stimulus adds. A higher value is kept.
    if (Suspicion && Suspicion->mValue < Suspicion->mParam) Suspicion->SetValue(Suspicion->mParam);
    mTimer = NextReactionDelay();
  }

protected:
  void OnTick(FLOAT _DeltaTime) override {
    AGloamPawn_NPC* NPC = Pawn();
    UGloamAISchmittTrigger* Suspicion = Trigger();
    if (!NPC || !Suspicion) return;
    if (NPC->IsSuspicionTicking()) Suspicion->Tick(_DeltaTime);
    // Brings the NPC's container back from 4 to this stage's own number.
    if (NPC->GetContainerId() == 4 && NPC->mContainerManager) NPC->mContainerManager->PushChangeContainerRequest(2);
    // Until the NPC has looked into it, its suspicion stays just short of an alert.
    if (!(NPC->mNPCFlags2 & STATUS_SuspicionFades)) {
      // This overrides what Tick has just done, so the suspicion cannot drain yet. With an upper
      // threshold of 10 it stays at 9.8, and a further step of 0.2 would reach the threshold.
      Suspicion->SetValue(0.98f * Suspicion->mUpperThreshold);
      return;
    }
    if (Suspicion->mValue > 0.f) return;
    // A searching NPC does not wait for the timer: it may step down as soon as its suspicion is
    // gone and the behaviors agree.
    if (CurrentBehaviorKind(*mRecord) == BehaviorKindSearch) {
      if (AskBehaviors(*mRecord, 2, 1, 1)) mRecord->StepDownStage();
      return;
    }
    // Disarmed, so the stage stays until a return to the routine arms the timer again.
    if (mTimer <= 0.f) return;
    mTimer -= _DeltaTime;
    if (mTimer > 0.f) return;
    // Refused: asked again next tick.
    if (AskBehaviors(*mRecord, 2, 1, 1)) mRecord->StepDownStage();
    else mTimer = RetryTimer;
  }

  INT OnStimulus(UGloamAIEvent* _Stimulus) override {
    FilterStimulus(_Stimulus);
    DropSearchNoise(_Stimulus);
    AGloamPawn_NPC* NPC = Pawn();
    if (_Stimulus && _Stimulus->mType == 52 && Cast<AGloamCritterBase>(_Stimulus->mSource) && (!NPC || NPC->mCritterAlert != 1)) {
      _Stimulus->mType = 0;
    }
    // Answers 0 even for a dropped stimulus; the drop shows in the cleared type.
    return 0;
  }
  // A trial: would this stimulus tip the suspicion over? Such a stimulus counts as level 2; the
  // trigger is left exactly as it was (the reaction feeds it for real).
  INT OnKnowledge(UGloamAIEvent* _Knowledge) override {
    UGloamAISchmittTrigger* Suspicion = Trigger();
    if (!_Knowledge || !Suspicion) {
      TryWithLocalManager(_Knowledge);
      return 1;
    }
    FGloamAISchmittTriggerSnapshot Saved;
    // Taken before the local manager runs, so any change to this trigger during that call is
    // undone as well.
    Suspicion->TakeSnapshot(Saved);
    TryWithLocalManager(_Knowledge);
    if (_Knowledge->mType == 7 && LevelOf(_Knowledge) == 1 && HoldsLevelOneDisturbance()) {
      // Being told of a small disturbance while already holding one adds nothing: at severity 0
      // the stimulus neither feeds the trigger nor asks for a stage.
      SetLevel(_Knowledge, 0);
    } else {
      mTriggerFired = 0;
      if (LevelOf(_Knowledge) == 1) {
        // With a value of 7 and mParam 4, the trial reaches 11. If that switches the trigger on,
        // the stimulus goes on with severity 2, and ReactToEvent then asks for stage 4 instead of
        // 2.
        Suspicion->AddValue(Suspicion->mParam);
        if (Suspicion->mbOn && Suspicion->mbChanged) {
          mTriggerFired = 1;
          SetLevel(_Knowledge, 2);
          Suspicion->mbChanged = 0;
        }
      }
    }
    Suspicion->RestoreSnapshot(Saved);
    return 1;
  }
  INT OnReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) override {
    UGloamAISchmittTrigger* Suspicion = Trigger();
    // A stimulus raised to 2 by the trial is not added here; it leads to alert, which sets the
    // trigger's value itself on entry.
    if (Suspicion && LevelOf(_Stimulus) == 1) Suspicion->AddValue(Suspicion->mParam);
    _Reaction.mMode = mTriggerFired ? 0 : 3;
    return ReactToEvent(_Stimulus, _Reaction);
  }
  INT OnStateChange(WORD _Old, WORD _New) override {
    AGloamPawn_NPC* NPC = Pawn();
    UGloamAISchmittTrigger* Suspicion = Trigger();
    SetStatus(NPC, STATUS_Aware, FALSE);
    const UBOOL bFades = NPC && NPC->LetsSuspicionFade();
    // Settling into suspicion keeps the suspicious disturbance, drops the others and disarms the
    // timer.
    if (StateOf(_New) == 2 && SubStateOf(_New) == 2) {
      mRecord->mRoutine = 0;
      ResetDisturbances(*mRecord, {KEY_Alert, KEY_Chase, KEY_Reaction});
      if (Suspicion) Suspicion->mbAutoChange = bFades;
      mTimer = 0.f;
    } else if (ReturnedToRoutine(_Old, _New)) {
      mRecord->mRoutine = 1;
      ResetAllDisturbances(*mRecord);
      if (Suspicion) Suspicion->mbAutoChange = 1;
      if (NPC) NPC->mRoutineStatus = 0;
      mTimer = NextReactionDelay();
    } else if (StateOf(_New) != 1) {
      mRecord->mRoutine = 0;
      mTimer = 0.f;
      if (Suspicion) Suspicion->mbAutoChange = bFades;
    }
    return 1;
  }

  // Unlike IsCoveredByHeldDisturbance, this goes on to the second key when the first does not
  // match.
  UBOOL HoldsLevelOneDisturbance() const {
    for (const EKnowledgeKey Key : {KEY_Reaction, KEY_Suspicious}) {
      const UGAIK_Disturbance* Entry = FindEntry<UGAIK_Disturbance>(*mRecord, Key);
      if (Entry && Entry->mDisturbance && Entry->mLevel == 1) return TRUE;
    }
    return FALSE;
  }

  INT mTriggerFired = 0;
};

// Stays until the area is cleared, the NPC is back in its routine and the delay has run out; then
// it falls to suspicious, or in one case straight to calm.
class FGloamAwarenessAlertState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessAlertState(FGameStateMachine& _Machine, QWORD _Context) : FGloamAwarenessState(_Machine, _Context, 4, TEXT("alert")) {}

  void OnEnter() override {
    FGloamAwarenessState::OnEnter();
    if (!mRecord) return;
    // Alert holds the suspicion just below the top until the alert is over.
    if (UGloamAISchmittTrigger* Suspicion = Trigger()) {
      Suspicion->mbAutoChange = 0;
      // With an upper threshold of 10 this is 9.9. Turning mbAutoChange off first is meant to keep
      // the value there until the return to the routine.
      Suspicion->SetValue(0.99f * Suspicion->mUpperThreshold);
    }
    SetStatus(Pawn(), STATUS_Alerted, TRUE);
    mTimer = 0.f;
  }

protected:
  void OnTick(FLOAT _DeltaTime) override {
    // The countdown stands still until the area is cleared, and picks up where it stopped if that
    // is forgotten in between.
    if (mTimer <= 0.f || !IsEntryTrue(*mRecord, KEY_AreaCleared)) return;
    mTimer -= _DeltaTime;
    if (mTimer > 0.f) return;
    // Armed before asking, so a refusal by the behaviors leads to another try on the next tick.
    mTimer = RetryTimer;
    AGloamPawn_NPC* NPC = Pawn();
    if (NPC && NPC->mRoomEntryStates[0] == 1 && !mRecord->MayChase()) {
      // Written directly because RequestStage without force refuses a lower level and
      // StepDownStage would stop at 2. The boss cannot get here: MayChase is false for kind 1
      // only.
      if (AskBehaviors(*mRecord, 4, 1, 1)) mRecord->mRequestedLevel = 1;
    } else if (AskBehaviors(*mRecord, 4, 2, 1)) {
      mRecord->StepDownStage();
    }
  }

  INT OnStimulus(UGloamAIEvent* _Stimulus) override {
    FilterStimulus(_Stimulus);
    // Until the area is cleared, being told of something matters only at severity 3, which can
    // still raise the NPC to chase.
    if (_Stimulus && _Stimulus->mType == 7 && LevelOf(_Stimulus) < 3 && !IsEntryTrue(*mRecord, KEY_AreaCleared)) {
      _Stimulus->mType = 0;
    }
    DropSearchNoise(_Stimulus);
    return 1;
  }
  INT OnReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) override {
    const auto* Disturbance = Cast<UGloamAIDisturbance>(_Reaction.mTarget);
    const INT Category = Disturbance ? Disturbance->GetReactionCategory(Pawn()) : 0;
    // A reaction without a disturbance has category 0 and so gets mode 2 as well.
    if (!(Category == 1 || Category == 2 || Category == 8 || Category == 10)) _Reaction.mMode = 2;
    return ReactToEvent(_Stimulus, _Reaction);
  }
  INT OnStateChange(WORD _Old, WORD _New) override {
    AGloamPawn_NPC* NPC = Pawn();
    SetStatus(NPC, STATUS_Aware, FALSE);
    if ((StateOf(_New) == 2 || StateOf(_New) == 3) && SubStateOf(_New) == 4) {
      mRecord->mRoutine = 0;
      // The alert carries on what the chase or the suspicion knew.
      UGAIK_Disturbance* Alert = FindEntry<UGAIK_Disturbance>(*mRecord, KEY_Alert);
      UGAIK_Disturbance* Chase = FindEntry<UGAIK_Disturbance>(*mRecord, KEY_Chase);
      if (Alert && Chase && Chase->mDisturbance) {
        // Lowered before the copy, so that the entry handed to the alert stands at alert severity
        // and no longer at that of a chase.
        Chase->mLevel = 2;
        Alert->CopyFrom(Chase);
      }
      // The suspicious entry is the fallback, used when neither a chase nor an earlier alert has
      // left a disturbance.
      if (Alert && !Alert->mDisturbance) Alert->CopyFrom(FindEntry<UGAIK_Disturbance>(*mRecord, KEY_Suspicious));
      if (Alert && Alert->mDisturbance && Alert->mDisturbance->Type == 1) Alert->mExtra = 1;
      // Has to come after the copies, as it empties the entries they read from.
      ResetDisturbances(*mRecord, {KEY_Suspicious, KEY_Chase, KEY_Reaction});
    } else if (ReturnedToRoutine(_Old, _New)) {
      mRecord->mRoutine = 1;
      ResetAllDisturbances(*mRecord);
      if (NPC && NPC->mNPCKind == BossSubType) {
        // The boss gets no countdown, so time alone does not end his alert.
        mTimer = 0.f;
      } else {
        mTimer = NextReactionDelay();
        if (Trigger()) Trigger()->mbAutoChange = 1;
      }
    } else if (StateOf(_New) != 1) {
      mRecord->mRoutine = 0;
    }
    return 1;
  }
};

// The top stage: it ends when the chase itself does, not by a timer, and falls back to alert.
class FGloamAwarenessChaseState : public FGloamAwarenessState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamAwarenessChaseState(FGameStateMachine& _Machine, QWORD _Context) : FGloamAwarenessState(_Machine, _Context, 5, TEXT("chase")) {}

  void OnEnter() override {
    FGloamAwarenessState::OnEnter();
    if (!mRecord) return;
    if (UGloamAISchmittTrigger* Suspicion = Trigger()) {
      Suspicion->mbAutoChange = 0;
      Suspicion->SetValue(0.99f * Suspicion->mUpperThreshold);
    }
    AGloamPawn_NPC* NPC = Pawn();
    SetStatus(NPC, STATUS_ChaseCleared, FALSE);
    SetStatus(NPC, STATUS_Alerted | STATUS_Chased, TRUE);
  }
  void OnExit() override {
    // Cleared on leaving, so that the next time in this stage waits for a running chase of its
    // own.
    if (mRecord) mRecord->mChaseSeen = 0;
  }

protected:
  // Once the chase it took part in has ended, the NPC is only alert.
  void OnTick(FLOAT /*_DeltaTime*/) override {
    const UGloamChaseManager* Chase = GCurrentGameInfo ? GCurrentGameInfo->ChaseManager : nullptr;
    if (!Chase) return;
    if (Chase->IsChaseActive()) mRecord->mChaseSeen = 1;
    // The chase manager may still show an earlier chase as ended. Without mChaseSeen, an NPC that
    // has just entered would step down on its first tick.
    if (mRecord->mChaseSeen && Chase->mState == UGloamChaseManager::CHASE_Ended && AskBehaviors(*mRecord, 5, 4, 1)) {
      mRecord->StepDownStage();
    }
  }

  // Already at the top, the NPC needs no new stage: the event is passed on, and the area entries
  // stay as they are.
  INT OnAIEvent(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) override {
    ReportSuspiciousToLocalManager(_Event, _Reaction);
    return 1;
  }
  INT OnStateChange(WORD /*_Old*/, WORD _New) override {
    mRecord->mRoutine = 0;
    if (StateOf(_New) == 5) {
      SetStatus(Pawn(), STATUS_Aware, TRUE);
    } else if (StateOf(_New) == 4) {
      UGloamAISchmittTrigger* Second =
          mRecord->mLocalDisturbanceManager ? mRecord->mLocalDisturbanceManager->GetTrigger() : nullptr;
      if (Second) Second->Reset(FALSE);
      // The chase entry is spared, because the alert stage copies it into its own when its turn
      // comes.
      ResetDisturbances(*mRecord, {KEY_Suspicious, KEY_Alert, KEY_Reaction});
    }
    return 1;
  }
};

}  // namespace GloamAwarenessStages

AGloamPawn_NPC* FGloamAIMindsetRecord::GetPawn() const { return GloamAwarenessStages::PawnOf(*this); }

// Without a pawn the answer is TRUE, so the cap in RequestStage does not apply.
UBOOL FGloamAIMindsetRecord::MayChase() const {
  const AGloamPawn_NPC* NPC = GetPawn();
  return !(NPC && NPC->mNPCVariant == 1 && NPC->mNPCKind == 1);
}

// The cap at 4 holds for forced requests too. Unforced ones may keep or raise the level: at 4, a
// request for 2 is dropped and one for 5 is taken if the NPC may chase.
void FGloamAIMindsetRecord::RequestStage(INT _Stage, UBOOL _bForce) {
  if (_Stage > 4 && !MayChase()) _Stage = 4;
  if (_bForce || _Stage >= mCurrentLevel) mRequestedLevel = _Stage;
}

// Goes 5, 4, 2, 1, as there is no stage 3. Calm asks for itself, and a level without a stage
// requests nothing.
void FGloamAIMindsetRecord::StepDownStage() {
  INT Stage = 0;
  switch (mCurrentLevel) {
    case 1:
    case 2: Stage = 1; break;
    case 4: Stage = 2; break;
    case 5: Stage = 4; break;
    default: return;
  }
  const AGloamPawn_NPC* NPC = GetPawn();
  // The floor for the boss: from 4 he asks for 4 again, which causes no transition.
  if (NPC && NPC->mNPCKind == GloamAwarenessStages::BossSubType) Stage = Max(Stage, 4);
  RequestStage(Stage, TRUE);
}

void FGloamAIMindsetRecord::ApplyRequestedLevel() {
  AGloamPawn_NPC* NPC = GetPawn();
  // Without a pawn the levels stay untouched, and the request remains pending in the record.
  if (!NPC) return;
  // Containers use the same numbers as the levels; the range test keeps the cast to BYTE from
  // wrapping, as 256 would become 0.
  if (NPC->mContainerManager && mRequestedLevel > 0 && mRequestedLevel <= 255) {
    NPC->mContainerManager->PushChangeContainerRequest((BYTE)mRequestedLevel);
  }
  // The old level has to be saved before the next line overwrites it.
  mPreviousLevel = mCurrentLevel;
  mCurrentLevel = mRequestedLevel;
  // The NPC's level query answers the byte its awareness keeps there; its alert data follows the
  // level too (turning suspicious switches its first alert on).
  const BYTE Level = (BYTE)Clamp(mCurrentLevel, 0, 255);
  NPC->mAwarenessState = Level;
  NPC->mAlertData.SetAwarenessState(Level);
}

// Levels 0 and 3 have no state, and CheckTransition takes null as a reason to stay. A new stage
// needs its case here and in GetAwarenessStateTypeId.
FGameStateFactory GetAwarenessStateFactory(INT _Level) {
  switch (_Level) {
    case 1: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessCalmState>;
    case 2: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessSuspiciousState>;
    case 4: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessAlertState>;
    case 5: return &ConstructGameState<GloamAwarenessStages::FGloamAwarenessChaseState>;
    default: return nullptr;
  }
}

// Answers 0 for a level without a state.
INT GetAwarenessStateTypeId(INT _Level) {
  switch (_Level) {
    case 1: return GloamAwarenessStages::FGloamAwarenessCalmState::StaticStateTypeId();
    case 2: return GloamAwarenessStages::FGloamAwarenessSuspiciousState::StaticStateTypeId();
    case 4: return GloamAwarenessStages::FGloamAwarenessAlertState::StaticStateTypeId();
    case 5: return GloamAwarenessStages::FGloamAwarenessChaseState::StaticStateTypeId();
    default: return 0;
  }
}

// The critters: small creatures and devices that notice the hero without being full NPCs (dogs,
// birds, security cameras). A critter watches for the hero through its vision shape, fills a
// nervous and a fear trigger, and moves through calm, nervous, alarmed and dead; guards, the HUD and
// level scripts read its state.
#pragma once

#include "GloamAIGauge.h"
#include "GloamFSM.h"
#include "GloamElements.h"
#include "Sensors/GloamAISensorMemo.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "UnActor.h"
#include "UnGuid.h"
#include "UnMap.h"


// A critter's event (Object: the critter, Integer: its kind).
inline constexpr INT BROADCAST_CritterMessage = 0x020C0001;
class AGloamPawn_Hero;
class UAkEvent;
class UBroadcastPublisher;
class UGloamAICritterAlertSettings;
class UGloamAICritterDefinition;
class UGloamAICritterSounds;
class UGloamAIEventStimulus;
class UGloamAIReactionRuleSet;
class UGloamAISchmittTrigger;
class UGloamAISensorConfig;
class UGloamElementProbeComponent;
class UGloamHitReactionSystemComponent;
class UParticleSystemComponent;
class USkeletalMeshComponent;

// What a critter keeps in saves and checkpoints.
struct FGloamCritterRecord {
  // Its state (1 when it had none); a state outside 1 to 6 restores as calm.
  INT mState = 1;
  // Bits 0 and 1 of its flags.
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamCritterRecord)

class AGloamCritterBase : public AActor,
                          public IGloamFSMInterface,
                          public IGloamHitReactionSystemInterface,
                          public IGloamElementProbeListener {
  DECLARE_CLASS(AGloamCritterBase, AActor, CLASS_Config, GloamGame)

public:
  // The states of its machine.
  enum : INT {
    CRITTERSTATE_Calm = 1,
    CRITTERSTATE_Nervous = 2,
    CRITTERSTATE_Alarmed = 3,
    CRITTERSTATE_Dead = 4,
    CRITTERSTATE_Removed = 5,
    CRITTERSTATE_Stunned = 6,
    // As mSavedState: nothing saved.
    CRITTERSTATE_None = 7,
  };
  enum : DWORD {
    // Set and cleared by script; saved with bit 1.
    CRITTERFLAG_Script = 1u << 0,
    CRITTERFLAG_Saved = 1u << 1,
    // A type-7 stimulus forced fear on; the AI's searches ignore what the critter does meanwhile.
    CRITTERFLAG_ForcedFear = 1u << 2,
  };
  // The level it is tracked at while nervous or alarmed.
  static constexpr INT TrackedLevel = 2;
  // Its sensing point and its element probe stand this high above it.
  static constexpr FLOAT SenseHeight = 50.f;

  UGloamAICritterDefinition* mDefinition = nullptr;
  UBroadcastPublisher* mPublisher = nullptr;
  UGloamFSM* mStateMachine = nullptr;
  DWORD mCritterFlags = 0;
  FGuid mGuid;
  UGloamAIReactionRuleSet* mReactionRules = nullptr;
  UGloamAICritterAlertSettings* mAlertSettings = nullptr;
  // Holds its vision shape.
  UGloamAISensorConfig* mPerception = nullptr;
  UGloamAISchmittTrigger* mNervousTrigger = nullptr;
  UGloamAISchmittTrigger* mFearTrigger = nullptr;
  USkeletalMeshComponent* mMesh = nullptr;
  UParticleSystemComponent* mDeathEffect = nullptr;
  UGloamAICritterSounds* mSounds = nullptr;
  INT mRoomId = -1;
  BYTE mSavedState = CRITTERSTATE_None;
  UGloamHitReactionSystemComponent* mHitReaction = nullptr;
  INT mSensePointIndex = 0;
  INT mAlarmCount = 0;
  // The AlarmCount of each other critter whose alarm it already took.
  NOT_REFLECTED TMap<AGloamCritterBase*, INT> mKnownAlarms;
  // Its id among the critters (the activity map remembers the last one it took).
  INT mCritterID = -1;
  // The probe that tells it of the elements around it (none for kind 3).
  UGloamElementProbeComponent* mElementProbe = nullptr;
  // Seen from the player's point of view at the HUD indicator's last test, and the frames since.
  BITFIELD mbVisibleToPlayer : 1 = 0;
  INT mVisibilityFrameCounter = 0;
  // The HUD's gauges: how nervous it is (the detection), how afraid (the suspicion); each up to
  // its trigger's upper threshold, switched on with it.
  FGloamAIGauge GetDetectionGauge() const;
  FGloamAIGauge GetSuspicionGauge() const;

  AGloamCritterBase();

  // -- Engine hooks ---------------------------------------------------------------------------------
  void PostLoad() override;
  void PreBeginPlay() override;
  void PostBeginPlay() override;
  // The AI manager's index and its room.
  void JoinGameManagers() override;
  // The triggers, the room, the probe and the first state, once the actor is initialised.
  void NotifyActorInitialized() override;
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
  void PostScriptDestroyed() override;
  FGuid* GetPersistenceGuid() override;

  // -- Records --------------------------------------------------------------------------------------
  UBOOL MayRecord() const override { return TRUE; }
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FGloamCritterRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (const FGloamCritterRecord& _Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamCritterRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const FGloamCritterRecord& _Record))

  // -- Its own operations ---------------------------------------------------------------------------
  virtual void Remove();
  virtual void ClearCritterFlag(DWORD _Flag) { mCritterFlags &= ~_Flag; }
  virtual void SetCritterFlag(DWORD _Flag) { mCritterFlags |= _Flag; }
  virtual void KillCritter() { Kill(); }
  // On BROADCAST_CritterMessage: the critter and the value, while someone listens.
  virtual void PublishMessage(INT _Value);
  // Its machine's change handler: publishes the state entered.
  SCRIPT_NATIVE(void, OnStateChanged, (INT _NewState))
  virtual UBOOL IsAlive() const;
  // Death sound and effect, its CritterDead events, then state 4; only while alive.
  virtual void Kill();
  virtual void SenseHero(FLOAT _DeltaSeconds);
  virtual void ApplyDefinition();
  virtual void ReactToStimulus(UGloamAIEventStimulus* _Stimulus);

  // The definition's kind; 0 without one.
  BYTE GetCritterKind() const;
  // The current state of its machine; 0 before it has one.
  INT GetCritterState() const;
  // The strength of a stimulus of the type at the distance (metres), by its settings' table and the
  // world's curve factor; 0 without a row or a curve.
  FLOAT GetStimulusStrength(BYTE _Type, FLOAT _Distance) const;
  // A noise of a pawn reaching it (types 8 to 10 and 13 to 18 only), at the distance in metres.
  void ReceiveStimulus(BYTE _Type, FLOAT _Distance, INT _Value, AActor* _Source);
  // What the animation tree's "CritterStance" shows for a state.
  static INT GetStanceForState(INT _State);
  void RequestState(INT _State);

  // -- IGloamElementProbeListener: deadly elements kill it, stunning ones stun it -------------------
  void OnProbeAggregateChange(const FGloamElementState& _Old, const FGloamElementState& _New) override;

  // -- IGloamFSMInterface ---------------------------------------------------------------------------
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- IGloamHitReactionSystemInterface -------------------------------------------------------------
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Types) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSource& _Source) override;
  UBOOL IsReactingToHitType(EHitType _Type) override;
  UBOOL IsReactingToElementType(BYTE /*_ElementType*/) override { return TRUE; }

protected:
  void EnterState(INT _State);
  void UpdateState(INT _State);
  void ExitState(INT _State);
  void PlaySound(UAkEvent* _Sound);
  // The surface-dependent effect of a hit that carries an impact-effect table, where it struck.
  void PlayHitSurfaceEffect(const FGloamHitDescription& _Hit);
  // Sets the trigger on at once, then adds what it lacked to its threshold.
  static void ForceTriggerOn(UGloamAISchmittTrigger* _Trigger);
  // The hero behind a hit: its instigator, the instigator's owner, or the hero who broke what hit.
  static AGloamPawn_Hero* FindHeroBehindHit(const FGloamHitDescription& _Hit);
  // Its sensing frame: its own, raised to its sensing point.
  const FMatrix& GetSenseFrame();
  // Makes it again for where it stands now.
  const FMatrix& MakeSenseFrame();
  // The last sensing frame, by the placement it was made for.
  struct FSenseFrameMemo {
    FVector Location;
    FRotator Rotation;
    FLOAT DrawScale = 0.f;
    FVector DrawScale3D;
    FMatrix Frame;
    UBOOL bValid = FALSE;
    // Its sensor's inverses of the frame, kept while the frame stays.
    FGloamAISensorMemo Inverses;
  };
  NOT_REFLECTED FSenseFrameMemo mSenseFrameMemo;
};

// The dog among the critters: a class of its own so that content and scripts place and recognise
// dogs; it behaves as any critter.
class AGloamDog : public AGloamCritterBase {
  DECLARE_CLASS(AGloamDog, AGloamCritterBase, CLASS_Config, GloamGame)
};

// A bird: its own thresholds and rates, with a random extra on each threshold, and a scare that
// fills its fear at once.
class AGloamBird : public AGloamCritterBase {
  DECLARE_CLASS(AGloamBird, AGloamCritterBase, CLASS_Config, GloamGame)

public:
  // 0: keep the definition's.
  FLOAT mNervousUpperThreshold = 0.f;
  FLOAT mNervousUpperThresholdRandom = 0.f;
  FLOAT mNervousRate = 0.f;
  FLOAT mFearUpperThreshold = 0.f;
  FLOAT mFearUpperThresholdRandom = 0.f;
  FLOAT mFearRate = 0.f;
  DWORD mBirdFlags = 0;

  UBOOL IsBirdFlagSet() const { return (mBirdFlags & 1u) != 0; }
  void NotifyActorInitialized() override;
  virtual void Scare();
};

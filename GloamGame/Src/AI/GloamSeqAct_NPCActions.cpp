/*
 * Sequence actions that change or test NPCs: death, sensors, movement, collision, calm-down,
 * container and a debug bark. Except for the bark, they build on the waiting base action: UpdateOp
 * asks the base first, returns FALSE while actors are still initializing, then does its work in
 * one pass and ends. The bark action instead stays active while its request is pending and is
 * driven by the request's callbacks. Targets go through one filter that drops other objects and
 * NPCs being destroyed.
 */
#include "GloamSeqAct_NPCActions.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnMapCheck.h"
#include "UnSequenceVariables.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetDead) {
  PROPERTY(mOtherNPCs);
  PROPERTY_BOOL(mbRagdoll, CPF_Edit);
  PROPERTY_BOOL(ReportKill, CPF_Edit);
  PROPERTY_BOOL(mbMarkPawn, CPF_Edit);
  PROPERTY(DeathMode, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_SetNPCSensors) {
  PROPERTY_BOOL(Apply, CPF_Edit);
  PROPERTY(mVision, CPF_Edit);
  PROPERTY(mHearing, CPF_Edit);
  PROPERTY(mTouch, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_SetNPCMovementDefinition) {
  PROPERTY_BOOL(Apply, CPF_Edit);
  PROPERTY(mMovementDefinition, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_SetNPCCollisionWithActors) {
  PROPERTY_BOOL(Enable, CPF_Edit);
  PROPERTY_BOOL(Disable, CPF_Edit);
  PROPERTY(mActors);
}

IMPLEMENT_CLASS(UGloamSeqAct_SetNPCAllowCalmDown) {
  PROPERTY_BOOL(Apply, CPF_Edit);
  PROPERTY_BOOL(bAllowCalmDown, CPF_Edit);
}

IMPLEMENT_CLASS(UDEPRECATED_GloamSeqAct_SetNPCContainer) { PROPERTY(Container, CPF_Edit); }

IMPLEMENT_CLASS(UGloamSeqAct_NpcEvalDeath) {}

IMPLEMENT_CLASS(UGloamSeqAct_NPCDebug_PlayBark) {
  PROPERTY(mContextualLevel, CPF_Edit);
  PROPERTY(mMinContextualLevel, CPF_Edit);
  // Non-null while a bark is outstanding. UpdateOp takes null as the sign that the action is done.
  PROPERTY(mPendingRequest, CPF_Transient);
  IMPLEMENTS(IGloamBarkListenerInterface);
}

namespace {

// Live here means not being destroyed. A dead NPC whose actor still exists passes, which the death
// test needs in order to count it.
AGloamPawn_NPC* AsLiveNPC(UObject* _Object) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Object);
  return NPC && !NPC->IsPendingKillActor() ? NPC : nullptr;
}

// The outputs a latent action has, in place of the engine's "Finished" and "Aborted"; they fire
// only as the action picks them.
void SetOwnOutputs(USequenceOp* _Op, std::initializer_list<const TCHAR*> _Descs) {
  // The order of the descriptions sets the output numbers that the actions later pass to
  // ActivateOutputLink.
  _Op->OutputLinks.Empty();
  for (const TCHAR* Desc : _Descs) _Op->AddOutputLink(Desc);
  _Op->bAutoActivateOutputLinks = 0;
}

// The actors of a variable link, waited for from the start of play as the targets are: the link's
// property is only filled at activation.
void WaitForLinkedActors(UGloamSeqAct_AILatent* _Action, const TCHAR* _Link) {
  TArray<UObject*> Objects;
  _Action->GetObjectVars(Objects, _Link);
  // Objects that are not actors become null and are ignored there, and an actor that is also a
  // target is waited for once.
  for (UObject* Object : Objects) _Action->WaitForActorInitialization(Cast<AActor>(Object));
}

// Override codes of a scripted death, and the option that keeps the death bark back.
constexpr BYTE SetDeadCodeKnockedOut = 62;
constexpr BYTE SetDeadCodeFall = 67;
constexpr DWORD OverrideOptionNoDeathBark = 1u << 3;
// Bit of the NPC's flag word the action's mark option sets.
constexpr DWORD NPCFLAG_ScriptMarked = 0x40;
// The message of a kill the game's statistics count.
constexpr INT NPCKillStatisticsChannel = 0x02030008;
// Dead modes: its death behaviour takes a ragdoll, or goes straight to a dead body.
constexpr BYTE DeathModeRagdoll = 0;
constexpr BYTE DeathModeBody = 2;

}  // namespace

// == Set dead =======================================================================================

UGloamSeqAct_SetDead::UGloamSeqAct_SetDead() { VARIABLE_LINK_AS("Other NPCs", mOtherNPCs); }

void UGloamSeqAct_SetDead::Initialize() {
  Super::Initialize();
  // Makes the base UpdateOp hold the deaths back until these NPCs are ready as well as the
  // targets.
  WaitForLinkedActors(this, TEXT("Other NPCs"));
}

UBOOL UGloamSeqAct_SetDead::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  for (UObject* Target : Targets) {
    AGloamPawn_NPC* NPC = AsLiveNPC(Target);
    if (!NPC) continue;
    // What counts is whether the link holds anything: the linked NPCs are left alone, and the mark
    // goes on the NPC that dies.
    if (mOtherNPCs.Num() > 0) {
      FGSOPropertyHandle Investigated;
      if (NPC->FindProperty(Investigated, FName(NAME_mIsInvestigated), FName(NAME_AI))) Investigated.SetIntValue(1, TRUE);
    }
    auto* Event = ConstructObject<UGloamAIEventOverride>(NPC);
    // Modes 0 and 1 share the knocked-out code and higher ones use the fall code. Mode 0 differs
    // from 1 by also holding back the death bark.
    const BYTE Code = DeathMode <= 1 ? SetDeadCodeKnockedOut : SetDeadCodeFall;
    Event->InitEvent(NPC, Code, NPC->Location, NPC->mRoomLocation, NPC->GetCurrentRoomId());
    if (DeathMode == 0) Event->mOverrideOptions |= OverrideOptionNoDeathBark;
    if (!ReportKill) {
      // Set before the event is sent, so the flag is already in place when the event is handled.
      NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_DeathVariant;
    } else if (!NPC->IsDead()) {
      UBroadcastPublisher* Publisher = NPC->mStatePublisher;
      // The kill is published before the override event goes out, while IsDead still tells a new
      // death from an old one. An NPC that was dead already adds nothing to the count.
      if (Publisher && Publisher->IsSubscribed()) Publisher->PublishEmpty(NPCKillStatisticsChannel);
    }
    NPC->SendOverrideEvent(Event);
    // Depends on mbRagdoll alone. The action's DeathMode, despite the similar name, only shaped
    // the event above.
    NPC->mDeathMode = mbRagdoll ? DeathModeRagdoll : DeathModeBody;
    if (mbMarkPawn) NPC->mNPCFlags |= NPCFLAG_ScriptMarked;
  }
  return TRUE;
}

// == Sensors ========================================================================================

UGloamSeqAct_SetNPCSensors::UGloamSeqAct_SetNPCSensors() { SetOwnOutputs(this, {TEXT("Out")}); }

UBOOL UGloamSeqAct_SetNPCSensors::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  // With Apply off the action ends without touching a sensor and without firing Out.
  if (!Apply) return TRUE;
  for (UObject* Target : Targets) {
    AGloamPawn_NPC* NPC = AsLiveNPC(Target);
    if (!NPC) continue;
    // Each sensor setting has three outcomes: Keep leaves the sensor as it is, Off disables it,
    // and any other value enables it. With vision on Keep and hearing on Off, just the hearing
    // call is made and vision stays as it was.
    if (mVision != SENSOR_Keep) NPC->EnableVision(mVision != SENSOR_Off);
    if (mHearing != SENSOR_Keep) NPC->EnableHearing(mHearing != SENSOR_Off);
    if (mTouch != SENSOR_Keep) NPC->EnableTouch(mTouch != SENSOR_Off);
  }
  ActivateOutputLink(0);
  return TRUE;
}

// == Movement definition ============================================================================

UGloamSeqAct_SetNPCMovementDefinition::UGloamSeqAct_SetNPCMovementDefinition() {
  // Applied must stay output 0 and Cleared output 1, as UpdateOp picks between them by number.
  SetOwnOutputs(this, {TEXT("Applied"), TEXT("Cleared")});
}

UBOOL UGloamSeqAct_SetNPCMovementDefinition::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  // Without a definition the NPCs stay as they are and neither output fires.
  if (!mMovementDefinition) return TRUE;
  for (UObject* Target : Targets) {
    // Clearing passes null, whichever definition is set on the action.
    if (AGloamPawn_NPC* NPC = AsLiveNPC(Target)) NPC->SetScriptedMovementDefinition(Apply ? mMovementDefinition : nullptr);
  }
  ActivateOutputLink(Apply ? 0 : 1);
  return TRUE;
}

void UGloamSeqAct_SetNPCMovementDefinition::Serialize(FArchive& _Ar) {
  Super::Serialize(_Ar);
  // Scripts saved before the action chose its output fired every output when done.
  constexpr INT LicenseeVerOwnOutputs = 33;
  // Runs after the base has loaded the saved value, which would otherwise replace the one set in
  // the constructor. A script of version 32 is corrected, while one of version 33 keeps what it
  // saved.
  if (_Ar.IsLoading() && _Ar.LicenseeVer() < LicenseeVerOwnOutputs) bAutoActivateOutputLinks = 0;
}

// == Collision ======================================================================================

UGloamSeqAct_SetNPCCollisionWithActors::UGloamSeqAct_SetNPCCollisionWithActors() {
  SetOwnOutputs(this, {TEXT("Out")});
  VARIABLE_LINK_AS("Actors", mActors);
}

void UGloamSeqAct_SetNPCCollisionWithActors::Initialize() {
  Super::Initialize();
  // The linked actors must be initialized too before their collision with the NPCs is changed.
  WaitForLinkedActors(this, TEXT("Actors"));
}

UBOOL UGloamSeqAct_SetNPCCollisionWithActors::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  // Enable and Disable are separate switches, handled in this order. With both set, the actors are
  // first taken off the ignore lists and then put back, so they end up ignored.
  if (Enable) {
    for (UObject* Target : Targets) {
      AGloamPawn_NPC* NPC = AsLiveNPC(Target);
      if (!NPC) continue;
      for (AActor* Actor : mActors) {
        // Blocking and avoidance keep separate lists. Both are changed together here and below, so
        // that an NPC does not steer around an actor it can walk through, or the reverse.
        NPC->RemoveIgnoredBlocker(Actor);
        NPC->mAvoidanceIgnoreList.RemoveItem(Actor);
      }
    }
    ActivateOutputLink(0);
  }
  if (Disable) {
    for (UObject* Target : Targets) {
      AGloamPawn_NPC* NPC = AsLiveNPC(Target);
      if (!NPC) continue;
      for (AActor* Actor : mActors) {
        // Keeps null entries of the link out of both ignore lists.
        if (!Actor) continue;
        NPC->AddIgnoredBlocker(Actor);
        // Adding uniquely keeps one entry per actor, however often the action runs.
        NPC->mAvoidanceIgnoreList.AddUniqueItem(Actor);
      }
    }
    ActivateOutputLink(0);
  }
  return TRUE;
}

// == Calm-down ======================================================================================

UBOOL UGloamSeqAct_SetNPCAllowCalmDown::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  if (Apply) {
    for (UObject* Target : Targets) {
      AGloamPawn_NPC* NPC = AsLiveNPC(Target);
      // NPCs without the scriptable flag keep their own setting; the action passes over them
      // silently.
      if (NPC && (NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_CalmDownScriptable)) NPC->mbAllowCalmDown = bAllowCalmDown;
    }
  }
  return TRUE;
}

// == Container ======================================================================================

void UDEPRECATED_GloamSeqAct_SetNPCContainer::GatherNPCs(TArray<AGloamPawn_NPC*>& _OutNPCs) const {
  _OutNPCs.Empty();
  for (UObject* Object : Targets) {
    if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Object)) {
      _OutNPCs.AddItem(NPC);
    } else if (const AWaypointNPCSpawnerBase* Spawner = Cast<AWaypointNPCSpawnerBase>(Object)) {
      _OutNPCs = Spawner->mSpawnedNPCs;
    }
  }
}

UBOOL UDEPRECATED_GloamSeqAct_SetNPCContainer::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  // Container numbers run from 0 to ContainerCount - 1; anything above ends the action before an
  // NPC is touched.
  if (Targets.Num() == 0 || Container >= ContainerCount) return TRUE;
  TArray<AGloamPawn_NPC*> NPCs;
  GatherNPCs(NPCs);
  for (AGloamPawn_NPC* Object : NPCs) {
    // The gathered list is unfiltered and can hold spawned NPCs that are being destroyed, so each
    // entry is checked here.
    AGloamPawn_NPC* NPC = AsLiveNPC(Object);
    if (!NPC) continue;
    // The chase starts from whom the NPC holds as its target; without one there is nobody to
    // chase, and the container alone changes.
    AGloamPawn* Chased = Cast<AGloamPawn>(NPC->mTargetPawn);
    if (Container == ChaseContainer && Chased && !Chased->IsPendingKillActor()) {
      auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
      // The stimulus carries the chased pawn's location and room, not the NPC's own, so the
      // reaction is aimed at where the target is now.
      Stimulus->InitEvent(NPC, ChaseStimulusType, Chased->Location, Chased->mRoomLocation, Chased->GetCurrentRoomId());
      Stimulus->mSource = Chased;
      Stimulus->mReactionByte = 3;
      Stimulus->mEscalationByte = 3;
      NPC->SendStimulusEvent(Stimulus);
    }
    // Requested for every live NPC, with or without a chase, and after the stimulus where there is
    // one.
    NPC->RequestContainerChange(Container);
  }
  return TRUE;
}

// == Death test =====================================================================================

UGloamSeqAct_NpcEvalDeath::UGloamSeqAct_NpcEvalDeath() {
  // UpdateOp fires these by number: 0 and 1 for a uniform result, 2 on every completed run.
  SetOwnOutputs(this, {TEXT("All Dead"), TEXT("All Alive"), TEXT("Out")});
}

UBOOL UGloamSeqAct_NpcEvalDeath::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  // With nothing linked to the first variable link there is no verdict, and Out fires alone.
  if (VariableLinks.Num() > 0 && VariableLinks(0).LinkedVariables.Num() > 0) {
    INT Dead = 0;
    INT Alive = 0;
    for (UObject* Target : Targets) {
      const AGloamPawn_NPC* NPC = AsLiveNPC(Target);
      if (!NPC) continue;
      if (NPC->GetOverrideState() == AGloamPawn_NPC::NPCOVERRIDE_Dead) ++Dead;
      else ++Alive;
    }
    // Three dead and none alive fires All Dead, none dead and three alive fires All Alive, and two
    // dead with one alive fires neither. When no live NPC was counted, both totals are 0 and this
    // first branch is taken.
    if (Alive == 0) ActivateOutputLink(0);
    else if (Dead == 0) ActivateOutputLink(1);
  }
  ActivateOutputLink(2);
  return TRUE;
}

void UGloamSeqAct_NpcEvalDeath::CheckForErrors() {
  Super::CheckForErrors();
  const FString Title = GetDisplayTitle();
  const FString Name = GetName();
  // An action without any variable link gets this one error, since the loop below then has nothing
  // to visit. Otherwise each empty link is reported separately.
  if (VariableLinks.Num() == 0) {
    const FString Text = FString::Printf(TEXT("[%s:%s] No NPC"), *Title, *Name);
    FMapCheck::Add(MCTYPE_ERROR, this, *Text, MAPCHECK_Category, TEXT(""));
  }
  for (const FSeqVarLink& Link : VariableLinks) {
    if (Link.LinkedVariables.Num() > 0) continue;
    const FString Text = FString::Printf(TEXT("[%s:%s] Invalid NPC"), *Title, *Name);
    FMapCheck::Add(MCTYPE_ERROR, this, *Text, MAPCHECK_Category, TEXT(""));
  }
}

// == Debug bark =====================================================================================

UGloamSeqAct_NPCDebug_PlayBark::UGloamSeqAct_NPCDebug_PlayBark() {
  // The order has to agree with the OUTPUT_ constants used by the handlers below.
  SetOwnOutputs(this, {TEXT("Started"), TEXT("Completed"), TEXT("Cancelled"), TEXT("Cannot Bark")});
  bLatentExecution = 1;
}

void UGloamSeqAct_NPCDebug_PlayBark::PostActivated() {
  // Needs an impulse on the first input and uses the first target alone; further targets are
  // ignored.
  AGloamPawn_NPC* NPC = InputLinks.Num() > 0 && InputLinks(0).bHasImpulse && Targets.Num() > 0 ? AsLiveNPC(Targets(0)) : nullptr;
  if (NPC) {
    if (NPC->CanBark(DebugBarkPriority)) {
      mBarkParams.ContextualLevel = mContextualLevel;
      mBarkParams.MinContextualLevel = mMinContextualLevel;
      mBarkParams.PriorityType = DebugBarkPriority;
      mBarkParams.TimingType = 1;
      // Passing this action as the listener is what brings the started, completed and cancelled
      // calls back to it.
      mPendingRequest = mBarkParams.CreateBarkRequest(NPC, this);
      // Submitting may already have told this action how the bark went.
      UGloamAIBarkRequest* Request = mPendingRequest;
      // A refused request is let go, or UpdateOp would wait for a callback that may not come. The
      // comparison leaves the field alone if a callback has changed it meanwhile.
      if (Request && !Request->Submit() && mPendingRequest == Request) mPendingRequest = nullptr;
    } else {
      ActivateOutputLink(OUTPUT_CannotBark);
    }
  }
  Super::PostActivated();
}

// Also ends the action at the first update when no request was made, because there was no NPC or
// it could not bark.
UBOOL UGloamSeqAct_NPCDebug_PlayBark::UpdateOp(FLOAT /*_DeltaTime*/) { return mPendingRequest == nullptr; }

void UGloamSeqAct_NPCDebug_PlayBark::DeActivated() {
  // After a normal end the field is already null and nothing is cancelled. A request still pending
  // here means the action is stopping early. The local pointer keeps the call independent of the
  // field, which the cancel callback may clear.
  if (UGloamAIBarkRequest* Request = mPendingRequest) Request->Cancel(TRUE);
  mPendingRequest = nullptr;
  Super::DeActivated();
}

void UGloamSeqAct_NPCDebug_PlayBark::OnBarkRequestStarted(UGloamBarkRequestBase* /*_Request*/) {
  // The request stays pending after its start, so the action keeps running until completion or
  // cancellation.
  ActivateOutputLink(OUTPUT_Started);
}

void UGloamSeqAct_NPCDebug_PlayBark::OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) {
  // Clearing the field is what lets the next UpdateOp finish the action.
  mPendingRequest = nullptr;
  ActivateOutputLink(OUTPUT_Completed);
}

void UGloamSeqAct_NPCDebug_PlayBark::OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) {
  mPendingRequest = nullptr;
  ActivateOutputLink(OUTPUT_Cancelled);
}

/*
 * Directs how the main NPC of a verozada and the bystanders around him react when it starts and
 * ends. A listener object forwards the verozada manager's news to this class by function name. The
 * template notes the main NPC, CreateInstance hands him to a running copy, and Start sends the
 * opening overrides. RunEnding sends the closing reaction and clears mMainNPC, which is the signal
 * for Update to finish. The stage flag is cleared while a situation runs and set again by Reset.
 */
#include "GloamAISTAGESituationVerozada.h"

#include "GloamAIDamageSystem.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamDebugDraw.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnHUDCanvas.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAISTAGESituationVerozada) {
  PROPERTY(mMainNPC, CPF_Transient);
  PROPERTY_INT(mEndFlags, CPF_Transient);
  PROPERTY(mListener, CPF_Transient);
  // These three names must match the ones Initialize binds to the listener's delegates, since the
  // binding is made by name.
  NATIVE(OnVerozadaStarted);
  NATIVE(OnVerozadaEnded);
  NATIVE(OnVerozadaEndingForPawn);
}

namespace {

constexpr BYTE VerozadaBossKind = 8;
constexpr BYTE OVERRIDE_VerozadaHold = 69;
constexpr BYTE OVERRIDE_FaceMainNPC = 61;
constexpr BYTE OVERRIDE_Code60 = 60;
constexpr BYTE OVERRIDE_Code63 = 63;
constexpr BYTE OVERRIDE_Code76 = 76;
constexpr BYTE OVERRIDE_Code78 = 78;

// The game info of the STAGE's AI manager, else the running one.
UGloamVerozadaManager* VerozadaManagerOf(const UGloamAISTAGE* _Stage) {
  // Null is a possible result when there is no game info at all, so callers test it before use.
  AGloamGameInfo* Game = _Stage && _Stage->mManager ? _Stage->mManager->GetOwningGameInfo() : nullptr;
  if (!Game) Game = GCurrentGameInfo;
  return Game ? Game->VerozadaManager : nullptr;
}

// An override for the receiver, from the main NPC: its location, its room and its reference data.
UGloamAIEventOverride* MakeOverrideFrom(AGloamPawn_NPC* _MainNPC, UObject* _Outer, BYTE _Code) {
  // Dereferences the main NPC, so callers check him first. The outer is the receiver for opening
  // overrides and the transient package for the closing one.
  auto* Event = ConstructObject<UGloamAIEventOverride>(_Outer);
  Event->InitEvent(_MainNPC, _Code, _MainNPC->Location, _MainNPC->Location, _MainNPC->GetCurrentRoomId());
  return Event;
}

// 0: a start reaction that sends nothing.
BYTE StartCodeOf(BYTE _Reaction) {
  switch (_Reaction) {
    case 1: return OVERRIDE_VerozadaHold;
    case 2: case 3: return OVERRIDE_Code76;
    case 4: return OVERRIDE_Code63;
    default: return 0;
  }
}

// Differs from the start table: reaction 1 sends nothing here, while 5 and 6 have codes of their
// own. Reaction 7 also gives 0, and RunEnding handles it as a direct loss of health.
BYTE EndCodeOf(BYTE _Reaction) {
  switch (_Reaction) {
    case 2: case 3: return OVERRIDE_Code76;
    case 4: return OVERRIDE_Code63;
    case 5: return OVERRIDE_Code60;
    case 6: return OVERRIDE_Code78;
    default: return 0;
  }
}

}  // namespace

// == Situation ==========================================================================================

UBOOL UGloamAISTAGESituationVerozada::ShouldStart(UObject* /*_Event*/, APawn* /*_Pawn*/) {
  // Start clears this flag and Reset sets it, so a set flag means that no verozada situation is
  // running on the stage.
  return mStage && (mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoVerozada) && mMainNPC;
}

void UGloamAISTAGESituationVerozada::Initialize(UGloamAISTAGE* _Stage) {
  // The listener is made and bound once; a repeated Initialize reuses it and just adds it to the
  // manager again.
  if (!mListener) {
    mListener = ConstructObject<UGloamVerozadaListener>(this);
    mListener->__OnVerozadaStarted__Delegate.Bind(this, FName(TEXT("OnVerozadaStarted")));
    mListener->__OnVerozadaEnded__Delegate.Bind(this, FName(TEXT("OnVerozadaEnded")));
    mListener->__OnVerozadaEndingForPawn__Delegate.Bind(this, FName(TEXT("OnVerozadaEndingForPawn")));
  }
  // Uses the parameter because mStage is not assigned until the next step.
  if (UGloamVerozadaManager* Manager = VerozadaManagerOf(_Stage)) Manager->AddListener(mListener);
  mStage = _Stage;
}

UGloamAISTAGESituation* UGloamAISTAGESituationVerozada::CreateInstance() {
  auto* Instance = ConstructObject<UGloamAISTAGESituationVerozada>(GetClass(), GetTransientPackage());
  // The main NPC and participants have to be copied before Reset wipes them; otherwise the
  // instance would start without a main NPC and finish on its first Update.
  Instance->mMainNPC = mMainNPC;
  Instance->mParticipants = mParticipants;
  Instance->mSituationFlags &= ~SITUATION_Template;
  Instance->mStage = mStage;
  // The template keeps its listener through this Reset, so it can hear the next verozada start.
  // Reset also sets the stage flag, which the instance's Start then clears.
  Reset();
  return Instance;
}

void UGloamAISTAGESituationVerozada::Start() {
  Super::Start();
  if (mStage) mStage->mStageFlags &= ~(DWORD)UGloamAISTAGE::STAGEFLAG_NoVerozada;
  UGloamVerozadaManager* Manager = VerozadaManagerOf(mStage);
  // With no current verozada the situation still starts, but nobody is sent an opening reaction.
  if (Manager && Manager->mCurrent) SendStartReactions(Manager->mCurrent->mStageReaction);
}

void UGloamAISTAGESituationVerozada::SendStartReactions(const FGloamVerozadaSTAGEReaction& _Record) {
  if (!mMainNPC) return;
  // Reactions above 4 name no override: nothing is sent for them.
  if (const BYTE Code = StartCodeOf(_Record.mMainStartReaction)) {
    UGloamAIEventOverride* Event = MakeOverrideFrom(mMainNPC, mMainNPC, Code);
    // Held now and taken out at the end: he counts as dying from the start.
    if (_Record.mMainStartReaction == 1 && _Record.mMainEndReaction == 4) mMainNPC->SetIsDying(TRUE);
    mMainNPC->SendOverrideEvent(Event);
  }

  const BYTE Group = _Record.mGroupReaction;
  // Group reactions 2, 3 and 4 involve bystanders; other values end here, after the main NPC has
  // had his own override.
  if (Group < 2 || Group > 4) return;
  UGloamAIManager* AIManager = mStage && mStage->mManager ? mStage->mManager : GetRunningAIManager();
  if (!AIManager) return;
  // The room at the main NPC's location holds the bystanders.
  TArray<FGloamRoomListener> Gathered;
  AIManager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Gathered, mMainNPC->Location, _Record.mGroupRadius, -1);
  for (const FGloamRoomListener& Entry : Gathered) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Entry.mListener);
    // The search is centred on the main NPC and can return him too. He must be skipped, or the
    // bystander override would follow his own.
    if (!NPC || NPC == mMainNPC || NPC->IsPendingKillActor()) continue;
    UGloamAIEventOverride* Event = nullptr;
    if (Group == 4) {
      Event = MakeOverrideFrom(mMainNPC, NPC, OVERRIDE_Code63);
    } else {
      Event = MakeOverrideFrom(mMainNPC, NPC, OVERRIDE_FaceMainNPC);
      // Clears bit 0 and leaves the other options as InitEvent set them.
      Event->mOverrideOptions &= ~1u;
      Event->mTarget = mMainNPC;
      Event->mOption = 1;
      // Direction from the bystander to the main NPC, flattened so that a height difference does
      // not tilt it. An offset of (300, 400, 50) becomes (300, 400, 0) and then (0.6, 0.8, 0),
      // with (-0.6, -0.8, 0) as the second vector. If both stand on the same spot, SafeNormal
      // gives a zero vector instead of dividing by zero.
      FVector Toward = mMainNPC->Location - NPC->Location;
      Toward.Z = 0.f;
      Toward = Toward.SafeNormal(1e-8f);
      Event->mFirstVector = Toward;
      Event->mSecondVector = -Toward;
      Event->mPoint = mMainNPC->Location;
    }
    NPC->SendOverrideEvent(Event);
  }
}

UBOOL UGloamAISTAGESituationVerozada::Update(FLOAT /*_DeltaTime*/) {
  // RunEnding clears the main NPC, so the end of the verozada takes effect here on the next
  // Update.
  if (!mMainNPC) mSituationFlags |= SITUATION_Finished;
  if (IsFinished()) Reset();
  return IsFinished();
}

void UGloamAISTAGESituationVerozada::Reset() {
  if (mStage) mStage->mStageFlags |= UGloamAISTAGE::STAGEFLAG_NoVerozada;
  mParticipants.Empty();
  mMainNPC = nullptr;
  // A template stays registered between situations, while a running copy drops its listener as
  // soon as it is reset.
  if (!IsTemplate()) UnregisterListener();
}

void UGloamAISTAGESituationVerozada::Stop() {
  Reset();
  // Needed for a template, whose listener Reset leaves in place. For a running copy the listener
  // is already null and this returns at once.
  UnregisterListener();
}

void UGloamAISTAGESituationVerozada::UnregisterListener() {
  if (!mListener) return;
  if (UGloamVerozadaManager* Manager = VerozadaManagerOf(mStage)) Manager->RemoveListener(mListener);
  mListener = nullptr;
}

// == The verozada's news ====================================================================================

void UGloamAISTAGESituationVerozada::OnVerozadaStarted(UObject* _Verozada) {
  UGloamVerozadaComponent* Verozada = Cast<UGloamVerozadaComponent>(_Verozada);
  if (!Verozada) return;
  mMainNPC = Verozada->GetMainNPC();
  AddParticipant(mMainNPC);
  // A new start allows one more ending; without this, RunEnding would return early for the second
  // verozada.
  if (!IsTemplate()) mEndFlags &= ~ENDFLAG_Handled;
}

void UGloamAISTAGESituationVerozada::OnVerozadaEnded(UObject* _Verozada) { RunEnding(Cast<UGloamVerozadaComponent>(_Verozada)); }

void UGloamAISTAGESituationVerozada::OnVerozadaEndingForPawn(UObject* _Verozada, APawn* _Pawn) {
  // An ending for another pawn is ignored. One for the main NPC runs the closing reaction early,
  // and the handled flag then stops OnVerozadaEnded from running it again.
  if (_Pawn && _Pawn == mMainNPC) RunEnding(Cast<UGloamVerozadaComponent>(_Verozada));
}

void UGloamAISTAGESituationVerozada::RunEnding(UGloamVerozadaComponent* _Verozada) {
  if (mEndFlags & ENDFLAG_Handled) return;
  // A template sends no closing reaction; it just forgets the main NPC so that ShouldStart no
  // longer succeeds for a verozada that is over.
  if (!_Verozada || !mMainNPC || IsTemplate()) {
    mMainNPC = nullptr;
    return;
  }
  const FGloamVerozadaSTAGEReaction& Record = _Verozada->mStageReaction;
  const BYTE Reaction = Record.mMainEndReaction;
  UGloamAIDamageSystem* Damage = mMainNPC->mDamageSystem;
  if (const BYTE Code = EndCodeOf(Reaction)) {
    UGloamAIEventOverride* Event = MakeOverrideFrom(mMainNPC, GetTransientPackage(), Code);
    // For a boss with 120 health and a lethal amount of 500, the amount becomes 119. A non-lethal
    // amount is left as recorded.
    FLOAT Amount = Record.mEndAmount;
    // A boss is never killed by the closing reaction: it keeps one point.
    if (mMainNPC->mNPCKind == VerozadaBossKind && Damage && !Damage->IsDead() && Damage->IsLethal(Amount)) Amount = Damage->GetHealth() - 1.f;
    // Clears bit 0 and sets bit 1; bit 3 then follows mEndFlag. Options of binary 0001 with an end
    // flag of 0 become 1010.
    Event->mOverrideOptions = (Event->mOverrideOptions & ~1u) | (1u << 1);
    if (Record.mEndFlag == 0) Event->mOverrideOptions |= 1u << 3;
    else Event->mOverrideOptions &= ~(1u << 3);
    // Uses the origin of the mesh transform, which can differ from the actor's location while an
    // animation moves the mesh.
    Event->mFirstVector = mMainNPC->Mesh ? mMainNPC->Mesh->LocalToWorld.GetOrigin() : mMainNPC->Location;
    Event->mValue = Record.mEndValue;
    Event->mAmount = Amount;
    mMainNPC->SendOverrideEvent(Event);
  } else if (Reaction == 7 && Record.mEndAmount != 0.f && Damage) {
    // Reaction 7 takes health directly and sends no override event.
    Damage->SubtractHealth(Record.mEndAmount);
  }
  // Set even when the reaction sent nothing, so the ending counts as done.
  mEndFlags |= ENDFLAG_Handled;
  mMainNPC = nullptr;
}

// == Debug ===========================================================================================

void UGloamAISTAGESituationVerozada::DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) {
  if (!_Canvas) return;
  auto Line = [&](const FString& _Text) {
    _Canvas->SetPos(_Canvas->CurX, _Position);
    _Canvas->DrawText(_Text, FALSE);
    _Position += _LineSize;
  };
  if (mParticipants.Num() > 0) {
    Line(TEXT("   -- Recruited --"));
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      if (Pawn) Line(FString::Printf(TEXT("      %s"), *Pawn->GetName()));
    }
  }
  Line(TEXT("   -- Main NPC --"));
  Line(FString::Printf(TEXT("   %s"), mMainNPC ? *mMainNPC->GetName() : TEXT("None")));
  if (mMainNPC) DrawDebugSphere(mMainNPC->Location, 25.f, 3, FColor(0, 255, 0), FALSE, 0.f);
}

/*
 * Holds an NPC for as long as a verozada is active, and lets the verozada drive it meanwhile.
 * Start flags the pawn as held, switches its sensor look-at off and registers two listeners: one
 * turns ragdoll requests into a ragdoll sub-behaviour, the other turns voice cues into barks. The
 * update polls the verozada manager and completes once nothing is active. End and Abort take the
 * listeners off again, and End also restores the look-at setting that Start remembered.
 */
#include "Behaviors/GloamAIBehaviorVerozadaOverride.h"

#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamBarkParams.h"
#include "GloamNPCAudioCue.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorVerozadaOverride) {
  CONFIG(AI);
  PROPERTY(mRagdollRequestListener, CPF_Transient);
  PROPERTY(mAudioCueListener, CPF_Transient);
  PROPERTY_INT(mVerozadaFlags, CPF_Transient);
  NATIVE(OnRagdollRequest);
  NATIVE(OnAudioCue);
}

namespace {
// The verozada's ragdoll types that put the NPC into a ragdoll: knocked out (62, 63), a fall (67).
UBOOL IsRagdollType(BYTE _Type) { return _Type == 62 || _Type == 63 || _Type == 67; }
// Override types taken even while a verozada runs.
UBOOL IsAlwaysTaken(BYTE _Type) {
  switch (_Type) {
    case 60:
    case 61:
    case 62:
    case 63:
    case 67:
    case 76:
    case 77:
    case 78: return TRUE;
    default: return FALSE;
  }
}
// The ragdoll a verozada asks for: dragged-out layer 2, lying state 4, the request left standing.
constexpr BYTE VerozadaRagdollLayer = 2;
constexpr BYTE VerozadaRagdollState = 4;
// The voice cue kind that becomes a bark, and the bark's option bytes.
constexpr BYTE VoiceCueKind = 2;
constexpr BYTE CueBarkOption = 4;
constexpr BYTE CueBarkOption2 = 1;
}  // namespace

UBOOL UGloamAIBehaviorVerozadaOverride::IsVerozadaRunning() {
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  return Manager && Manager->IsVerozadaActive();
}

// 0 stands for no manager or no current verozada. IsRagdollType rejects 0, so OnRagdollRequest
// then does nothing.
BYTE UGloamAIBehaviorVerozadaOverride::GetVerozadaRagdollType() {
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  return Manager && Manager->mCurrent ? Manager->mCurrent->GetRagdollOverrideType() : 0;
}

UBOOL UGloamAIBehaviorVerozadaOverride::IsValidPawn(const AGloamPawn_NPC* _Pawn) const {
  return _Pawn && _Pawn->PassesActorChecks() && _Pawn->IsAliveAndWell();
}

void UGloamAIBehaviorVerozadaOverride::Start() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // With an invalid pawn nothing is registered and no state is chosen here; just the base start
  // runs.
  if (IsValidPawn(Pawn)) {
    Pawn->mNPCFlags3 |= NPCFLAGS3_HeldByVerozada;
    if (!mRagdollRequestListener) {
      mRagdollRequestListener = ConstructObject<UGloamPawn_NPCRagdollRequestListener>(GetTransientPackage());
      // Bound by name, so the name has to match the NATIVE(OnRagdollRequest) entry in the class
      // block above. The audio cue listener below depends on its own entry in the same way.
      mRagdollRequestListener->__OnRagdollRequest__Delegate.Bind(this, FName(TEXT("OnRagdollRequest")));
    }
    Pawn->AddRagdollRequestListener(mRagdollRequestListener);
    // Recorded before the look-at is switched off, as End reads it back. The bit is written both
    // ways, so that a value from an earlier run can't survive.
    if (Pawn->IsSensorLookAtOn()) mVerozadaFlags |= VEROZADAFLAG_SensorLookAtWasOn;
    else mVerozadaFlags &= ~VEROZADAFLAG_SensorLookAtWasOn;
    Pawn->SetSensorLookAt(FALSE);
    if (!mAudioCueListener) {
      mAudioCueListener = ConstructObject<UGloamPawn_AudioCueListener>(GetTransientPackage());
      mAudioCueListener->__OnAudioCue__Delegate.Bind(this, FName(TEXT("OnAudioCue")));
    }
    Pawn->AddAudioCueListener(mAudioCueListener);
    ChangeStateUnlessIn(STATE_WaitForVerozadaEnd);
  }
  UGloamAIBehaviorOverride::Start();
}

INT UGloamAIBehaviorVerozadaOverride::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  // The listed types get 0 whether or not a verozada is active. Other types, and a null event, get
  // 2 while one is active and 0 otherwise.
  if (_Event && IsAlwaysTaken(_Event->mType)) return 0;
  return IsVerozadaRunning() ? 2 : 0;
}

void UGloamAIBehaviorVerozadaOverride::OnCompleted(INT _Result) {
  UGloamAIBehaviorOverride::OnCompleted(_Result);
  AGloamPawn_NPC* Pawn = GetPawn();
  // The held flag falls at completion, not in End, and only on a pawn that still passes the
  // validity test.
  if (IsValidPawn(Pawn)) Pawn->mNPCFlags3 &= ~NPCFLAGS3_HeldByVerozada;
}

void UGloamAIBehaviorVerozadaOverride::RemoveListeners(AGloamPawn_NPC* _Pawn) {
  if (_Pawn && mRagdollRequestListener) _Pawn->RemoveRagdollRequestListener(mRagdollRequestListener);
  if (_Pawn && mAudioCueListener) _Pawn->RemoveAudioCueListener(mAudioCueListener);
  // Both references are dropped even without a pawn, so the next Start builds and binds new
  // listeners.
  mRagdollRequestListener = nullptr;
  mAudioCueListener = nullptr;
}

void UGloamAIBehaviorVerozadaOverride::End() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) Pawn->SetSensorLookAt((mVerozadaFlags & VEROZADAFLAG_SensorLookAtWasOn) != 0);
  RemoveListeners(Pawn);
  UGloamAIBehaviorOverride::End();
}

void UGloamAIBehaviorVerozadaOverride::Abort() {
  // The FSM base also leaves the manager's listeners.
  UGloamAIBehaviorOverride::Abort();
  AGloamPawn_NPC* Pawn = GetPawn();
  // A pawn that no longer passes the checks is left untouched: passing null just drops the two
  // listener references.
  RemoveListeners(IsValidPawn(Pawn) ? Pawn : nullptr);
}

void UGloamAIBehaviorVerozadaOverride::OnRagdollRequest() {
  const BYTE Type = GetVerozadaRagdollType();
  // An earlier request's ragdoll still runs.
  if (mSubBehavior || !IsRagdollType(Type)) return;
  auto* Ragdoll = Cast<UGloamAIBehaviorRagdoll>(MakePooledBehavior(UGloamAIBehaviorRagdoll::StaticClass()));
  if (!Ragdoll) return;
  FGloamRagdollSetup Setup;
  Setup.mRequest.mDuration = 0.f;
  Setup.mRequest.mLayer = VerozadaRagdollLayer;
  Setup.mRequest.mRagdollState = VerozadaRagdollState;
  Setup.mFinishMode = UGloamAIBehaviorRagdoll::FINISH_LeaveRequest;
  Ragdoll->Init(mController);
  // The setup is handed over after Init and before the start, so that the ragdoll has its layer,
  // state and finish mode when it begins.
  Ragdoll->SetRagdollSetup(Setup);
  StartSubBehavior(Ragdoll);
}

void UGloamAIBehaviorVerozadaOverride::OnAudioCue(AGloamPawn_NPC* _Pawn, FGloamNPCAudioCue& _Cue, UObject* _Notify) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // Cues of other pawns and cues of another kind than 2 are passed over.
  if (!_Pawn || _Pawn != Pawn || _Cue.mBark.FeedbackType != VoiceCueKind || !IsValidPawn(Pawn)) return;
  if (!Pawn->GetDisturbanceObject()) return;
  // Worked on as a copy: the two option bytes changed below must not alter the cue, which came in
  // by reference.
  FGloamBarkParams Params = _Cue.mBark;
  Params.PriorityType = CueBarkOption;
  Params.TimingType = CueBarkOption2;
  // A cue that came with a notify passes it on to the request; without one the plain request is
  // built.
  UGloamAIBarkRequest* Request =
      _Notify ? CreateNPCBarkRequest(Params, Pawn, this, _Notify) : FGloamBarkParams::CreateBarkRequest(Params, Pawn, this);
  mBarkRequest = Request;
  // A refused bark is forgotten.
  if (Request && !Request->Submit()) mBarkRequest = nullptr;
}

UBOOL UGloamAIBehaviorVerozadaOverride::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case STATE_WaitForVerozadaEnd:
      if (_Kind == GloamFSMCall_Enter) return TRUE;
      if (_Kind == GloamFSMCall_Update) {
        // WaitForVerozadaEnd: without a pawn it keeps waiting.
        if (GetPawn() && !IsVerozadaRunning()) ChangeStateUnlessIn(STATE_Done);
        return TRUE;
      }
      return FALSE;
    case STATE_Done:
      if (_Kind == GloamFSMCall_Update) {
        OnCompleted(0);
        return TRUE;
      }
      return FALSE;
    default:
      return UGloamAIBehaviorOverride::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

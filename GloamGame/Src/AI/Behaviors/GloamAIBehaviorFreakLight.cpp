/*
 * Gets a freak out of the light with two behaviours. The outer one is a state machine that
 * crouches the pawn, runs the flight as a child and then passes through a hide state that has no
 * child, after which it completes. The inner one searches the outline of the lit region for the
 * cheapest free point, sends the pawn there through its single move request and ends on the
 * navigation notices. While it runs it holds three things on the pawn that Cleanup gives back: a
 * listener, the move request and a terrain exclusion on the bot.
 */
#include "Behaviors/GloamAIBehaviorFreakLight.h"

#include "Behaviors/GloamAIBehaviorChangeStance.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <vector>

IMPLEMENT_CLASS(UGloamAIBehaviorFreakExposedToLight) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamAIBehaviorFleeLight) {
  CONFIG(AI);
  PROPERTY(Destination);
  PROPERTY(NavigationListener, CPF_Transient);
  NATIVE(Update);
  // Start binds the listener's delegates to this function and the next by name, so a rename has to
  // be made in both places.
  NATIVE(OnPathNotFound);
  NATIVE(OnNavigationCompleted);
}

namespace {

AGloamPawn_Freak* FreakOf(const UGloamAIBehavior* _Behavior) { return Cast<AGloamPawn_Freak>(_Behavior->GetPawn()); }

}  // namespace

// -- Exposed to light -----------------------------------------------------------------------------

INT UGloamAIBehaviorFreakExposedToLight::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (!_Event) return 0;
  switch (_Event->mType) {
    case 59:
    case 61:
    case 64:
    case 68:
    case 72: return 2;
    default: return 0;
  }
}

void UGloamAIBehaviorFreakExposedToLight::Start() {
  AGloamPawn_Freak* Freak = FreakOf(this);
  if (!Freak) {
    OnCompleted(0);
    return;
  }
  Freak->SetOverrideState(ExposedOverrideState);
  // Already running from light: no crouch first.
  const INT First = Freak->mLightState == AGloamPawn_Freak::LIGHT_Fleeing ? EXPOSED_FleeLight : EXPOSED_Crouch;
  if (GetState() != First) ChangeState(First, TRUE);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorFreakExposedToLight::Complete(INT _Result) {
  if (!IsEnded()) UGloamAIBehaviorFSM::Complete(_Result);
}

// The normal end resets the override state on whatever pawn there is, before the base call. Abort
// does it after the base call and leaves a pawn that is no longer live untouched.
void UGloamAIBehaviorFreakExposedToLight::End() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SetOverrideState(0);
  UGloamAIBehaviorFSM::End();
}

void UGloamAIBehaviorFreakExposedToLight::Abort() {
  UGloamAIBehaviorFSM::Abort();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && Pawn->IsLivePawn()) Pawn->SetOverrideState(0);
}

// FALSE covers three cases alike: a state with no child class, no pooled object to be had, and a
// child that was refused. The caller answers each by stepping on, so a failed crouch does not keep
// the pawn from fleeing.
UBOOL UGloamAIBehaviorFreakExposedToLight::StartStateChild(INT _State) {
  UClass* Class = nullptr;
  if (_State == EXPOSED_Crouch) Class = UGloamAIBehaviorChangeStance::StaticClass();
  if (_State == EXPOSED_FleeLight) Class = UGloamAIBehaviorFleeLight::StaticClass();
  // No hiding behaviour exists for it yet: the chain goes on past that state.
  if (!Class) return FALSE;
  UGloamAIBehavior* Child = MakePooledBehavior(Class);
  if (!Child) return FALSE;
  Child->Init(mController);
  if (auto* Stance = Cast<UGloamAIBehaviorChangeStance>(Child)) Stance->mTargetStance = CrouchStance;
  return StartSubBehavior(Child);
}

UBOOL UGloamAIBehaviorFreakExposedToLight::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (_Kind != GloamFSMCall_Enter || _State < EXPOSED_Crouch || _State > EXPOSED_Hide)
    return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  if (!StartStateChild(_State)) {
    // Nothing to wait for: the next step at once.
    if (_State == EXPOSED_Hide) {
      ChangeState(EXPOSED_Done, TRUE);
      OnCompleted(0);
    } else {
      // Relies on the crouch, flee and hide values following one another in the enum: a crouch
      // that cannot start becomes the flight, a flight that cannot start becomes the hide state. A
      // value put between them would become a step of its own.
      ChangeState(_State + 1, TRUE);
    }
  }
  return TRUE;
}

void UGloamAIBehaviorFreakExposedToLight::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  // Ends of behaviours other than the current child leave the state alone. The end code is not
  // looked at, so a child that failed advances the chain just like one that succeeded.
  if (_Behavior && _Behavior == mSubBehavior) {
    switch (GetState()) {
      case EXPOSED_Crouch: ChangeState(EXPOSED_FleeLight, TRUE); break;
      case EXPOSED_FleeLight: ChangeState(EXPOSED_Hide, TRUE); break;
      case EXPOSED_Hide:
        ChangeState(EXPOSED_Done, TRUE);
        OnCompleted(0);
        break;
      default: break;
    }
  }
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
}

// -- Flee light -----------------------------------------------------------------------------------

INT UGloamAIBehaviorFleeLight::CurrentRequestId() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->mGotoRequest ? Pawn->mGotoRequest->mID : -1;
}

UBOOL UGloamAIBehaviorFleeLight::Update(FLOAT _DeltaTime) {
  FindDarkDestination();
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorFleeLight::Start() {
  AGloamPawn_Freak* Freak = FreakOf(this);
  if (!Freak) {
    OnCompleted(0);
    UGloamAIBehavior::Start();
    return;
  }
  KynapseBot* Bot = Freak->GetKynapseBot();
  // Lit ground is shut out for the bot before the run is set up, and Cleanup lifts it again. A new
  // way out of this behaviour must go through Cleanup, or the exclusion stays on the bot.
  if (Bot) Bot->AddExcludedTerrain(Ky::Database::TerrainLit);
  if (!FindDarkDestination()) {
    OnCompleted(0);
    UGloamAIBehavior::Start();
    return;
  }
  if (!NavigationListener) {
    NavigationListener = ConstructObject<UGloamPawn_NPCNavigationListener>(UObject::GetTransientPackage());
    NavigationListener->__OnPathNotFound__Delegate.Bind(this, FName(TEXT("OnPathNotFound")));
    NavigationListener->__OnNavigationCompleted__Delegate.Bind(this, FName(TEXT("OnNavigationCompleted")));
  }
  Freak->AddNavigationListener(NavigationListener);
  // One move request per pawn: the run takes it over from whoever held it.
  UGloamPawnARGoto* Request = Freak->mGotoRequest;
  if (!Request || Request->IsPendingKill()) {
    Request = ConstructObject<UGloamPawnARGoto>(Freak);
    Freak->mGotoRequest = Request;
  }
  // The old move is cancelled while mOwner still names its previous holder; only then is the
  // request relabelled and filled in again.
  if (Request->IsActive() || Request->IsQueued()) Request->Cancel();
  Request->mOwner = this;
  Request->Init(Freak);
  Request->SetUrgency(3, 0);
  TArray<FVector> Path;
  Path.AddItem(Destination);
  Request->SetPath(Path, FALSE);
  Request->mMoveType = 0;
  Request->mbRequestFlagA = 1;
  Request->mbPawnMovementFlag = 1;
  Request->Queue();
  bOwnsMove = TRUE;
  Freak->mMovementFlags &= ~AGloamPawn_Freak::FREAKMOVE_Bit2;
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorFleeLight::Complete(INT _Result) {
  if (IsEnded()) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamPawnARGoto* Request = Pawn ? Pawn->mGotoRequest : nullptr;
  // Both marks must agree before the move is stopped. If another behaviour has since taken the
  // request over, mOwner names that one and its move goes on. Clearing bOwnsMove keeps Cleanup
  // from cancelling a second time.
  if (bOwnsMove && Request && Request->mOwner == this) Request->Cancel();
  bOwnsMove = FALSE;
  UGloamAIBehavior::Complete(_Result);
}

void UGloamAIBehaviorFleeLight::End() {
  UGloamAIBehavior::End();
  Cleanup();
}

void UGloamAIBehaviorFleeLight::Abort() {
  Cleanup();
  UGloamAIBehavior::Abort();
}

void UGloamAIBehaviorFleeLight::Cleanup() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  if (NavigationListener) Pawn->RemoveNavigationListener(NavigationListener);
  UGloamPawnARGoto* Request = Pawn->mGotoRequest;
  if (bOwnsMove && Request && Request->mOwner == this) Request->Cancel();
  bOwnsMove = FALSE;
  if (KynapseBot* Bot = Pawn->GetKynapseBot()) Bot->RemoveExcludedTerrain(Ky::Database::TerrainLit);
}

void UGloamAIBehaviorFleeLight::OnPathNotFound(INT _RequestID, INT /*_Arg*/, INT _Reason) {
  // The id is compared with the request the pawn holds now, so a late notice about an earlier move
  // is dropped. Reasons other than 5 do not end the run.
  if (_RequestID != CurrentRequestId() || _Reason != 5) return;
  Complete(0);
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorFleeLight::OnNavigationCompleted(INT _RequestID) {
  if (!IsEnded() && _RequestID == CurrentRequestId()) OnCompleted(0);
}

UBOOL UGloamAIBehaviorFleeLight::FindDarkDestination() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  // The pawn's own place is the fallback for every outcome below. FALSE means that no search could
  // be made; TRUE is also returned when the search ran and found no free point, and Destination is
  // then still this location.
  Destination = Pawn->Location;
  KynapseBot* Bot = Pawn->GetKynapseBot();
  Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
  const Ky::Database* Database = Brain ? Brain->GetDatabase() : nullptr;
  if (!Database) return FALSE;
  // Off its cell: snapped back onto the mesh near its feet, or no search.
  if (!Bot->IsMeshLocationValid() && !Bot->UpdateMeshLocation()) {
    Ky::NavPoint Snapped;
    if (Database->FindNearest(Bot->GetBody().Position, 0.f, Bot->GetBody().Width, Snapped) != Ky::LocateStatus::Hit)
      return FALSE;
    Bot->MeshLocation = Snapped;
  }
  const Ky::NavPoint Start = Bot->MeshLocation;
  // Already on dark ground: it stays where it is.
  if (!Database->IsLit(Start.Poly)) return TRUE;

  // Kept from call to call: a guard in the light searches again every frame it stays there.
  static thread_local std::vector<Ky::Database::OutlineEdge> Outline;
  Database->QueryLitRegionOutline(Start, Outline);
  const FLOAT Radius = Bot->GetBody().Width * 0.5f;
  const Ky::World* KitWorld = Bot->GetWorld();
  FLOAT BestCost = 3.402823466e+38f;
  Ky::Vec3 Best;
  UBOOL bFound = FALSE;
  for (const Ky::Database::OutlineEdge& Edge : Outline) {
    const Ky::Vec3 Along = Edge.End - Edge.Start;
    const FLOAT Length = Along.Size();
    const Ky::Vec3 Inside = Database->GetPolyCenter(Edge.Inside);
    // Points are taken from the edge's start at a fixed spacing. An edge two and a half steps long
    // is tried at 0, 1 and 2 steps, so its end point is left out. An edge of length zero still
    // gets one try, at its start, and the test on Length keeps the division from running on zero.
    for (FLOAT Step = 0.f; Step <= Length; Step += OutlineStep) {
      const Ky::Vec3 Point = Length > 0.f ? Edge.Start + Along * (Step / Length) : Edge.Start;
      // Its own polygon it crosses straight from where it stands; the others by way of their centres.
      const FLOAT Cost = Edge.Inside == Start.Poly ? (Point - Start.Position).Size() : Edge.Cost + (Point - Inside).Size();
      // The cheap comparison comes before the mesh and occupancy queries, which then run only for
      // points that would win. Of two equal costs the first one found is kept.
      if (Cost >= BestCost) continue;
      // It must stand there, on the mesh and with room enough beside the other bots.
      Ky::NavPoint Stand;
      if (Database->Locate(Point, Stand, Radius) == Ky::LocateStatus::Outside || !Stand.Poly) continue;
      if (KitWorld && KitWorld->IsOccupiedByBot(Point, Radius, Bot)) continue;
      BestCost = Cost;
      Best = Point;
      bFound = TRUE;
    }
  }
  // The search works in the navigation kit's coordinates; only the winner is converted to the
  // engine's.
  if (bFound) Destination = KyKitToEngine(FVector(Best.X, Best.Y, Best.Z));
  return TRUE;
}

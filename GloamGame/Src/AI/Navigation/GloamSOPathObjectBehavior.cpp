#include "Navigation/GloamSOPathObjectBehavior.h"

#include "Data/GSOInteractionSlot.h"
#include "GSODoor.h"
#include "3C/Gloam3CComponentManager.h"
#include "GloamHero3CEvents.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNames.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "KyBot.h"
#include "KyTriangles.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamSOPathObject.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// The line checks of a crossing: every terrain kind but the two highest.
constexpr DWORD CrossingTerrainMask = 0x3FFFFFFFu;
// How far ahead of the bot the walk out of the door aims, along the path's next leg (metres).
constexpr FLOAT ExitTargetDistance = 0.5f;
// The NPC's movement modes the crossing knows: walking slowly (the door opens at its own pace) and
// being carried through by a scripted move (nothing to open or wait for).
constexpr INT MovementModeSlow = 2;
constexpr INT MovementModeScripted = 7;

FVector CrossingToEngine(const Ky::Vec3& _Kit) { return KyKitToEngine(FVector(_Kit.X, _Kit.Y, _Kit.Z)); }

FGloamNPCMoveRequest* CrossingMoveOf(AGloamPawn_NPC* _Npc) {
  UGloamNPCAnimComponent* Animation = _Npc ? _Npc->mAnimComponent : nullptr;
  return Animation && Animation->mRequestRunner ? &Animation->mRequestRunner->mMove : nullptr;
}

UBOOL IsMoveRunning(const FGloamNPCAnimRequest* _Request) { return _Request && _Request->mState == NPCANIMREQ_Running; }
// Idle or paused: a request that is not playing now.
UBOOL IsMoveIdle(const FGloamNPCAnimRequest* _Request) {
  return !_Request || _Request->mState == NPCANIMREQ_Idle || _Request->mState == NPCANIMREQ_Paused;
}

void StopCrossingMove(AGloamPawn_NPC* _Npc) {
  if (FGloamNPCMoveRequest* Move = CrossingMoveOf(_Npc)) StopNPCAnimRequest(_Npc->mAnimComponent, *Move);
}

INT CrossingMovementMode(const AGloamPawn_NPC* _Npc) {
  return _Npc && _Npc->mAnimComponent ? _Npc->mAnimComponent->GetMovementState() : 0;
}

// The bot's velocity-obstacle goto: the crossing steers the bot itself meanwhile.
void SetCrossingGotoSuspended(Ky::Bot& _Bot, UBOOL _bSuspended) {
  auto* Bot = dynamic_cast<KynapseBot*>(&_Bot);
  Ky::GotoModifier* Goto = Bot ? Bot->GetVelocityObstaclesGoto() : nullptr;
  if (!Goto) return;
  if (_bSuspended) Goto->Suspend();
  else Goto->Resume();
}

AGloamPawn_NPC* CrossingNpcOf(Ky::Bot& _Bot) { return Cast<AGloamPawn_NPC>(FGloamSOPathObject::GetBotPawn(_Bot)); }

}  // namespace

FGloamSOPathObjectBehavior::FGloamSOPathObjectBehavior(UGloamSOPathObjectComponent* _Component,
                                                       AGloamSmartObject* _SmartObject, FGloamSOPathObject& _Owner)
    : mComponent(_Component), mSmartObject(_SmartObject), mOwner(_Owner) {
  if (!_SmartObject) return;
  const FName Group(NAME_AI);
  _SmartObject->FindProperty(mOpenedBinding, FName(NAME_mIsOpened), Group);
  _SmartObject->FindProperty(mClosingBinding, FName(NAME_mIsClosing), Group);
  _SmartObject->FindProperty(mOpeningBinding, FName(NAME_mIsOpening), Group);
}

// A binding the door lacks reads as the shared null value: false, never a dangling value.
UBOOL FGloamSOPathObjectBehavior::IsDoorOpened() const { return IsGSOPropertyTrue(mOpenedBinding.GetValue()); }
UBOOL FGloamSOPathObjectBehavior::IsDoorClosing() const { return IsGSOPropertyTrue(mClosingBinding.GetValue()); }
UBOOL FGloamSOPathObjectBehavior::IsDoorOpening() const { return IsGSOPropertyTrue(mOpeningBinding.GetValue()); }

FName FGloamSOPathObjectBehavior::ChooseSide(const FVector& _Location) const {
  const auto* Door = Cast<AGSODoor>(mSmartObject);
  const FLOAT Dot = Door ? Door->GetPlaneDot(_Location) : 0.f;
  return FName(Dot >= 0.f ? TEXT("OpenFront") : TEXT("OpenBack"));
}

bool FGloamSOPathObjectBehavior::CanGoStraight(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To) {
  const Ky::World* World = _Bot.GetWorld();
  if (!World) return false;
  if (!_Bot.IsMeshLocationValid()) _Bot.UpdateMeshLocation();
  const Ky::Body& Own = _Bot.GetBody();
  const FLOAT Reach = Own.Width * 0.5f;
  const FLOAT Vertical = (Own.Height != 0.f ? Own.Height : Own.Width) * 0.5f;
  return World->CanGoStraightLine(_From, _To, Reach, Vertical, nullptr, nullptr, nullptr, -1,
                                  Ky::LineFilter{CrossingTerrainMask, 2.f}, 1.f);
}

AGloamPawn_NPC* FGloamSOPathObjectBehavior::GetLiveNpc(Ky::Bot& _Bot) const {
  AGloamPawn_NPC* Npc = CrossingNpcOf(_Bot);
  if (!Npc || Npc->IsPendingKillActor() || !Npc->IsAliveAndWell() || Npc->IsDead()) return nullptr;
  return Npc;
}

Ky::Vec3 FGloamSOPathObjectBehavior::ComputeExitTarget(Ky::Bot& _Bot, const Ky::PathObjectUse& _Use) const {
  const Ky::Brain* Brain = _Bot.GetBrain();
  if (!Brain) return _Use.Exit;
  const Ky::Path& Path = Brain->GetPath();
  INT Next = -1;
  for (const Ky::PathObjectStep& Step : Path.PathObjectSteps) {
    if (Step.Object == _Use.Object && Step.Link == _Use.Link) Next = Step.NodeIndex + 2;
  }
  if (Next < 0 || Next >= Path.GetNodeCount()) return _Use.Exit;
  const Ky::Body& Own = _Bot.GetBody();
  if (!CanGoStraight(_Bot, Own.Position, _Use.Exit)) return _Use.Exit;
  // The leg from the exit to the next node met by the circle of 0.5 m round the bot (horizontally):
  // the meeting point nearer the exit that lies on the leg, so that the bot walks on along its way
  // and a pawn standing by the exit point cannot hold it short of that point for good.
  const Ky::Vec3& From = _Use.Exit;
  const Ky::Vec3 Leg = Path.Nodes[std::size_t(Next)] - From;
  const Ky::Vec3 Offset = From - Own.Position;
  const FLOAT A = Leg.X * Leg.X + Leg.Y * Leg.Y;
  const FLOAT B = 2.f * (Offset.X * Leg.X + Offset.Y * Leg.Y);
  const FLOAT C = Offset.X * Offset.X + Offset.Y * Offset.Y - ExitTargetDistance * ExitTargetDistance;
  const FLOAT Discriminant = B * B - 4.f * A * C;
  if (A <= 0.f || Discriminant < 0.f) return _Use.Exit;
  const FLOAT Root = appSqrt(Discriminant);
  const FLOAT Near = (-B - Root) / (2.f * A);
  const FLOAT Along = Clamp(Near >= 0.f ? Near : (-B + Root) / (2.f * A), 0.f, 1.f);
  return From + Leg * Along;
}

void FGloamSOPathObjectBehavior::SetDoorAnimationVariables(AGloamPawn_NPC* _Npc) const {
  if (!mSmartObject) return;
  const UBOOL bSlow = CrossingMovementMode(_Npc) == MovementModeSlow;
  const FLOAT StartTime = bSlow ? 0.f : 4.3f;
  const FLOAT Rate = bSlow ? 1.f : 3.f;
  const FName StartTimeName(TEXT("//NPC_OpenFront_StartTime"));
  const FName RateName(TEXT("//NPC_OpenFront_Rate"));
  for (UActorComponent* Each : mSmartObject->Components) {
    auto* Mesh = Cast<USkeletalMeshComponent>(Each);
    if (!Mesh) continue;
    // Only the meshes whose tree reads them.
    if (Mesh->HasAnimVariable(StartTimeName)) Mesh->SetAnimVariable(StartTimeName, StartTime);
    if (Mesh->HasAnimVariable(RateName)) Mesh->SetAnimVariable(RateName, Rate);
  }
}

void FGloamSOPathObjectBehavior::InterruptPeekingHero() const {
  const UGSOInteractionSlot* Slot = mSmartObject ? mSmartObject->GetInteractionSlot() : nullptr;
  const UGSOInteractionSlotTicket* Ticket = Slot ? Slot->mCurrentTicket : nullptr;
  if (!Ticket || (Ticket->mActionId != FName(TEXT("VoyeurFront")) && Ticket->mActionId != FName(TEXT("VoyeurBack"))))
    return;
  auto* Hero = Cast<AGloamPawn_Hero>(Ticket->mInteractant);
  if (!Hero || !Hero->m3CComponentManager) return;
  FGloam3CEvent_PeekInterruption Event(Hero);
  Event.mDoor = mSmartObject;
  Hero->m3CComponentManager->SendEvent(Event);
}

void FGloamSOPathObjectBehavior::ReleaseInteraction(AGloamPawn_NPC* _Npc) {
  if (!mComponent || !_Npc) return;
  if (mComponent->IsUser(_Npc) && mInteraction) {
    mComponent->mInteractions.RemoveItem(mInteraction);
    mInteraction = nullptr;
  }
}

// -- Callbacks ------------------------------------------------------------------------------------
void FGloamSOPathObjectBehavior::Abort(Ky::Bot& _Bot, Ky::PathObjectUse&) {
  SetCrossingGotoSuspended(_Bot, FALSE);
  AGloamPawn_NPC* Npc = CrossingNpcOf(_Bot);
  if (!Npc) return;
  ReleaseInteraction(Npc);
  if (FGloamNPCMoveRequest* Move = CrossingMoveOf(Npc); Move && Move->IsActive()) {
    StopNPCAnimRequest(Npc->mAnimComponent, *Move);
    Npc->mAIFlags &= ~NPCAI_DoorCrossing;
  }
  Npc->mAIFlags &= ~NPCAI_DoorInteraction;
  Npc->mAIFlags |= NPCAI_DoorNavigation;
  if (mComponent) {
    mComponent->LeaveUser(Npc);
    mComponent->ResetUserState(Npc);
  }
}

void FGloamSOPathObjectBehavior::SetTarget(Ky::Bot&, Ky::PathObjectUse& _Use) {
  mCrossingTarget = FVector(_Use.Entry.X, _Use.Entry.Y, _Use.Entry.Z);
  _Use.Target = _Use.Entry;
}

void FGloamSOPathObjectBehavior::StartCrossing(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) {
  _Use.StatusA = 1;
  AGloamPawn_NPC* Npc = GetLiveNpc(_Bot);
  if (!Npc || !mComponent) return;
  const FVector Entry = CrossingToEngine(_Use.Entry);
  const FVector Exit = CrossingToEngine(_Use.Exit);
  Npc->mAIFlags &= ~NPCAI_DoorNavigation;
  mComponent->SetUserPoints(Npc, Entry, Exit);
  SetCrossingGotoSuspended(_Bot, TRUE);
  if (IsDoorClosing()) {
    Npc->mAIFlags |= NPCAI_DoorCrossing;
    return;
  }
  FGloamNPCMoveRequest* Move = CrossingMoveOf(Npc);
  if (!mComponent->AcceptUser(Npc)) {
    if (mComponent->IsUser(Npc)) mComponent->LeaveUser(Npc);
    StopCrossingMove(Npc);
    Npc->mAIFlags |= NPCAI_DoorCrossing;
    return;
  }
  if (!IsDoorOpened() && Move && (IsMoveIdle(Move) || Move->mEntry != Entry || Move->mExit != Exit)) {
    SetDoorAnimationVariables(Npc);
    Move->mEntry = Entry;
    Move->mExit = Exit;
    RunNPCAnimRequest(Npc->mAnimComponent, *Move);
  }
  mComponent->MarkCrossingUser(Npc);
  if (IsMoveRunning(Move)) return;
  Npc->mAIFlags &= ~NPCAI_DoorCrossing;
  if (IsDoorOpened()) {
    // Blocked on the straight way out: the path through the door leads the bot.
    _Use.Target = CanGoStraight(_Bot, _Bot.GetBody().Position, _Use.Exit) ? ComputeExitTarget(_Bot, _Use) : _Use.Exit;
  } else {
    _Use.Target = _Use.Entry;
  }
}

bool FGloamSOPathObjectBehavior::Wait(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) {
  // Held while the door may still open for the bot.
  if (mOwner.IsOpen()) return false;
  AGloamPawn_NPC* Npc = GetLiveNpc(_Bot);
  if (!Npc) return false;
  _Use.StatusB = 1;
  StopCrossingMove(Npc);
  if (mComponent && mComponent->IsUser(Npc)) mComponent->LeaveUser(Npc);
  return true;
}

bool FGloamSOPathObjectBehavior::CanCross(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) {
  AGloamPawn_NPC* Npc = GetLiveNpc(_Bot);
  if (!Npc || !mComponent) return false;
  if (CrossingMovementMode(Npc) == MovementModeScripted) return true;
  if (IsDoorClosing()) return false;
  if (!IsDoorOpened()) {
    // A bot refused its turn as it came up asks again for it while it waits.
    if (!mComponent->IsUser(Npc)) StartCrossing(_Bot, _Use);
    return mComponent->IsUser(Npc) && IsMoveRunning(CrossingMoveOf(Npc));
  }
  const bool bFree = CanGoStraight(_Bot, _Bot.GetBody().Position, _Use.Exit);
  Npc->mAIFlags &= ~NPCAI_DoorNavigation;
  mComponent->SetUserPoints(Npc, mCrossingTarget, CrossingToEngine(_Use.Exit));
  if (bFree && mComponent->AcceptUser(Npc)) {
    mComponent->MarkCrossingUser(Npc);
    return true;
  }
  _Use.StatusA = 0;
  Npc->mAIFlags |= NPCAI_DoorCrossing;
  return false;
}

void FGloamSOPathObjectBehavior::Enter(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) {
  _Use.StatusB = 0;
  _Use.StatusC = 1;
  _Use.StatusD = 0;
  AGloamPawn_NPC* Npc = GetLiveNpc(_Bot);
  if (!Npc) return;
  SetCrossingGotoSuspended(_Bot, TRUE);
  auto Hold = [&_Use]() {
    _Use.StatusD = 1;
    _Use.StatusB = 1;
    _Use.StatusC = 1;
  };
  if (IsDoorOpened()) {
    _Use.StatusA = 1;
    Npc->mAIFlags &= ~(NPCAI_DoorCrossing | NPCAI_DoorInteraction);
    StopCrossingMove(Npc);
  } else {
    FGloamNPCMoveRequest* Move = CrossingMoveOf(Npc);
    if (mInteraction || !IsMoveRunning(Move)) {
      if (Move && IsMoveIdle(Move)) Hold();
    } else {
      const FName Side = ChooseSide(Npc->Location);
      UGSOInteractionSlotTicket* Ticket = nullptr;
      if (mSmartObject && !mSmartObject->IsPendingKillActor() &&
          mSmartObject->CanReserveInteractionSlot(Npc, SOAPPROACH_NPC, GloamDoorOpenInteraction, Side, NAME_None))
        Ticket = mSmartObject->ReserveInteractionSlot(Npc, SOAPPROACH_NPC, GloamDoorOpenInteraction, Side, NAME_None);
      if (Ticket) {
        mInteraction = Ticket;
        if (mComponent) mComponent->mInteractions.AddUniqueItem(Ticket);
        // The door's own animations for the NPC, in place of the last door's.
        if (Npc->mDoorAnimSetsHandle) Npc->RemoveExtraAnimSets(Npc->mDoorAnimSetsHandle);
        Npc->mDoorAnimSetsHandle = 0;
        TArray<UAnimSet*> Sets;
        mSmartObject->GetInteractantAnimSetList(IT_NPC, Sets);
        if (Sets.Num()) Npc->mDoorAnimSetsHandle = Npc->AddExtraAnimSets(Sets);
        auto* Request = ConstructObject<UGloamPawnARNavigationInteract>(Npc);
        Request->mSmartObject = mSmartObject;
        Request->mTicketId = Ticket->mTicketId;
        Request->mInteractionName = Side;
        Request->mSide = Side;
        Request->QueueOn(Npc);
        Npc->mAIFlags |= NPCAI_DoorInteraction;
      } else {
        InterruptPeekingHero();
      }
    }
    if (IsDoorClosing()) Hold();
  }
  _Use.StatusA = 0;
  _Use.Target = ComputeExitTarget(_Bot, _Use);
}

bool FGloamSOPathObjectBehavior::IsCrossed(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) {
  AGloamPawn_NPC* Npc = GetLiveNpc(_Bot);
  if (Npc && CrossingMovementMode(Npc) == MovementModeScripted) return true;
  if (!Npc) return false;
  // Through once past the exit (along the passage, horizontally) or within 0.1 m of the exit
  // target: the crossing is not over while the NPC still stands in the doorway.
  _Use.Target = ComputeExitTarget(_Bot, _Use);
  const Ky::Vec3& Position = _Bot.GetBody().Position;
  const Ky::Vec3 FromExit(Position.X - _Use.Exit.X, Position.Y - _Use.Exit.Y, 0.f);
  const Ky::Vec3 Back(_Use.Entry.X - _Use.Exit.X, _Use.Entry.Y - _Use.Exit.Y, 0.f);
  const bool bThrough = FromExit.X * Back.X + FromExit.Y * Back.Y <= 0.f ||
                        (_Use.Target - Position).SizeSquared2D() < 0.010000001f;
  if (IsDoorOpened()) return bThrough;
  if (!bThrough) return false;
  FGloamNPCMoveRequest* Move = CrossingMoveOf(Npc);
  if (!Move) return true;
  // The move's walk goes on past the door: only a copy of it is stopped.
  FGloamNPCMoveRequest Copy = *Move;
  StopNPCAnimRequest(Npc->mAnimComponent, Copy);
  return IsMoveIdle(&Copy);
}

void FGloamSOPathObjectBehavior::Blocked(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) {
  if (AGloamPawn_NPC* Npc = CrossingNpcOf(_Bot)) Npc->mAIFlags &= ~NPCAI_DoorCrossing;
  _Use.StatusA = 1;
  _Use.StatusB = 1;
}

void FGloamSOPathObjectBehavior::Finished(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) {
  _Use.StatusB = 1;
  _Use.StatusC = 1;
  _Use.StatusD = 1;
  // Through: the door's turn goes to the next pawn, and the bot steers on its own again.
  SetCrossingGotoSuspended(_Bot, FALSE);
  AGloamPawn_NPC* Npc = CrossingNpcOf(_Bot);
  if (!Npc || !mComponent) return;
  // Through, he lets go of the door: it shuts behind him.
  for (UGloamPawnActionRequest* Each : Npc->mActiveActionRequests) {
    auto* Opening = Cast<UGloamPawnARNavigationInteract>(Each);
    if (Opening && Opening->mSmartObject == mSmartObject) Opening->Leave(0);
  }
  ReleaseInteraction(Npc);
  // The walk through the door is over with the crossing: a move left running would hold the NPC's
  // next walk.
  StopCrossingMove(Npc);
  Npc->mAIFlags &= ~NPCAI_DoorCrossing;
  mComponent->LeaveUser(Npc);
  mComponent->ResetUserState(Npc);
}

bool FGloamSOPathObjectBehavior::Cancelled(Ky::Bot& _Bot, Ky::PathObjectUse&) {
  SetCrossingGotoSuspended(_Bot, FALSE);
  return true;
}

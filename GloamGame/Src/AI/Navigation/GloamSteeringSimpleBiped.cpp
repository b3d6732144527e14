/*
 * Sets a biped NPC's speed so that it slows down while it turns towards its target.
 * ComputeSteering records the target on the NPC, asks for a new path when the straight way to the
 * follower's target point is blocked, and writes a speed scaled by the heading error.
 * NeedsSteering tells from the same target point whether there is anything to steer. The component
 * class at the end makes the steering through the kit's class registry.
 */
#include "Navigation/GloamSteeringSimpleBiped.h"

#include <cmath>

#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyTriangles.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamKynapseModifierSteering_SimpleBiped) { CONFIG(Engine); }

namespace {

constexpr FLOAT DegreesPerRadian = 57.295779513f;
constexpr FLOAT RadiansPerDegree = 0.017453292f;
// The line check's filter: every terrain kind but the two highest, the ends looked for 2 m up or down.
constexpr DWORD LineTerrainMask = 0x3FFFFFFFu;
constexpr FLOAT LineVerticalReach = 2.f;
// All of the way to the target point has to be clear.
constexpr FLOAT LineClearShare = 1.f;

KynapseBot* KynapseBotOf(Ky::Bot& _Bot) {
  const Ky::ClassInfo* Class = _Bot.GetClass();
  return Class && Class->IsA(KynapseBot::StaticClass()) ? static_cast<KynapseBot*>(&_Bot) : nullptr;
}

AGloamPawn_NPC* NpcOf(Ky::Bot& _Bot) {
  KynapseBot* Bot = KynapseBotOf(_Bot);
  return Bot ? Cast<AGloamPawn_NPC>(Bot->Pawn) : nullptr;
}

// The NPC's own bot: the steered one while its handle (a component of the NPC) still holds it.
KynapseBot* NavigationBotOf(AGloamPawn_NPC& _Npc, Ky::Bot& _Steered) {
  KynapseBot* Steered = KynapseBotOf(_Steered);
  if (Steered && Steered->Handle && Steered->Handle->GetBot() == Steered && Steered->Handle->GetOwner() == &_Npc) return Steered;
  return _Npc.GetKynapseBot();
}

// The point the bot's follower aims at this update (the brain writes it before it steers).
Ky::Vec3 CurrentTargetPoint(Ky::Bot& _Bot) {
  const Ky::Channel* Target = _Bot.GetBody().GetOutput(Ky::BodyOutput::TargetPoint);
  return Target ? Target->Vector : _Bot.GetCurrentTargetPosition();
}

}  // namespace

const Ky::ClassInfo*& FGloamSteeringSimpleBiped::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* FGloamSteeringSimpleBiped::Create() { return new FGloamSteeringSimpleBiped; }

const Ky::ClassInfo* FGloamSteeringSimpleBiped::GetClass() const { return StaticClassInfo(); }

FLOAT FGloamSteeringSimpleBiped::ComputeHeadingError(const Ky::Vec3& _From, const Ky::Vec3& _To, FLOAT _BotYaw) {
  // One wrap is enough while the bot's yaw stays within 180 degrees either way, as atan2's result
  // does. Target at 170 and bot at -170 give 340, wrapped to -20: the short way round.
  const FLOAT Yaw = std::atan2(_To.Y - _From.Y, _To.X - _From.X) * DegreesPerRadian;
  FLOAT Error = Yaw - _BotYaw;
  if (Error > 180.f) Error -= 360.f;
  else if (Error <= -180.f) Error += 360.f;
  return Error;
}

FLOAT FGloamSteeringSimpleBiped::GetTurnSpeedFactor(FLOAT _HeadingError) {
  // Facing the target gives the full speed. When the error times TurnSpeedFactor comes to 60
  // degrees, the factor is 0.5.
  return std::cos(_HeadingError * TurnSpeedFactor * RadiansPerDegree);
}

bool FGloamSteeringSimpleBiped::ComputeSteering(Ky::Bot& _Bot, const Ky::MoveRequest& _Request, float _Speed,
                                                Ky::SteeringOutputSet& _Outputs) {
  mOwnerBot = &_Bot;
  AGloamPawn_NPC* Npc = NpcOf(_Bot);
  if (!Npc) return true;
  Npc->mSteeringTarget = KyKitToEngine(FVector(_Request.Target.X, _Request.Target.Y, _Request.Target.Z));
  KynapseBot* Bot = NavigationBotOf(*Npc, _Bot);
  Ky::Brain* Follower = Bot ? Bot->GetBrain() : nullptr;
  if (!Follower) return true;
  const bool bFollowing = Follower->GetFollowerState() == Ky::Brain::FollowerState::Following;
  if (Npc->IsMovementState7() && !bFollowing) return true;

  const Ky::Body& Own = Bot->GetBody();
  const Ky::Vec3 Position = Own.Position;
  const Ky::Vec3 TargetPoint = CurrentTargetPoint(*Bot);
  const FLOAT Radius = Own.Width * 0.5f;
  // A body without a height counts as tall as its radius. The line check uses half of both values:
  // width 0.6 and height 1.8 are tested as 0.15 and 0.9.
  const FLOAT Height = Own.Height != 0.f ? Own.Height : Radius;
  // A way to the target point that closed (a door, an obstacle) is searched again.
  const Ky::World* World = Bot->GetWorld();
  const bool bPassable = World && World->CanGoStraightLine(Position, TargetPoint, Radius * 0.5f, Height * 0.5f, nullptr,
                                                           nullptr, nullptr, -1,
                                                           Ky::LineFilter{LineTerrainMask, LineVerticalReach}, LineClearShare);
  // Only a following bot searches again; a missing world also counts as blocked.
  if (bFollowing && !bPassable) {
    Follower->Replan();
    Follower->SetRetryValue(BlockedRetryValue);
  }

  const Ky::Vec3 Offset = TargetPoint - Position;
  // Arrived means within 0.01 on the ground, less than a body height apart and at the path's end;
  // no speed is written then. The height test keeps a point on another floor from counting.
  if (Offset.SizeSquared2D() < 0.0001f && std::abs(Offset.Z) < Height && Follower->IsAtPathEnd()) return true;

  const FLOAT Speed = GetTurnSpeedFactor(ComputeHeadingError(Position, _Request.Target, Own.Angles.Z)) * _Speed;
  Ky::SteeringOutput& SpeedOut = _Outputs.Get(Ky::SteeringOutputKind::Speed);
  SpeedOut.bSet = 1;
  SpeedOut.Value = Speed;
  // A requested speed of 0 stays 0 after scaling, and that stops the NPC.
  if (Speed != 0.f) Npc->ResumeMoving();
  else Npc->StopMoving(0);
  return true;
}

bool FGloamSteeringSimpleBiped::NeedsSteering(Ky::Bot& _Bot) {
  mOwnerBot = &_Bot;
  AGloamPawn_NPC* Npc = NpcOf(_Bot);
  // The answer is true here, but ComputeSteering then writes no speed.
  if (!Npc) return true;
  if (Npc->IsMovementState7()) return false;
  return _Bot.GetBody().Position != CurrentTargetPoint(_Bot);
}

UBOOL UGloamKynapseModifierSteering_SimpleBiped::CreateNativeModifier() {
  Ky::Object* Made = Ky::ClassRegistry::Create(Ky::ClassKind::Modifier, FGloamSteeringSimpleBiped::ClassName);
  // The registry hands back a plain kit object, so its type is checked before KeepBuilt gets it;
  // one of another type is deleted here.
  auto* Steering = dynamic_cast<Ky::SteeringModifier*>(Made);
  if (!Steering) {
    delete Made;
    return FALSE;
  }
  return KeepBuilt(Steering);
}

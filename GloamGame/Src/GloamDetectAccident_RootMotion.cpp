/*
 * Reports a navigation accident when a pawn plays a moving animation but gets nowhere. The bot is
 * resolved to its pawn, and while the pawn stays near an anchor point, measured on the ground
 * plane, frame time adds up; past a set limit the check answers true. A pawn that moves far
 * enough, or leaves the moving animation, resets both time and anchor. A new path id restarts the
 * count, so time stuck on one path is not held against the next. The modifier class at the end
 * builds the detector.
 */
#include "GloamDetectAccident_RootMotion.h"

#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "GloamNPCAnimComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamKynapseModifierDetectAccident_RootMotion) { CONFIG(Engine); }

namespace {

APawn* PawnOfBot(Ky::Bot& _Bot) {
  const Ky::ClassInfo* Class = _Bot.GetClass();
  return Class && Class->IsA(KynapseBot::StaticClass()) ? static_cast<KynapseBot&>(_Bot).Pawn : nullptr;
}

// Walk, run and their turns: the animation moves the pawn.
UBOOL IsInMovingAnimation(APawn* _Pawn) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  return NPC && NPC->mAnimComponent && NPC->mAnimComponent->IsMovementStateIn2389();
}

}  // namespace

// Handed out by reference so that registration can fill the pointer in; until then GetClass
// returns null.
const Ky::ClassInfo*& FGloamDetectAccidentRootMotion::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* FGloamDetectAccidentRootMotion::Create() { return new FGloamDetectAccidentRootMotion; }

const Ky::ClassInfo* FGloamDetectAccidentRootMotion::GetClass() const { return StaticClassInfo(); }

void FGloamDetectAccidentRootMotion::Start(APawn* _Pawn) {
  StuckTime = 0.f;
  // Without a pawn the anchor is the largest float, so the first real position counts as a move
  // and sets the anchor anew.
  LastPosition = _Pawn ? _Pawn->Location : FVector(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  mbStarted = TRUE;
}

UBOOL FGloamDetectAccidentRootMotion::Check(APawn* _Pawn, FLOAT _DeltaSeconds) {
  if (!mbStarted) Start(_Pawn);
  const FVector Position = _Pawn ? _Pawn->Location : LastPosition;
  const FLOAT DX = Position.X - LastPosition.X, DY = Position.Y - LastPosition.Y;
  if (!IsInMovingAnimation(_Pawn) || DX * DX + DY * DY >= MovedDistanceSquared) StuckTime = 0.f;
  else StuckTime += _DeltaSeconds;
  // The anchor stays put while time adds up. Many steps of, say, 1 unit then sum to a real move,
  // where a comparison with the previous frame would find the pawn stuck each time.
  if (StuckTime == 0.f) LastPosition = Position;
  return StuckTime > AccidentTime;
}

bool FGloamDetectAccidentRootMotion::DetectAccident(Ky::Bot& _Bot, const Ky::Path& _Path, int /*_NodeIndex*/) {
  APawn* Pawn = PawnOfBot(_Bot);
  if (!mbStarted || _Path.Id != mPathId) {
    mPathId = _Path.Id;
    Start(Pawn);
  }
  const Ky::World* World = _Bot.GetWorld();
  return Check(Pawn, World ? World->GetLastDeltaSeconds() : 0.f);
}

UBOOL UGloamKynapseModifierDetectAccident_RootMotion::CreateNativeModifier() { return BuildRegistered<FGloamDetectAccidentRootMotion>(); }

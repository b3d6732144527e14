// The NPC's strike: the hit window and the blow of a close attack, the release of a ranged one's
// projectile (and the fights' aimed release), the miss chance and the bookkeeping of its attacks
// between strikes.
#include "GloamPawn_NPC.h"

#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "GloamHelpers.h"
#include "GloamInventorySystem.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "HitReactions/GloamHitReactionSettings.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "UnCollision.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnMatrix.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

namespace {
// Below this height difference the blow must also fall inside its cone.
constexpr FLOAT MELEE_ConeHeightLimit = 125.f;
// The projectile's spawn frame hangs this far below the hand.
constexpr FLOAT RANGED_SpawnFrameDrop = 90.f;
// What the blow's sight line stops at.
constexpr DWORD MELEE_LineTraceFlags = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_LevelGeometry | TRACE_Others | TRACE_Terrain;

// Gives the bone's world position, or the fallback when there is no pawn or mesh. An exact zero
// vector counts as a bone that was not found. Callers can therefore pass the result of a failed
// cast to APawn and still get a usable point.
FVector AttackBoneOr(const APawn* _Pawn, const TCHAR* _Bone, const FVector& _Fallback) {
  if (!_Pawn || !_Pawn->Mesh) return _Fallback;
  const FVector Bone = _Pawn->Mesh->GetBoneLocation(FName(_Bone));
  return Bone.IsZero() ? _Fallback : Bone;
}

FVector AttackFlat(const FVector& _V) { return FVector(_V.X, _V.Y, 0.f); }

// 65536 rotator units make a full turn, so one degree is 65536 / 360 units.
constexpr FLOAT RANGED_RotatorUnitsPerDegree = 182.04445f;
}  // namespace

// Gives one axis's turn in rotator units, cut toward zero. With a floor of 1.5, a half spread of
// 910 and a fraction of 0.5, Turn is 454.25: MISS_Signed gives 455 or -455, the other rule 455 or
// -452.
INT AGloamPawn_NPC::DrawProjectileMiss(BYTE _Rule, FLOAT _Floor, FLOAT _HalfSpread) {
  // The sign is drawn first, then the fraction.
  const UBOOL bPlus = (appRand() & 1) != 0;
  const FLOAT Turn = appFrand() * (_HalfSpread - _Floor);
  if (_Rule == FProjectileRelease::MISS_Signed) return (INT)((bPlus ? 1.f : -1.f) * (_Floor + Turn));
  return (INT)(bPlus ? _Floor + Turn : _Floor - Turn);
}

// Without combat settings the chance is 0; without a hero or inventory the item factor is a
// neutral 1. The product is held to 0..1: 0.4 * 1.5 gives 0.6, while 0.8 * 1.5 is cut to 1.
FLOAT AGloamPawn_NPC::GetMissChance() const {
  const FGloamNPCCombatProfile* Settings = GetCombatSettings();
  if (!Settings) return 0.f;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const FLOAT ItemFactor = Hero && Hero->mInventory ? Hero->mInventory->GetMissChanceFactor() : 1.f;
  return Clamp(Settings->mMissFactor * ItemFactor, 0.f, 1.f);
}

void AGloamPawn_NPC::SetAttackHitWindow(UBOOL _bOpen) {
  if (_bOpen) mAttackStateFlags |= ATTACKSTATE_HitWindow;
  else mAttackStateFlags &= ~ATTACKSTATE_HitWindow;
  // Emptied on opening and on closing, so a new window can strike a target that the previous one
  // already tested.
  mAttackHitActors.Empty();
}

// Runs the cheap tests first and the line trace last, and returns TRUE only once the blow has been
// delivered. A call refused before the hero is listed does not use up the swing's one test.
UBOOL AGloamPawn_NPC::TestMeleeHit(UGloamNPCAttackInstance* _Instance) {
  const UGloamNPCAttack* Attack = _Instance ? _Instance->mAttack : nullptr;
  // Only the hero takes blows: a played pawn with hit reactions.
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetCombatTarget());
  if (!Attack || !Hero || Hero->IsHiddenFromAI()) return FALSE;
  const APlayerController* Player = Cast<APlayerController>(Hero->Controller);
  if (!Player || !Player->Pawn) return FALSE;
  // Listed before the tests: a swing tests its target once, whatever the outcome.
  if (mAttackHitActors.ContainsItem(Hero)) return FALSE;
  mAttackHitActors.AddItem(Hero);

  const FVector Origin = AttackBoneOr(this, TEXT("Bone-Head"), Location);
  // Squared lengths avoid a square root: a reach of 200 compares against 40000. The distance is
  // measured in three dimensions from the head bone to the hero's Location.
  if ((Hero->Location - Origin).SizeSquared() > Attack->mMeleeReach * Attack->mMeleeReach) return FALSE;
  if (Abs(Hero->Location.Z - Origin.Z) < MELEE_ConeHeightLimit) {
    const FVector Facing = AttackFlat(Rotation.Vector()).SafeNormal();
    // The direction starts at the pawn's Location, not at the head, and height is dropped, so the
    // cone is purely horizontal.
    const FVector ToHero = AttackFlat(Hero->Location - Location).SafeNormal();
    const FLOAT Dot = Facing | ToHero;
    // mConeAngle is the full width: 90 allows 45 degrees to either side. The negative dot test
    // drops a hero behind the pawn, so widths above 180 gain nothing. The clamp keeps rounding
    // from handing appAcos a value just outside its range.
    if (Dot < 0.f || appAcos(Clamp(Dot, -1.f, 1.f)) * (180.f / PI) > Attack->mConeAngle * 0.5f) return FALSE;
  }

  UWorld* World = GetWorld();
  if (!World) return FALSE;
  const FVector Eyes = Location + FVector(0.f, 0.f, EyeHeight);
  const FVector Spine = AttackBoneOr(Hero, TEXT("Bone-Spine2"), Hero->Location);
  FCheckResult Line;
  World->SingleLineCheck(Line, this, Spine, Eyes, MELEE_LineTraceFlags);
  // The hero must be the first thing the line meets; a wall or another pawn in between, or no hit
  // at all, ends the blow.
  if (Line.Actor != Hero) return FALSE;

  FGloamHitDescription Hit;
  Hit.Source = _Instance;
  Hit.mInstigator = this;
  Hit.mHitFlags = HITFLAG_Blockable;
  Hit.HitTypeSource = _Instance->GetHitTypeSource();
  Hit.HitLocation = Line.Location;
  Hit.HitNormal = Line.Normal;
  Hit.HitDirection = (Spine - Eyes).SafeNormal();
  Hit.BoneName = FName(TEXT("Bone-Spine2"));
  // The hero receives the hit before the attack's own notification goes out, and both get the same
  // description.
  static_cast<IGloamHitReactionSystemInterface*>(Hero)->OnHitReceived(Hit);
  NotifyAttackHit(_Instance, Hit);
  return TRUE;
}

// The first listener with a bound delegate takes over the release: one notification goes out and
// no projectile is spawned here. That is decided before the instance and target are checked.
void AGloamPawn_NPC::ReleaseAttackProjectile(UGloamNPCAttackInstance* _Instance, AActor* _Target) {
  for (UGloamPawn_NPCAttackListener* Listener : mAttackListeners) {
    if (Listener && Listener->__OnProjectileActivated__Delegate.IsBound()) {
      NotifyProjectileActivated();
      return;
    }
  }
  const auto* Ranged = _Instance ? Cast<UGloamNPCRangedAttack>(_Instance->mAttack) : nullptr;
  UWorld* World = GetWorld();
  if (!Ranged || !_Target || !World) return;
  // The bow hand: a melee-class shooter throws with the left.
  const FVector From = AttackBoneOr(this, mCombatClass == COMBATCLASS_Melee ? TEXT("Bone-L-Hand") : TEXT("Bone-R-Hand"), Location);
  const FVector To = AttackBoneOr(Cast<APawn>(_Target), TEXT("Bone-Neck"), _Target->Location);
  const FVector Horizontal = AttackFlat(To - From);
  // Only yaw is used, so the muzzle offset turns with the shot but never tilts. A target straight
  // above or below has no horizontal direction, and the pawn's own yaw stands in.
  const FRotator FrameRotation(0, Horizontal.SizeSquared() > 0.f ? Horizontal.Rotation().Yaw : Rotation.Yaw, 0);
  const FVector Origin = From - FVector(0.f, 0.f, RANGED_SpawnFrameDrop);
  const FVector Muzzle = FRotationTranslationMatrix(FrameRotation, Origin).TransformFVector(Ranged->mMuzzleOffset);
  // Aimed from the muzzle rather than the hand, so the offset does not carry the shot past the
  // target's neck.
  const FRotator Aim = (To - Muzzle).Rotation();
  AGloamProjectile* Archetype = Ranged->mProjectileArchetype;
  UClass* Class = Archetype ? Archetype->GetClass() : AGloamProjectile::StaticClass();
  auto* Projectile = Cast<AGloamProjectile>(World->SpawnActor(Class, NAME_None, Muzzle, Aim, Archetype, TRUE, FALSE, this, this));
  if (Projectile) Projectile->LaunchWithRotation(Aim);
}

// Unlike ReleaseAttackProjectile, this needs an archetype and has no default class to fall back
// on. It returns null when an input is missing or the spawn fails, so callers must check the
// result.
AGloamProjectile* AGloamPawn_NPC::ReleaseProjectile(AActor* _Target, const FProjectileRelease& _Release) {
  UWorld* World = GetWorld();
  AGloamProjectile* Archetype = _Release.mArchetype;
  const UGloamNPCRangedAttack* Attack = _Release.mAttack;
  if (!_Target || !World || !Archetype || !Attack) return nullptr;
  const FVector From = AttackBoneOr(this, _Release.mHandBone, Location);
  // A projectile without speed flies unled.
  const FVector To = LeadProjectileAimPoint(From, AttackBoneOr(Cast<APawn>(_Target), TEXT("Bone-Neck"), _Target->Location),
                                            _Target->Velocity, Archetype->GetSpeed(), GetWorldInfo());
  FVector Muzzle;
  if (_Release.mMuzzleFrame == FProjectileRelease::MUZZLE_Bone) {
    Muzzle = GetMuzzleLocation(Attack->mMuzzleIndex, From);
  } else {
    // MUZZLE_BelowOrigin hangs the frame under the pawn's Location, the remaining case under the
    // hand; both use the same drop.
    const FVector Base = _Release.mMuzzleFrame == FProjectileRelease::MUZZLE_BelowOrigin ? Location : From;
    const FVector Origin = Base - FVector(0.f, 0.f, RANGED_SpawnFrameDrop);
    const FRotator Frame(0, AttackFlat(To - From).Rotation().Yaw, 0);
    Muzzle = FRotationTranslationMatrix(Frame, Origin).TransformFVector(Attack->mMuzzleOffset);
  }
  const FRotator Aim = (To - Muzzle).Rotation();
  FRotator Launch = Aim;
  if (mFightFlags & FIGHTFLAG_ForcedMiss) {
    // The floor is an angle in radians taken as rotator units: a near-zero least turn.
    const FLOAT Floor = appAtan2((_Target->Location - Location).Size(), 100.f);
    FLOAT HalfSpread = _Release.mSpreadAngle * 0.5f * RANGED_RotatorUnitsPerDegree;
    // Cut to whole units: a spread of 10 degrees gives 910.22, which becomes 910.
    if (_Release.mMissRule == FProjectileRelease::MISS_AboutFloor) HalfSpread = (FLOAT)(INT)HalfSpread;
    // Pitch and yaw are drawn separately, so the shot may stray by different amounts and signs on
    // each axis.
    Launch.Pitch += DrawProjectileMiss(_Release.mMissRule, Floor, HalfSpread);
    Launch.Yaw += DrawProjectileMiss(_Release.mMissRule, Floor, HalfSpread);
  }
  // With mbSpawnUnturned the projectile appears facing the true aim, and the miss turn enters only
  // through the launch.
  auto* Projectile = Cast<AGloamProjectile>(World->SpawnActor(
      Archetype->GetClass(), NAME_None, Muzzle, _Release.mbSpawnUnturned ? Aim : Launch, Archetype, TRUE, FALSE, this, this));
  if (!Projectile) return nullptr;
  // Wraps each angle into 0..65535 without changing its direction: -100 becomes 65436. Done after
  // the spawn, so the spawn rotation keeps its unwrapped values.
  if (_Release.mbLaunchIn16Bit) Launch = FRotator(Launch.Pitch & 0xFFFF, Launch.Yaw & 0xFFFF, Launch.Roll & 0xFFFF);
  Projectile->LaunchWithRotation(Launch);
  return Projectile;
}

// Puts a projectile in the pawn's hand, modelled on the first ranged attack in mAttacks, or on the
// plain projectile class if there is none. The previous one is removed first, so the pawn holds at
// most one.
void AGloamPawn_NPC::SpawnAmmo() {
  AttachAmmoToWeapon();
  const UGloamNPCRangedAttack* Ranged = nullptr;
  for (const UGloamNPCAttackInstance* Attack : mAttacks) {
    if (Attack && (Ranged = Cast<UGloamNPCRangedAttack>(Attack->mAttack)) != nullptr) break;
  }
  UWorld* World = GetWorld();
  if (!World) return;
  AGloamProjectile* Archetype = Ranged ? Ranged->mProjectileArchetype : nullptr;
  UClass* Class = Archetype ? Archetype->GetClass() : AGloamProjectile::StaticClass();
  const FName Hand(TEXT("Bone-R-Hand"));
  const FVector At = AttackBoneOr(this, TEXT("Bone-R-Hand"), Location);
  mHeldAmmo = Cast<AGloamProjectile>(World->SpawnActor(Class, NAME_None, At, Rotation, Archetype, TRUE, FALSE, this, this));
  // With a mesh the projectile follows the hand bone; without one it is based on the pawn itself
  // and the bone name stays empty.
  if (mHeldAmmo) mHeldAmmo->SetBase(this, FVector(0.f, 0.f, 1.f), TRUE, Mesh, Mesh ? Hand : FName());
}

// Takes the held projectile off the pawn and destroys it. The pointer is cleared before anything
// else, so mHeldAmmo is null on every way out, including when the actor is already being
// destroyed.
void AGloamPawn_NPC::AttachAmmoToWeapon() {
  AGloamProjectile* Held = mHeldAmmo;
  mHeldAmmo = nullptr;
  if (!Held || Held->IsPendingKillActor()) return;
  Held->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, FName());
  Held->Destroy();
}

// Closes the hit window and forgets who was tested, but only while an attack is current;
// mCurrentAttack itself is left as it is.
void AGloamPawn_NPC::ResetAttackState() {
  if (!mCurrentAttack) return;
  mAttackStateFlags &= ~ATTACKSTATE_HitWindow;
  mAttackHitActors.Empty();
}

// Every attack the pawn owns cools down, not just the current one; empty slots are skipped.
void AGloamPawn_NPC::TickAttackCooldowns(FLOAT _DeltaSeconds) {
  for (UGloamNPCAttackInstance* Attack : mAttacks) {
    if (Attack) Attack->TickCooldown(_DeltaSeconds);
  }
}

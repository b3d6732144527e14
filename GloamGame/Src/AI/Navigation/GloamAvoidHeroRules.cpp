/*
 * Two search rules steer paths away from the hero: the first refuses segments that end too close
 * to him, the second makes segments passing near him dearer. Both copy his position in BeginSearch
 * and judge later segments against that copy, so BeginSearch has to run before a search asks
 * anything, and a hero who moves meanwhile is not noticed. Without a hero both fall back to the
 * plain constraint's answers, apart from the end rule's zero radius.
 */
#include "Navigation/GloamAvoidHeroRules.h"

#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "KynapseEngine.h"

namespace {

// Where the hero stands, in navigation units; FALSE without a hero.
bool FindHeroInKitSpace(Ky::Vec3& _Out) {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return false;
  const FVector Kit = KyEngineToKit(Hero->Location);
  _Out = Ky::Vec3(Kit.X, Kit.Y, Kit.Z);
  return true;
}

// Converts kit distances for comparison with AvoidRadius, which is in world units: 3 kit units
// count as 300, so they are near for an AvoidRadius of 350.
constexpr float WorldUnitsPerKitUnit = 100.f;

}  // namespace

// -- The end rule -----------------------------------------------------------------------------------

const Ky::ClassInfo*& AvoidHeroEndRule::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* AvoidHeroEndRule::Create() { return new AvoidHeroEndRule; }

const Ky::ClassInfo* AvoidHeroEndRule::GetClass() const { return StaticClassInfo(); }

void AvoidHeroEndRule::BeginSearch() const { mbHero = FindHeroInKitSpace(mHero); }

bool AvoidHeroEndRule::AcceptsSegment(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t _TerrainMask) const {
  if (Radius == 0.f) return false;
  if (!mbHero) return Ky::Constraint::AcceptsSegment(_From, _To, _TerrainMask);
  // Radius is compared in kit units, unlike AvoidRadius below. Just the segment's end is tested,
  // so a path that starts beside the hero may still lead away from him.
  if ((_To - mHero).SizeSquared() <= Radius * Radius) return false;
  return Ky::Constraint::AcceptsSegment(_From, _To, _TerrainMask);
}

// -- The cost rule ----------------------------------------------------------------------------------

const Ky::ClassInfo*& AvoidHeroCostRule::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* AvoidHeroCostRule::Create() { return new AvoidHeroCostRule; }

const Ky::ClassInfo* AvoidHeroCostRule::GetClass() const { return StaticClassInfo(); }

void AvoidHeroCostRule::BeginSearch() const { mbHero = FindHeroInKitSpace(mHero); }

bool AvoidHeroCostRule::IsNearHero(const Ky::Vec3& _From, const Ky::Vec3& _To) const {
  if (AvoidRadius == 0.f || !mbHero) return false;
  return Ky::DistancePointSegment(mHero, _From, _To) * WorldUnitsPerKitUnit < AvoidRadius;
}

// GetCost and GetCostFactor must scale by the same test and factor, or the two answers would
// disagree about the same segment.
float AvoidHeroCostRule::GetCost(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t _TerrainMask) const {
  const float Cost = Ky::Constraint::GetCost(_From, _To, _TerrainMask);
  return IsNearHero(_From, _To) ? Cost * NearHeroFactor : Cost;
}

float AvoidHeroCostRule::GetCostFactor(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t _TerrainMask) const {
  const float Factor = Ky::Constraint::GetCostFactor(_From, _To, _TerrainMask);
  return IsNearHero(_From, _To) ? Factor * NearHeroFactor : Factor;
}

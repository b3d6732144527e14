// The two edge rules that keep NPCs' paths away from the hero (the world's first hero pawn):
// "GloamPlayerConstraint" refuses the edges that end near him, "GloamPlayerConstraint_AvoidSphere"
// makes the edges that pass near him ten times dearer. Both measure against where he stood when the
// search began.
#pragma once

#include "KyPath.h"
#include "KynapseBot.h"

// Radius in navigation units (metres). A radius of 0 refuses every edge.
class AvoidHeroEndRule : public Ky::Constraint {
public:
  static constexpr const char* ClassName = "GloamPlayerConstraint";

  bool AcceptsSegment(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t _TerrainMask) const override;
  void BeginSearch() const override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

  float Radius = 5.f;

private:
  mutable bool mbHero = false;
  mutable Ky::Vec3 mHero;
};

// AvoidRadius, the avoid sphere's radius, in world units; 0 leaves every edge its cost.
class AvoidHeroCostRule : public KynapseAvoidSphereConstraint {
public:
  static constexpr const char* ClassName = "GloamPlayerConstraint_AvoidSphere";
  static constexpr float NearHeroFactor = 10.f;

  float GetCost(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t _TerrainMask) const override;
  float GetCostFactor(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t _TerrainMask) const override;
  void BeginSearch() const override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

  // Whether the segment passes closer than the radius to where the hero stands.
  bool IsNearHero(const Ky::Vec3& _From, const Ky::Vec3& _To) const;

private:
  mutable bool mbHero = false;
  mutable Ky::Vec3 mHero;
};

// Precise goal reached: an NPC playing its stop (movement state 7) has reached its goal, and its
// pawn is told how it arrives: within its step limits of height, or beyond them.
// "GloamGoalReached_Precise" in the navigation kit's class registry.
#pragma once

#include "KyModifiers.h"
#include "KynapseModifiers.h"

class FGloamGoalReachedPrecise : public Ky::DetectGoalReachedModifier {
public:
  static constexpr const char* ClassName = "GloamGoalReached_Precise";

  bool IsGoalReached(Ky::Bot& _Bot, const Ky::Vec3& _Position, const Ky::Vec3& _Goal) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

  // The pawn's id in the engine's pawn collection; taken from the bot's pawn at the first check.
  INT PawnId = 0;

private:
  bool mbStarted = false;
};

class UGloamKynapseModifierDetectGoalReached_Precise : public UKynapseModifierDetectGoalReached {
  DECLARE_CLASS(UGloamKynapseModifierDetectGoalReached_Precise, UKynapseModifierDetectGoalReached, CLASS_Config, GloamGame)

public:
  UBOOL CreateNativeModifier() override;
};

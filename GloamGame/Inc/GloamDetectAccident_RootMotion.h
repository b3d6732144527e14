// The biped NPCs' accident detection: an NPC that plays a moving navigation animation (its root
// motion walks it) yet stays within 10 units for longer than 0.3 s is stuck, and its bot plans
// again. "GloamDetectAccident_RootMotion" in the navigation kit's class registry.
#pragma once

#include "KyModifiers.h"
#include "KynapseModifiers.h"
#include "UnVector.h"

class APawn;

class FGloamDetectAccidentRootMotion : public Ky::DetectAccidentModifier {
public:
  static constexpr const char* ClassName = "GloamDetectAccident_RootMotion";
  // Seconds without moving that make an accident.
  static constexpr FLOAT AccidentTime = 0.3f;
  // Squared horizontal distance (world units) that counts as moving.
  static constexpr FLOAT MovedDistanceSquared = 100.f;

  bool DetectAccident(Ky::Bot& _Bot, const Ky::Path& _Path, int _NodeIndex) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

  // A new path starts the watch again; without a pawn the last position is the unset point.
  void Start(APawn* _Pawn);
  // One check of the pawn over the frame's time; TRUE once it has stood too long.
  UBOOL Check(APawn* _Pawn, FLOAT _DeltaSeconds);

  FLOAT StuckTime = 0.f;
  FVector LastPosition = FVector(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);

private:
  int mPathId = -1;
  UBOOL mbStarted = FALSE;
};

class UGloamKynapseModifierDetectAccident_RootMotion : public UKynapseModifierDetectAccident {
  DECLARE_CLASS(UGloamKynapseModifierDetectAccident_RootMotion, UKynapseModifierDetectAccident, CLASS_Config, GloamGame)

public:
  UBOOL CreateNativeModifier() override;
};

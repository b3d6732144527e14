// The walking NPCs' steering, "GloamSteering_SimpleBiped" in the navigation kit's class registry.
// It does not move the pawn: it hands the point to walk to to the NPC's movement controller and
// gives the bot a forward speed that drops the further the NPC has to turn, so that it slows down
// to turn instead of walking an arc. Bots of other pawns get no steering from it.
#pragma once

#include "KyModifiers.h"
#include "KynapseModifiers.h"

class FGloamSteeringSimpleBiped : public Ky::SteeringSimpleBiped {
public:
  static constexpr const char* ClassName = "GloamSteering_SimpleBiped";
  // The movement state in which the NPC plays its stop: it is not steered then.
  static constexpr INT StopMovementState = 7;
  // A heading error of E degrees keeps cos(E x TurnSpeedFactor) of the speed.
  static constexpr FLOAT TurnSpeedFactor = 0.468f;
  // Seconds the path follower waits after the way to its target point was found blocked.
  static constexpr FLOAT BlockedRetryValue = 1.5f;

  bool ComputeSteering(Ky::Bot& _Bot, const Ky::MoveRequest& _Request, float _Speed, Ky::SteeringOutputSet& _Outputs) override;
  bool NeedsSteering(Ky::Bot& _Bot) override;
  const Ky::ClassInfo* GetClass() const override;
  // The registration (made by RegisterGloamKynapseKitClasses).
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

  // The heading error (degrees) in (-180, 180] of a bot yawed _BotYaw looking along _To - _From.
  static FLOAT ComputeHeadingError(const Ky::Vec3& _From, const Ky::Vec3& _To, FLOAT _BotYaw);
  // The share of the requested speed kept at that heading error.
  static FLOAT GetTurnSpeedFactor(FLOAT _HeadingError);

  // The bot it last steered; none until then.
  Ky::Bot* mOwnerBot = nullptr;
};

// The guards' steering modifier: its build makes "GloamSteering_SimpleBiped" from the kit's
// registry.
class UGloamKynapseModifierSteering_SimpleBiped : public UKynapseModifierSteering {
  DECLARE_CLASS(UGloamKynapseModifierSteering_SimpleBiped, UKynapseModifierSteering, CLASS_Config, GloamGame)

public:
  UBOOL CreateNativeModifier() override;
};

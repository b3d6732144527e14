#include "Navigation/GloamKynapseKitClasses.h"

#include "GloamDetectAccident_RootMotion.h"
#include "GloamGoalReached_FootStepsPlanner.h"
#include "GloamGoalReached_Precise.h"
#include "GloamKynapseModifierComputeTargetPoint.h"
#include "GloamPathNodeReached_FootStepsPlanner.h"
#include "Navigation/GloamAvoidHeroRules.h"
#include "Navigation/GloamSOPathObject.h"
#include "Navigation/GloamSteeringSimpleBiped.h"

#include "KyModifiers.h"
#include "KyPath.h"
#include "KynapseBot.h"

namespace {

// A kit class of the game's, known to the registry by its name (the number keeps apart classes
// that stand on the same kit class).
template <class Base, Ky::ClassKind Kind, int Number>
class TGloamKitClass : public Base {
public:
  static const Ky::ClassInfo*& Info() {
    static const Ky::ClassInfo* Class = nullptr;
    return Class;
  }
  static Ky::Object* Create() { return new TGloamKitClass; }
  static void Register(const char* _Name) { Info() = Ky::ClassRegistry::Register(Kind, _Name, &Create); }
  const Ky::ClassInfo* GetClass() const override { return Info(); }
};


// A kit class of the game's that keeps its own registration.
template <class T> void RegisterKitClass(Ky::ClassKind _Kind = Ky::ClassKind::Modifier) {
  T::StaticClassInfo() = Ky::ClassRegistry::Register(_Kind, T::ClassName, &T::Create);
}

}  // namespace

void RegisterGloamKynapseKitClasses() {
  if (FGloamSteeringSimpleBiped::StaticClassInfo()) return;
  FGloamSteeringSimpleBiped::StaticClassInfo() =
      Ky::ClassRegistry::Register(Ky::ClassKind::Modifier, FGloamSteeringSimpleBiped::ClassName, &FGloamSteeringSimpleBiped::Create);
  RegisterKitClass<FGloamComputeTargetPoint>();
  RegisterGloamSOCornerCutComponent();
  RegisterKitClass<FGloamDetectAccidentRootMotion>();
  RegisterKitClass<FGloamGoalReachedFootStepsPlanner>();
  RegisterKitClass<FGloamGoalReachedPrecise>();
  RegisterKitClass<FGloamPathNodeReachedFootStepsPlanner>();
  RegisterKitClass<AvoidHeroEndRule>(Ky::ClassKind::Constraint);
  RegisterKitClass<AvoidHeroCostRule>(Ky::ClassKind::Constraint);
}

#include "Navigation/GloamKynapseKitClasses.h"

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

using FGloamComputeTargetPoint = TGloamKitClass<Ky::ComputeTargetPointShortCut, Ky::ClassKind::Modifier, 2>;
using FGloamDetectAccidentRootMotion = TGloamKitClass<Ky::DetectAccidentPredictMove, Ky::ClassKind::Modifier, 3>;
using FGloamGoalReachedFootStepsPlanner = TGloamKitClass<Ky::DetectGoalReachedDistance2D5, Ky::ClassKind::Modifier, 4>;
using FGloamGoalReachedPrecise = TGloamKitClass<Ky::DetectGoalReachedDistance3D, Ky::ClassKind::Modifier, 5>;
using FGloamPathNodeReachedFootStepsPlanner =
    TGloamKitClass<Ky::DetectPathNodeReachedDistance2D5, Ky::ClassKind::Modifier, 6>;
using FGloamPlayerConstraint = TGloamKitClass<Ky::Constraint, Ky::ClassKind::Constraint, 7>;
using FGloamPlayerConstraintAvoidSphere = TGloamKitClass<KynapseAvoidSphereConstraint, Ky::ClassKind::Constraint, 8>;

}  // namespace

void RegisterGloamKynapseKitClasses() {
  if (FGloamSteeringSimpleBiped::StaticClassInfo()) return;
  FGloamSteeringSimpleBiped::StaticClassInfo() =
      Ky::ClassRegistry::Register(Ky::ClassKind::Modifier, FGloamSteeringSimpleBiped::ClassName, &FGloamSteeringSimpleBiped::Create);
  FGloamComputeTargetPoint::Register("GloamComputeTargetPoint");
  RegisterGloamSOCornerCutComponent();
  FGloamDetectAccidentRootMotion::Register("GloamDetectAccident_RootMotion");
  FGloamGoalReachedFootStepsPlanner::Register("GloamGoalReached_FootStepsPlanner");
  FGloamGoalReachedPrecise::Register("GloamGoalReached_Precise");
  FGloamPathNodeReachedFootStepsPlanner::Register("GloamPathNodeReached_FootStepsPlanner");
  FGloamPlayerConstraint::Register("GloamPlayerConstraint");
  FGloamPlayerConstraintAvoidSphere::Register("GloamPlayerConstraint_AvoidSphere");
}

// The game's navigation kit classes are known to the kit by name, each of its role.
#include "Navigation/GloamKynapseKitClasses.h"
#include "KyModifiers.h"
#include "KyPath.h"
#include "KynapseBot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(GloamKynapseKitClassesTest, EachNameMakesAnObjectOfItsRole) {
  // Registration comes first: the registry makes these classes by the names entered here.
  RegisterGloamKynapseKitClasses();
  struct FCase {
    Ky::ClassKind Kind;
    const char* Name;
    // Create hands back a plain Ky::Object, so the role is checked at run time. The lambdas
    // capture nothing and so fit a plain function pointer.
    bool (*IsOfRole)(Ky::Object*);
  } Cases[] = {
      {Ky::ClassKind::Modifier, "GloamSteering_SimpleBiped",
       [](Ky::Object* _Object) { return dynamic_cast<Ky::SteeringModifier*>(_Object) != nullptr; }},
      {Ky::ClassKind::Modifier, "GloamComputeTargetPoint",
       [](Ky::Object* _Object) { return dynamic_cast<Ky::ComputeTargetPointModifier*>(_Object) != nullptr; }},
      {Ky::ClassKind::Modifier, "GloamDetectAccident_RootMotion",
       [](Ky::Object* _Object) { return dynamic_cast<Ky::DetectAccidentModifier*>(_Object) != nullptr; }},
      {Ky::ClassKind::Modifier, "GloamGoalReached_FootStepsPlanner",
       [](Ky::Object* _Object) { return dynamic_cast<Ky::DetectGoalReachedModifier*>(_Object) != nullptr; }},
      {Ky::ClassKind::Modifier, "GloamGoalReached_Precise",
       [](Ky::Object* _Object) { return dynamic_cast<Ky::DetectGoalReachedModifier*>(_Object) != nullptr; }},
      {Ky::ClassKind::Modifier, "GloamPathNodeReached_FootStepsPlanner",
       [](Ky::Object* _Object) { return dynamic_cast<Ky::DetectPathNodeReachedModifier*>(_Object) != nullptr; }},
      {Ky::ClassKind::Constraint, "GloamPlayerConstraint",
       [](Ky::Object* _Object) { return dynamic_cast<Ky::Constraint*>(_Object) != nullptr; }},
      // Its avoid radius is the bot's to set.
      {Ky::ClassKind::Constraint, "GloamPlayerConstraint_AvoidSphere",
       [](Ky::Object* _Object) { return dynamic_cast<KynapseAvoidSphereConstraint*>(_Object) != nullptr; }},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Owns the object for one pass, so it is deleted even when one of the ASSERT lines below
    // leaves the test early.
    std::unique_ptr<Ky::Object> Object(Ky::ClassRegistry::Create(Case.Kind, Case.Name));
    ASSERT_NE(Object, nullptr);
    // The class is read through this pointer on the next line, so a null one has to end the test
    // here.
    ASSERT_NE(Object->GetClass(), nullptr);
    EXPECT_EQ(Object->GetClass()->Name, Case.Name);
    // A matching name does not prove the role: the cast does, as it yields null for an object that
    // is not of the expected type.
    EXPECT_TRUE(Case.IsOfRole(Object.get()));
  }
}

}  // namespace

// Bot modifiers: the script face of the kit's fourteen path-following roles. Each concrete class
// builds one kit modifier from its tuning values; a modifier setting names one modifier per role
// and builds them into a kit modifier set for a bot's brain (KynapseBot's initialisation). A
// setting that cannot build every role leaves the bot to the world's default set.
#pragma once

#include "KyCore.h"
#include "KynapseEngine.h"

class KynapseBot;
class FNativePackageContents;

namespace Ky {
class ModifierSet;
class Modifier;
class World;
}  // namespace Ky

// While a bot's brain is built: the kit world whose services the modifiers' builds look up, the
// bot's own (a level's placed pawns build theirs before that world is the engine's current one).
class FKynapseModifierBuildScope {
public:
  explicit FKynapseModifierBuildScope(Ky::World* _KitWorld);
  ~FKynapseModifierBuildScope();
  FKynapseModifierBuildScope(const FKynapseModifierBuildScope&) = delete;
  FKynapseModifierBuildScope& operator=(const FKynapseModifierBuildScope&) = delete;
  // The scope's kit world, else the current world's.
  static Ky::World* GetKitWorld();

private:
  Ky::World* mPrevious;
};

// The root of the modifier family. Its kit object is the kit modifier of its last build, which
// it does not own: the set that takes it does.
class UKynapseModifier : public UKynapseObject {
  DECLARE_CLASS(UKynapseModifier, UKynapseObject, CLASS_Abstract | CLASS_Config, KynapseEngine)

public:
  // Makes a new kit modifier with this object's values and keeps it as the kit object; FALSE
  // when it cannot be made (no memory, or a world service it needs is missing).
  virtual UBOOL CreateNativeModifier() { return FALSE; }
  // The kit modifier of the last build.
  Ky::Modifier* GetBuiltModifier() const;
  // Frees the kit modifier of the last build and forgets it: only for one that no set took.
  void DestroyBuiltModifier();

protected:
  // Keeps a new build, or lets go of a failed one; TRUE when there is one.
  UBOOL KeepBuilt(Ky::Modifier* _Built);
  // Makes the kit modifier registered under T's class name and keeps it; FALSE when the registry
  // makes none or one of another class.
  template <class T> UBOOL BuildRegistered() {
    Ky::Object* Made = Ky::ClassRegistry::Create(Ky::ClassKind::Modifier, T::ClassName);
    T* Built = dynamic_cast<T*>(Made);
    if (!Built) {
      delete Made;
      return FALSE;
    }
    return KeepBuilt(Built);
  }
};

// The fourteen roles.
class UKynapseModifierCanGo : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierCanGo, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierCheckDirectWay : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierCheckDirectWay, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierComputeTargetPoint : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierComputeTargetPoint, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierDetectAccident : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierDetectAccident, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierDetectGoalChanged : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierDetectGoalChanged, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierDetectGoalReached : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierDetectGoalReached, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierDetectPathNodeReached : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierDetectPathNodeReached, UKynapseModifier, CLASS_Abstract | CLASS_Config,
                KynapseEngine)
};
class UKynapseModifierGraphStatusAwareness : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierGraphStatusAwareness, UKynapseModifier, CLASS_Abstract | CLASS_Config,
                KynapseEngine)
};
class UKynapseModifierFindNodesFromPositions : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierFindNodesFromPositions, UKynapseModifier, CLASS_Abstract | CLASS_Config,
                KynapseEngine)
};
class UKynapseModifierGoto : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierGoto, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierRefineGoal : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierRefineGoal, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierSelectPathNodeCandidate : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierSelectPathNodeCandidate, UKynapseModifier, CLASS_Abstract | CLASS_Config,
                KynapseEngine)
};
class UKynapseModifierSteering : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierSteering, UKynapseModifier, CLASS_Abstract | CLASS_Config, KynapseEngine)
};
class UKynapseModifierPathRefiningControl : public UKynapseModifier {
  DECLARE_CLASS(UKynapseModifierPathRefiningControl, UKynapseModifier, CLASS_Abstract | CLASS_Config,
                KynapseEngine)

public:
  INT RefinerLevel = 2;
};

// A concrete modifier class: its build, and nothing else of its own.
#define DECLARE_KYNAPSE_MODIFIER(TClass, TRole)                                  \
  DECLARE_CLASS(TClass, TRole, CLASS_Config, KynapseEngine)                     \
                                                                                \
public:                                                                         \
  UBOOL CreateNativeModifier() override;

class UKynapseModifierCanGo_NavMesh : public UKynapseModifierCanGo {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierCanGo_NavMesh, UKynapseModifierCanGo)
};
class UKynapseModifierCanGo_RayCast : public UKynapseModifierCanGo {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierCanGo_RayCast, UKynapseModifierCanGo)
};

class UKynapseModifierCheckDirectWay_Distance : public UKynapseModifierCheckDirectWay {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierCheckDirectWay_Distance, UKynapseModifierCheckDirectWay)
  // Metres, in 3-D; a negative distance leaves the kit's.
  FLOAT DirectWayDistance = 5.f;
  BITFIELD bDirectWayFlag : 1 = 0;
};
class UKynapseModifierCheckDirectWay_Trivial : public UKynapseModifierCheckDirectWay {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierCheckDirectWay_Trivial, UKynapseModifierCheckDirectWay)
};

class UKynapseModifierComputeTargetPoint_Queue : public UKynapseModifierComputeTargetPoint {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierComputeTargetPoint_Queue, UKynapseModifierComputeTargetPoint)
  FLOAT QueueDistance = 10.f;
  FLOAT QueueTuning2 = 2.5f;
  FLOAT QueueTuning3 = 0.25f;
  FLOAT QueueTuning4 = 1.f;
};
class UKynapseModifierComputeTargetPoint_ShortCut : public UKynapseModifierComputeTargetPoint {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierComputeTargetPoint_ShortCut, UKynapseModifierComputeTargetPoint)
  FLOAT ShortCutTuning1 = 0.5f;
  // The kit takes its square.
  FLOAT ShortCutDistance = 0.5f;
  FLOAT ShortCutTuning3 = 3.4028235e38f;
  FLOAT ShortCutTuning4 = 0.5f;
};
class UKynapseModifierComputeTargetPoint_Trivial : public UKynapseModifierComputeTargetPoint {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierComputeTargetPoint_Trivial, UKynapseModifierComputeTargetPoint)
};

class UKynapseModifierDetectAccident_PredictMove : public UKynapseModifierDetectAccident {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierDetectAccident_PredictMove, UKynapseModifierDetectAccident)
  FLOAT PredictionFactor = 0.5f;
};

class UKynapseModifierDetectGoalChanged_Distance3D : public UKynapseModifierDetectGoalChanged {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierDetectGoalChanged_Distance3D, UKynapseModifierDetectGoalChanged)
  FLOAT GoalChangedDistance = 1.f;
};

class UKynapseModifierDetectGoalReached_Distance2D5 : public UKynapseModifierDetectGoalReached {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierDetectGoalReached_Distance2D5, UKynapseModifierDetectGoalReached)
};
class UKynapseModifierDetectGoalReached_Distance3D : public UKynapseModifierDetectGoalReached {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierDetectGoalReached_Distance3D, UKynapseModifierDetectGoalReached)
};
class UKynapseModifierDetectGoalReached_DontQueue : public UKynapseModifierDetectGoalReached {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierDetectGoalReached_DontQueue, UKynapseModifierDetectGoalReached)
  FLOAT GoalReachedDistance = 10.f;
};

class UKynapseModifierDetectPathNodeReached_Distance2D5 : public UKynapseModifierDetectPathNodeReached {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierDetectPathNodeReached_Distance2D5, UKynapseModifierDetectPathNodeReached)
  FLOAT NodeReachedDistance = 0.1f;
  FLOAT NodeReachedMaxHeight = 3.4028235e38f;
};
class UKynapseModifierDetectPathNodeReached_Distance3D : public UKynapseModifierDetectPathNodeReached {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierDetectPathNodeReached_Distance3D, UKynapseModifierDetectPathNodeReached)
  FLOAT NodeReachedDistance = 0.1f;
};

class UKynapseModifierFindNodesFromPositions_NearestReachable : public UKynapseModifierFindNodesFromPositions {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierFindNodesFromPositions_NearestReachable,
                           UKynapseModifierFindNodesFromPositions)
};
class UKynapseModifierFindNodesFromPositions_AsyncNearestReachable : public UKynapseModifierFindNodesFromPositions {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierFindNodesFromPositions_AsyncNearestReachable,
                           UKynapseModifierFindNodesFromPositions)
};

class UKynapseModifierGoto_Trivial : public UKynapseModifierGoto {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierGoto_Trivial, UKynapseModifierGoto)
};
class UKynapseModifierGoto_GapDynamicAvoidance : public UKynapseModifierGoto {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierGoto_GapDynamicAvoidance, UKynapseModifierGoto)
};
class UKynapseModifierGoto_AsyncGapDA : public UKynapseModifierGoto {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierGoto_AsyncGapDA, UKynapseModifierGoto)
};
class UKynapseModifierGoto_RepulsorDynamicAvoidance : public UKynapseModifierGoto {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierGoto_RepulsorDynamicAvoidance, UKynapseModifierGoto)
};
class UKynapseModifierGoto_VelocityObstacles : public UKynapseModifierGoto {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierGoto_VelocityObstacles, UKynapseModifierGoto)
};

class UKynapseModifierGraphStatusAwareness_LPFDistance2D : public UKynapseModifierGraphStatusAwareness {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierGraphStatusAwareness_LPFDistance2D, UKynapseModifierGraphStatusAwareness)
  FLOAT AwarenessDistance = 10.f;
};

class UKynapseModifierPathRefiningControl_PathRefiner : public UKynapseModifierPathRefiningControl {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierPathRefiningControl_PathRefiner, UKynapseModifierPathRefiningControl)
};

class UKynapseModifierRefineGoal_AdjustAltitude : public UKynapseModifierRefineGoal {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierRefineGoal_AdjustAltitude, UKynapseModifierRefineGoal)
};
class UKynapseModifierRefineGoal_NearestInsideNavMesh : public UKynapseModifierRefineGoal {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierRefineGoal_NearestInsideNavMesh, UKynapseModifierRefineGoal)
};
class UKynapseModifierRefineGoal_ToOutsideNavMesh : public UKynapseModifierRefineGoal {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierRefineGoal_ToOutsideNavMesh, UKynapseModifierRefineGoal)
  FLOAT OutsideDistance = 0.75f;
};
class UKynapseModifierRefineGoal_Trivial : public UKynapseModifierRefineGoal {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierRefineGoal_Trivial, UKynapseModifierRefineGoal)
};

class UKynapseModifierSelectPathNodeCandidate_NextPathNode : public UKynapseModifierSelectPathNodeCandidate {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierSelectPathNodeCandidate_NextPathNode,
                           UKynapseModifierSelectPathNodeCandidate)
  FLOAT CandidateDistance = 50.f;
  INT CandidateTestsPerUpdate = 2;
  INT CandidateTestLimit = 4;
};
class UKynapseModifierSelectPathNodeCandidate_AsyncNextPathNode : public UKynapseModifierSelectPathNodeCandidate {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierSelectPathNodeCandidate_AsyncNextPathNode,
                           UKynapseModifierSelectPathNodeCandidate)
  // Not handed to the kit: the asynchronous selection has its own.
  FLOAT CandidateDistance = 50.f;
  INT CandidateTestsPerUpdate = 2;
  INT CandidateTestLimit = 4;
};

class UKynapseModifierSteering_Fly : public UKynapseModifierSteering {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierSteering_Fly, UKynapseModifierSteering)
};
class UKynapseModifierSteering_SimpleBiped : public UKynapseModifierSteering {
  DECLARE_KYNAPSE_MODIFIER(UKynapseModifierSteering_SimpleBiped, UKynapseModifierSteering)
  FLOAT SteeringDistance = 2.f;
  // Degrees; the kit takes its cosine.
  FLOAT SteeringAngle = 5.f;
};

#undef DECLARE_KYNAPSE_MODIFIER

// One modifier per role, built into a kit modifier set for a bot.
class UKynapseModifierSetting : public UKynapseObject {
  DECLARE_CLASS(UKynapseModifierSetting, UKynapseObject, CLASS_Config, KynapseEngine)

public:
  UKynapseModifierCanGo* CanGo = nullptr;
  UKynapseModifierComputeTargetPoint* ComputeTargetPoint = nullptr;
  UKynapseModifierDetectAccident* DetectAccident = nullptr;
  UKynapseModifierDetectGoalChanged* DetectGoalChanged = nullptr;
  UKynapseModifierDetectGoalReached* DetectGoalReached = nullptr;
  UKynapseModifierDetectPathNodeReached* DetectPathNodeReached = nullptr;
  UKynapseModifierGraphStatusAwareness* GraphStatusAwareness = nullptr;
  UKynapseModifierFindNodesFromPositions* FindNodesFromPositions = nullptr;
  UKynapseModifierGoto* Goto = nullptr;
  UKynapseModifierRefineGoal* RefineGoal = nullptr;
  UKynapseModifierSelectPathNodeCandidate* SelectPathNodeCandidate = nullptr;
  UKynapseModifierSteering* Steering = nullptr;
  UKynapseModifierCheckDirectWay* CheckDirectWay = nullptr;
  UKynapseModifierPathRefiningControl* PathRefiningControl = nullptr;

  // Builds every role into a new kit set kept as the kit object; FALSE, keeping the set of
  // before, when one is missing or does not build.
  virtual UBOOL BuildModifierSet();
  // The set of the last successful build, handed over: the setting forgets it.
  Ky::ModifierSet* TakeBuiltSet();

  // A set built and never taken goes with the setting.
  void BeginDestroy() override;
};

// The modifier classes and the modifier setting.
void RegisterKynapseModifiersNatives(FNativePackageContents& P);

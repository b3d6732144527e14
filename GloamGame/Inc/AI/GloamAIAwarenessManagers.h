// The per-NPC awareness managers its controller makes: the local disturbance manager and the
// awareness mindset manager.
#pragma once

#include "UnObject.h"

class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAITypedKnowledge;
struct FGloamAIReactionData;

class UGloamAILocalDisturbanceManager : public UObject {
  DECLARE_CLASS(UGloamAILocalDisturbanceManager, UObject, 0, GloamGame)

public:
  AGloamPawn_NPC* mPawn = nullptr;
  // The current container's disturbance values.
  UObject* mDisturbanceConfig = nullptr;
  FLOAT mDisturbanceFactor = 1.f;
  FLOAT mDisturbanceBias = -0.1f;

  virtual void Init(AGloamPawn_NPC* _Pawn) { mPawn = _Pawn; }
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  virtual void SetContainerValues(UObject* _Config, FLOAT _Factor, FLOAT _Bias);
};

class UGloamAIAwarenessMindsetManager : public UObject {
  DECLARE_CLASS(UGloamAIAwarenessMindsetManager, UObject, 0, GloamGame)

public:
  AGloamAIController* mController = nullptr;
  UGloamAILocalDisturbanceManager* mLocalDisturbanceManager = nullptr;
  // The container its awareness starts from (a value of "EContainerID").
  BYTE mInitialContainer = 0;
  // The container its awareness stands in now.
  BYTE mContainer = 0;

  virtual void Init(AGloamAIController* _Controller, BYTE _InitialContainer, UGloamAILocalDisturbanceManager* _LocalDisturbanceManager);
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  // Starts its awareness over in the container.
  virtual void Reset(BYTE _ContainerID) { mContainer = _ContainerID; }

  // What its state machine is told (its states come with the awareness code; until then the last
  // post is kept): a knowledge change, and the reaction manager's events in their four stages.
  enum : BYTE { POST_Knowledge = 1, POST_Queued = 2, POST_Kept = 3, POST_Handled = 4, POST_Processed = 5 };
  BYTE mLastPostKind = 0;
  UObject* mLastPostObject = nullptr;
  INT mPostCount = 0;
  virtual void PostKnowledgeChanged(UGloamAITypedKnowledge* _Knowledge);
  virtual void PostReactionEvent(BYTE _Kind, UObject* _Event, const FGloamAIReactionData* _Data);
  // The goal pair its awareness lets the NPC take (goal id low, container id high): the new one.
  virtual INT OnGoalChanged(INT /*_PreviousGoal*/, INT _NewGoal) { return _NewGoal; }
};

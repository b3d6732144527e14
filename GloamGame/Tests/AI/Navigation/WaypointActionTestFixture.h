// A waypoint with an action path, an NPC with a controller and a definition, and an execution
// context that runs the waypoint's actions for him: what the waypoint action kinds need to start.
#pragma once

#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointConditionExpression.h"
#include "TestLevelBuilder.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

class FWaypointActionTestFixture : public testing::Test {
protected:
  static constexpr DWORD Startable = UWaypointAction::ACTIONFLAG_CanStart;

  explicit FWaypointActionTestFixture(const TCHAR* _MapName) : Level(_MapName) {}

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Waypoint = Level.Spawn<AWaypoint>(FVector(0, 0, 50), FRotator(0, 0, 0));
    ASSERT_NE(Waypoint, nullptr);
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level.GetPackage());
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(100, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                               AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    ASSERT_NE(Cast<AGloamAIController>(NPC->Controller), nullptr);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    Context->mActionPath = Waypoint->mActionPath;
    Context->mPawns.AddItem(NPC);
  }

  // Owned by the waypoint, as adopting it would leave it.
  template <class T> T* Action(DWORD _Flags = Startable) {
    T* New = ConstructObject<T>(Level.GetPackage());
    New->ActionFlags = _Flags;
    New->SetOwnerWaypoint(FGloamWaypointRef{Waypoint, Waypoint});
    return New;
  }

  UWaypointActionConditionExpression* Expression(const TCHAR* _Text) {
    auto* New = ConstructObject<UWaypointActionConditionExpression>(Level.GetPackage());
    New->ExpressionText = _Text;
    return New;
  }

  FTestLevelBuilder Level;
  AWaypoint* Waypoint = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UActionPathExecutionContext* Context = nullptr;
};

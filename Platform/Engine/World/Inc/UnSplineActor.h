// Spline networks: spline actors are the nodes, and each outgoing connection carries the spline
// component that runs from its actor to the target. An actor also knows who connects to it.
#pragma once

#include "UnActor.h"
#include "UnSplineComponent.h"

class ASplineActor;

struct FSplineConnection {
  USplineComponent* SplineComponent = nullptr;
  ASplineActor* ConnectTo = nullptr;
};
DECLARE_STRUCT(FSplineConnection)

class ASplineActor : public AActor {
  DECLARE_CLASS(ASplineActor, AActor, CLASS_Placeable, Engine)

public:
  TArray<FSplineConnection> Connections;
  // The spline actors that connect to this one.
  TArray<ASplineActor*> LinksFrom;
};

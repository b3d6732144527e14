// Spline networks: spline actors are the nodes, and each outgoing connection carries the spline
// component that runs from its actor to the target. An actor also knows who connects to it.
#pragma once

#include "UnActor.h"
#include "UnComponent.h"

class ASplineActor;

class USplineComponent : public UActorComponent {
  DECLARE_CLASS(USplineComponent, UActorComponent, 0, Engine)

public:
  // The spline's ends in world space and their tangents.
  FVector StartLocation;
  FVector StartTangent;
  FVector EndLocation;
  FVector EndTangent;
};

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

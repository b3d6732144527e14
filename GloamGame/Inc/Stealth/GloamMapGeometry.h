// Where world things fall on the maps (the map viewer, the front-end map, the HUD's objective
// indicators): world +Y is map +X, world -X is map +Y, and height is dropped.
#pragma once

#include "UnBox.h"
#include "UnVector.h"

FVector ToMapPoint(const FVector& _World);
// The map-space difference a - b of two world points.
FVector2D ToMapOffset(const FVector& _A, const FVector& _B);
// The map-space bounds of the world box's two corners.
FBox ToMapBox(const FBox& _World);
// Strictly inside: a point on an edge is outside. Z is ignored.
UBOOL IsInsideMapRect(const FVector& _Point, const FBox& _Box);
// The display scale of a map region: regions larger than 2880 on a side shrink to fit it.
FLOAT MapRegionScale(const FBox& _Box);

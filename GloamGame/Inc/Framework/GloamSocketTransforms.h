// Socket transforms: a named socket of a skeletal or static mesh component as a world location,
// rotation and scale. And the FaceFX curve lists: which facial-animation curves only the high-end
// build uses and which may be ignored, as patterns of the editor configuration's "FaceFX" section.
#pragma once

#include "UnArray.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnRotator.h"

class UPrimitiveComponent;
struct FSocketTransformRecord;

// TRUE, filling the outputs, when the component has the socket (a static mesh's only while
// attached); FALSE, leaving them, otherwise.
UBOOL GetSocketWorldTransform(FName _SocketName, const UPrimitiveComponent* _Component, FVector& _OutLocation,
                              FRotator& _OutRotation, FVector& _OutScale);
// Appends a record per socket of the component, unless one with its name and the same location is
// there already.
void GetAllSocketTransforms(const UPrimitiveComponent* _Component, TArray<FSocketTransformRecord>& _Records);

UBOOL IsNextGenOnlyFaceFxCurve(const ANSICHAR* _CurveName);
UBOOL IsIgnorableFaceFxCurve(const ANSICHAR* _CurveName);
// "*" any run of characters, "?" one character, anything else itself (letter case counts).
UBOOL MatchFaceFxCurvePattern(const ANSICHAR* _Pattern, const ANSICHAR* _Name);
// The lists are read again on their next use (after the configuration changed).
void ResetFaceFxCurveLists();

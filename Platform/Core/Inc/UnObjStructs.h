// The core's value types as script structs ("Vector", "Rotator", "Color", ...), so reflected
// members of these types need nothing more. They are registered with the Core package and
// serialised by their own operator<<.
#pragma once

#include "UnBoneAtom.h"
#include "UnBox.h"
#include "UnColor.h"
#include "UnGuid.h"
#include "UnIntPoint.h"
#include "UnObjBase.h"
#include "UnPlane.h"
#include "UnQuat.h"
#include "UnRotator.h"
#include "UnVector.h"

DECLARE_STRUCT(FVector)
DECLARE_STRUCT(FVector2D)
DECLARE_STRUCT(FVector4)
DECLARE_STRUCT(FPlane)
DECLARE_STRUCT(FSphere)
DECLARE_STRUCT(FRotator)
DECLARE_STRUCT(FQuat)
DECLARE_STRUCT(FColor)
DECLARE_STRUCT(FLinearColor)
DECLARE_STRUCT(FGuid)
DECLARE_STRUCT(FIntPoint)
DECLARE_STRUCT(FBox)
DECLARE_STRUCT(FBoneAtom)

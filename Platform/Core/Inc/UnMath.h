// The engine's math in one include: scalars and angle units, vectors, rotators, quats, matrices,
// planes, spheres, boxes, integer points and rects, colours, bone atoms. Core's own files may
// include the single headers they need instead.
#pragma once

#include "UnMathBase.h"
#include "UnVector.h"
#include "UnRotator.h"
#include "UnQuat.h"
#include "UnPlane.h"
#include "UnMatrix.h"
#include "UnBox.h"
#include "UnIntPoint.h"
#include "UnColor.h"
#include "UnBoneAtom.h"

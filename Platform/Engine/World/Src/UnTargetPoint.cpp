/*
 * Registers an actor class whose instances start out hidden.
 */
#include "UnTargetPoint.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(ATargetPoint) {}

ATargetPoint::ATargetPoint() { bHidden = 1; }

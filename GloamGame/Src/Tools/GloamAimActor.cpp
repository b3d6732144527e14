/*
 * Registers the aim actor class and its transient path points.
 */
#include "GloamAimActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAimActor) {
  CONFIG(Game);
  PROPERTY(mPathPoints, CPF_Transient);
}

/*
 * Registers FSplineConnection and ASplineActor with the class system; LinksFrom is not saved.
 */
#include "UnSplineActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FSplineConnection, Engine) {
  PROPERTY(SplineComponent);
  PROPERTY(ConnectTo);
}
IMPLEMENT_CLASS(ASplineActor) {
  PROPERTY(Connections, CPF_Edit);
  PROPERTY(LinksFrom, CPF_Transient);
}

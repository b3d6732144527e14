#include "UnSplineActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(USplineComponent) {
  PROPERTY(StartLocation, CPF_Edit);
  PROPERTY(StartTangent, CPF_Edit);
  PROPERTY(EndLocation, CPF_Edit);
  PROPERTY(EndTangent, CPF_Edit);
}
IMPLEMENT_STRUCT(FSplineConnection, Engine) {
  PROPERTY(SplineComponent);
  PROPERTY(ConnectTo);
}
IMPLEMENT_CLASS(ASplineActor) {
  PROPERTY(Connections, CPF_Edit);
  PROPERTY(LinksFrom, CPF_Transient);
}

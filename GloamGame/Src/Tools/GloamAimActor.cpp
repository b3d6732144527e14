#include "GloamAimActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAimActor) { PROPERTY(mPathPoints, CPF_Transient); }

#include "UnTexture.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UTexture) {}

// Textures: the asset that materials and components name. Its pixels and render resource come
// with texture streaming, which this headless engine does not have; the asset is what is named.
#pragma once

#include "UnObject.h"

class UTexture : public UObject {
  DECLARE_CLASS(UTexture, UObject, 0, Engine)
};

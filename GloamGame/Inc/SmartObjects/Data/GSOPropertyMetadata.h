// What a smart-object definition says about one of its properties beyond its kind and initial
// value; the systems that read properties subclass it for their own needs.
#pragma once

#include "UnObject.h"

class UGSOPropertyMetadata : public UObject {
  DECLARE_CLASS(UGSOPropertyMetadata, UObject, 0, GloamGame)
};

#include "GloamSequenceAnimInfo.h"

#include "UnAnimSequence.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSequenceAnimInfo) {}

UAnimSequence* UGloamSequenceAnimInfo::GetSequence() const { return Cast<UAnimSequence>(GetOuter()); }

IMPLEMENT_CLASS(UGloamSequenceAnimInfoFactory) {}

UGloamSequenceAnimInfoFactory::UGloamSequenceAnimInfoFactory() { SupportedClass = UGloamSequenceAnimInfo::StaticClass(); }

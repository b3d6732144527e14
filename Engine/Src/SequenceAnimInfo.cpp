// The animation sequence's info object, made by the game's factory when the sequence is set up.
#include "UnAnimSequence.h"
#include "UnAsyncLoading.h"
#include "UnClass.h"
#include "UnFactory.h"
#include "UnOutputDevice.h"

void UAnimSequence::CreateSequenceAnimInfo() {
  // Nothing happens until the sequence asks for an info object and loading has finished.
  if (!bCreateSequenceAnimInfo || IsAsyncLoading()) return;
  if (UObject* Outer = GetOuter()) Outer->ConditionalPostLoad();
  // Cleared before the lookup, so that a missing class, a class that is no factory or an unset
  // SupportedClass leaves null here instead of the previous object.
  SequenceAnimInfo = nullptr;
  UClass* FactoryClass =
      Cast<UClass>(StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, TEXT("GloamSequenceAnimInfoFactory")));
  // The class was found by name alone, so its ancestry is checked before its default object serves
  // as the factory.
  UFactory* Factory = FactoryClass && FactoryClass->IsChildOf(UFactory::StaticClass())
                          ? Cast<UFactory>(FactoryClass->GetDefaultObject())
                          : nullptr;
  if (!Factory || !Factory->SupportedClass) return;
  const FName InfoName(*FString::Printf(TEXT("%s_RootMotionExtracter"), *GetName()));
  SequenceAnimInfo = Factory->FactoryCreateNew(Factory->SupportedClass, this, InfoName, RF_Transactional | RF_Public,
                                               nullptr, GWarn);
}

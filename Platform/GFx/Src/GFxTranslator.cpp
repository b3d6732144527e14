#include "GFxTranslator.h"

void FGFxTranslator::Release() {
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

FGFxLoader::~FGFxLoader() { SetTranslator(nullptr); }

void FGFxLoader::SetTranslator(FGFxTranslator* NewTranslator) {
  if (NewTranslator) NewTranslator->AddRef();
  if (Translator) Translator->Release();
  Translator = NewTranslator;
}

std::wstring FGFxLoader::TranslateText(const wchar_t* Text, unsigned* OutFlags) const {
  if (OutFlags) *OutFlags = 0;
  FGFxTranslateInfo Info(Text);
  if (Translator) Translator->Translate(Info);
  if (!Info.HasResult()) return Info.GetKey();
  if (OutFlags) *OutFlags = Info.GetResultFlags();
  return Info.GetResult();
}

FGFxLoader& GetGFxLoader() {
  static FGFxLoader Loader;
  return Loader;
}

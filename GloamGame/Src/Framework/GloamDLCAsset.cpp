/*
 * Registers the DLC text record and two asset classes with the object system, and ties both
 * classes to the Engine configuration.
 */
#include "GloamDLCAsset.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FDLCAssetTexts, GloamGame) {
  PROPERTY(Name, CPF_Edit);
  PROPERTY(Description, CPF_Edit);
  PROPERTY(PackageName, CPF_Edit);
  PROPERTY(ContentId, CPF_Edit);
  PROPERTY(Version, CPF_Edit);
}

IMPLEMENT_CLASS(UDLCAsset) {
  CONFIG(Engine);
  PROPERTY(Assets, CPF_Edit);
  PROPERTY(Texts, CPF_Edit);
}

IMPLEMENT_CLASS(UDLCAssetList) { CONFIG(Engine); }

// The package and content tests' classes.
#include "PackageTestClasses.h"

#include "UnClassBuilder.h"

// One list for the whole run, created on first use. It keeps growing until someone clears it,
// which the fixture does in SetUp.
std::vector<std::string>& PostLoadLog() {
  static std::vector<std::string> Log;
  return Log;
}

IMPLEMENT_CLASS(UPackageTestAsset) {
  PROPERTY(Value);
  PROPERTY(Angle);
  PROPERTY(Label);
  PROPERTY(Slots);
  PROPERTY(Ref);
  PROPERTY(Sub);
  PROPERTY(Numbers);
  PROPERTY(Offset);
}

void UPackageTestAsset::PostLoad() {
  Super::PostLoad();
  // Records Value as it stands after loading, so a property applied late would show up as the
  // default 1.
  PostLoadLog().push_back(GetPathName().GetStdString() + " " + std::to_string(Value));
}

void UPackageTestAsset::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Payload is not among the properties above, so it has to be written and read here.
  Payload.Serialize(Ar, this);
}

IMPLEMENT_CLASS(UPackageTestChild) { PROPERTY(Extra); }

IMPLEMENT_CLASS(UPackageTestDefaults) {
  PROPERTY(Value);
  PROPERTY(Other);
  PROPERTY(Label);
}

IMPLEMENT_CLASS(UPackageTestDefaultsChild) {}

IMPLEMENT_CLASS(UPackageTestDefaultsGrandChild) {}

IMPLEMENT_CLASS(UPackageTestLinkedDefaults) {
  PROPERTY(Label);
  PROPERTY(Ref);
  PROPERTY(Value);
}

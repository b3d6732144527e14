// Classes of the package and content tests, in their own package "PackageTest", and the fixture
// that points the content registry at a fresh folder for each test.
#pragma once

#include "FileTestFolder.h"
#include "ObjectTestClasses.h"
#include "UnBulkData.h"
#include "UnContentRegistry.h"
#include "UnLinkerRedirects.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every PostLoad of the test assets, as "Path Value" in the order they ran.
std::vector<std::string>& PostLoadLog();

class UPackageTestAsset : public UObject {
  DECLARE_CLASS(UPackageTestAsset, UObject, 0, PackageTest)

public:
  INT Value = 1;
  FLOAT Angle = 0.f;
  FString Label;
  INT Slots[3] = {};
  UObject* Ref = nullptr;
  UPackageTestAsset* Sub = nullptr;
  TArray<INT> Numbers;
  FVector Offset;
  // Kept natively.
  FByteBulkData Payload;

  void PostLoad() override;
  void Serialize(FArchive& Ar) override;
};

class UPackageTestChild : public UPackageTestAsset {
  DECLARE_CLASS(UPackageTestChild, UPackageTestAsset, 0, PackageTest)

public:
  INT Extra = 0;
};

// For the defaults test only: its default objects are changed for the rest of the run.
class UPackageTestDefaults : public UObject {
  DECLARE_CLASS(UPackageTestDefaults, UObject, 0, PackageTest)

public:
  INT Value = 1;
  INT Other = 2;
  FString Label = "Native";
};

class UPackageTestDefaultsChild : public UPackageTestDefaults {
  DECLARE_CLASS(UPackageTestDefaultsChild, UPackageTestDefaults, 0, PackageTest)
};

class UPackageTestDefaultsGrandChild : public UPackageTestDefaultsChild {
  DECLARE_CLASS(UPackageTestDefaultsGrandChild, UPackageTestDefaultsChild, 0, PackageTest)
};

// For the test of defaults that load other packages: a reference and values around it.
class UPackageTestLinkedDefaults : public UObject {
  DECLARE_CLASS(UPackageTestLinkedDefaults, UObject, 0, PackageTest)

public:
  FString Label;
  UObject* Ref = nullptr;
  INT Value = 0;
};

class FContentTest : public FObjectTest {
protected:
  void SetUp() override {
    FObjectTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("PackageTest"), [](FNativePackageContents& P) {
      P.Class<UPackageTestAsset>();
      P.Class<UPackageTestChild>();
      P.Class<UPackageTestDefaults>();
      P.Class<UPackageTestDefaultsChild>();
      P.Class<UPackageTestDefaultsGrandChild>();
      P.Class<UPackageTestLinkedDefaults>();
    });
    PostLoadLog().clear();
    TArray<FString> Folders;
    Folders.AddItem(FString(Folder.Root().c_str()));
    Registry().SetContentFolders(Folders);
  }
  void TearDown() override {
    for (const std::string& Name : Defined) Registry().RemovePackageDefinition(Name.c_str());
    ClearClassRedirects();
    FObjectTest::TearDown();
  }

  static FContentRegistry& Registry() { return FContentRegistry::Get(); }

  // A package described in code, forgotten after the test.
  FContentPackage& Define(const TCHAR* Name) {
    Defined.push_back(Name);
    return Registry().DefinePackage(Name);
  }
  // A content file in the test's folder, seen by the registry at once.
  void WriteContent(const std::string& Relative, const std::string& Text) {
    Folder.Write(Relative, Text);
    Registry().RescanContentFolders();
  }
  std::string FilePath(const std::string& Relative) const { return Folder / Relative; }

  FTestFolder Folder;

private:
  std::vector<std::string> Defined;
};

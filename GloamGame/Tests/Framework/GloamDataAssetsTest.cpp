// The restricted object lists and the save games' files.
#include "GloamRestrictedClassObjectList.h"
#include "GloamSaveGameInfos.h"
#include "UnProp.h"

#include "UnArchiveFile.h"
#include "UnArchiveMemory.h"
#include "UnClass.h"
#include "UnCrc.h"
#include "UnFile.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Exercises what two kinds of data object do when a property is edited, and what the save game
// infos write to an archive. Each test assigns the property first and only then passes
// PostEditChangeProperty an event naming it, since the handler works from the value already in the
// object. EditOf builds that event by looking the name up in the object's class. The save-info
// tests put small files in a scratch folder and compare the bytes, last-read path and checksum
// held per slot.
FPropertyChangedEvent EditOf(UObject* _Object, const TCHAR* _Property) {
  FPropertyChangedEvent Edit;
  Edit.Property = FindField<UProperty>(_Object->GetClass(), _Property);
  return Edit;
}

TEST(GloamRestrictedListTest, AnEditEmptiesSelfReferencesAndEntriesOfOtherClasses) {
  UGloamAchievementsList* List = ConstructObject<UGloamAchievementsList>();
  UObject* Allowed = ConstructObject<UGloamBowAudioSettings>();
  UObject* Other = ConstructObject<UGloamEyeAudioSettings>();
  // The positions matter: the self reference sits at index 2 and the foreign class at index 3, the
  // index that the second message must quote.
  List->ReferencedObjects = {Allowed, nullptr, List, Other};
  FPropertyChangedEvent Edit = EditOf(List, TEXT("ReferencedObjects"));
  ASSERT_TRUE(Edit.Property);

  // Without an allowed class only the self reference goes.
  const size_t Shown = GetShownMessageBoxes().size();
  List->PostEditChangeProperty(Edit);
  // Refused entries are nulled in place, not removed, so the array keeps its four positions.
  EXPECT_EQ(List->ReferencedObjects, (TArray<UObject*>{Allowed, nullptr, nullptr, Other}));
  ASSERT_EQ(GetShownMessageBoxes().size(), Shown + 1);
  EXPECT_EQ(GetShownMessageBoxes().back(),
            "Gloam: GloamRestrictedObjectList can not have nested references to itself!  Please ignore cross-ref message.");

  List->mAllowedClass = UGloamBowAudioSettings::StaticClass();
  FPropertyChangedEvent OtherEdit = EditOf(List, TEXT("mAllowedClass"));
  List->PostEditChangeProperty(OtherEdit);
  EXPECT_EQ(List->ReferencedObjects(3), Other) << "another property's edit checks nothing";
  List->PostEditChangeProperty(Edit);
  EXPECT_EQ(List->ReferencedObjects, (TArray<UObject*>{Allowed, nullptr, nullptr, nullptr}));
  EXPECT_EQ(GetShownMessageBoxes().back(),
            "Gloam: Reference(Idx: 3) to GloamEyeAudioSettings class is not allowed.  Only references to "
            "GloamBowAudioSettings class is allowed!  Please ignore cross-ref  message.");
}

class GloamSaveGameInfosTest : public testing::Test {
protected:
  void SetUp() override {
    // The trailing slash is needed because file names are appended to Folder without a separator.
    Folder = appUserDataDir(TRUE) + TEXT("SaveGameInfosTest/");
    // Clears what a run that stopped before TearDown may have left behind.
    GFileManager->DeleteDirectory(*Folder, FALSE, TRUE);
  }
  void TearDown() override { GFileManager->DeleteDirectory(*Folder, FALSE, TRUE); }
  FString Write(const TCHAR* _Name, const std::string& _Bytes) {
    TArray<BYTE> Bytes;
    // Grows the array to its full size first, because memcpy needs the room to be there already.
    Bytes.Add((INT)_Bytes.size());
    std::memcpy(Bytes.GetData(), _Bytes.data(), _Bytes.size());
    const FString Path = Folder + _Name;
    EXPECT_TRUE(appSaveArrayToFile(Bytes, *Path));
    return Path;
  }
  static std::string Contents(UGloamSaveGameInfos* _Infos, INT _Slot) {
    FByteBulkData& Data = _Infos->mContents[_Slot];
    const char* Bytes = static_cast<const char*>(Data.Lock(LOCK_READ_ONLY));
    // The bytes are copied out before Unlock, as the pointer is good only while the lock is held.
    // A null pointer is replaced because std::string may not be built from one.
    std::string Out(Bytes ? Bytes : "", (size_t)Data.GetBulkDataSize());
    Data.Unlock();
    return Out;
  }
  FString Folder;
};

TEST_F(GloamSaveGameInfosTest, ANamedFileIsReadOnceAndAMissingOneKeepsThePrevious) {
  UGloamSaveGameInfosPS3* Infos = ConstructObject<UGloamSaveGameInfosPS3>();
  FPropertyChangedEvent Edit = EditOf(Infos, TEXT("Pict1Filename"));
  ASSERT_TRUE(Edit.Property);
  const FString Picture = Write(TEXT("Pict1.png"), "picture");
  Infos->Pict1Filename = Picture;
  Infos->PostEditChangeProperty(Edit);
  // Slot 2 belongs to Pict1Filename, and the same index is used in mContents, mLastRead and
  // mChecksums.
  EXPECT_EQ(Contents(Infos, 2), "picture");
  EXPECT_EQ(Infos->mLastRead[2], Picture);
  EXPECT_EQ(Infos->mChecksums[2], appMemCrc("picture", 7, 0));

  // The same name in another case is not read again.
  Write(TEXT("Pict1.png"), "changed");
  // The file now holds "changed", so a second read would show up in the contents.
  Infos->Pict1Filename = Picture.ToUpper();
  Infos->PostEditChangeProperty(Edit);
  EXPECT_EQ(Contents(Infos, 2), "picture");

  Infos->Pict1Filename = Folder + TEXT("none.png");
  Infos->PostEditChangeProperty(Edit);
  EXPECT_EQ(Contents(Infos, 2), "picture");
  EXPECT_EQ(Infos->mLastRead[2], Picture);
  // A failed read clears only the checksum, which then no longer describes the picture still held.
  EXPECT_EQ(Infos->mChecksums[2], 0u);
}

TEST_F(GloamSaveGameInfosTest, OnlySlotsWithANameKeepTheirFileInThePackage) {
  UGloamSaveGameInfos* Infos = ConstructObject<UGloamSaveGameInfos>();
  Infos->Icon0Filename = Write(TEXT("Icon0.png"), "icon");
  FPropertyChangedEvent Edit = EditOf(Infos, TEXT("Icon0Filename"));
  Infos->PostEditChangeProperty(Edit);
  Infos->Icon1Filename = Write(TEXT("Icon1.png"), "second");
  FPropertyChangedEvent Second = EditOf(Infos, TEXT("Icon1Filename"));
  Infos->PostEditChangeProperty(Second);
  // The name is emptied without an edit event, so the slot still holds "second" and Serialize has
  // to decide by the name.
  Infos->Icon1Filename.Empty();

  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Infos->Serialize(Writer);
  // The length is passed explicitly because the stream may contain zero bytes, which would end a C
  // string early.
  const std::string Stream(reinterpret_cast<const char*>(Bytes.GetData()), (size_t)Bytes.Num());
  EXPECT_NE(Stream.find("icon"), std::string::npos);
  EXPECT_EQ(Stream.find("second"), std::string::npos) << "a slot without a name keeps nothing";
}

}  // namespace

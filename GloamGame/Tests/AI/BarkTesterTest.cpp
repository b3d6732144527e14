// The bark tester, the DLC asset classes and the tick-children node: the native shapes script
// loads against, and the requester defaults the tester keeps.
#include "GloamAnimNodes.h"
#include "GloamBarkTester.h"
#include "GloamDLCAsset.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

// The natively spawned tester answers through the interface's default bodies, which report the
// call in GErrorHist and then return a default value. The two expected messages are compared in
// full, and they differ in form: the one for StopBark ends in "()", the one for IsBarkingAllowed
// does not.
TEST(BarkTesterTest, AskedNativelyWhetherBarkingIsAllowedItReportsTheDefaultAndAnswersFalse) {
  FTestLevelBuilder Level;
  auto* Tester = Level.Spawn<ABarkTester>(FVector(0.f, 0.f, 0.f));
  ASSERT_TRUE(Tester);
  IGloamBarkRequesterInterface* Requester = InterfaceCast<IGloamBarkRequesterInterface>(Tester);
  ASSERT_TRUE(Requester);
  EXPECT_EQ(Requester->GetBarkRequesterObject(), Tester);
  EXPECT_TRUE(InterfaceCast<IGloamBarkListenerInterface>(Tester));
  FScopedLogCapture Log;
  GErrorHist[0] = 0;
  EXPECT_FALSE(Requester->IsBarkingAllowed());
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (IGloamBarkRequesterInterface::IsBarkingAllowed)");
  // Cleared again so that the comparison below can be met only by the report of StopBark and not
  // by text left from the call before.
  GErrorHist[0] = 0;
  Requester->StopBark();
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (IGloamBarkRequesterInterface::StopBark())");
  EXPECT_EQ(Requester->GetBarkVoice(), nullptr);
}

TEST(BarkTesterTest, TheDLCAssetsAndTheTickChildrenNodeAreRegisteredWithTheirMembers) {
  // The lookup uses the names without their U or A prefix, as the object system registers them,
  // and ANY_PACKAGE leaves the package open. The trace names the class that is missing.
  for (const TCHAR* Name : {TEXT("BarkTester"), TEXT("DLCAsset"), TEXT("DLCAssetList"), TEXT("GloamAnimNode_TickChildren")}) {
    SCOPED_TRACE(Name);
    EXPECT_TRUE(FindObject<UClass>(ANY_PACKAGE, Name)) << "script loads against it";
  }
  auto* Asset = ConstructObject<UDLCAsset>(UObject::GetTransientPackage());
  EXPECT_EQ(Asset->Assets.Num(), 0);
  EXPECT_TRUE(Asset->Texts.Name.IsEmpty() && Asset->Texts.Version.IsEmpty());
  EXPECT_TRUE(FindField<UProperty>(UDLCAsset::StaticClass(), TEXT("Texts")));
  auto* Node = ConstructObject<UGloamAnimNode_TickChildren>(UObject::GetTransientPackage());
  EXPECT_EQ(Node->GetNodeKind(), 38);
  EXPECT_TRUE(FindField<UProperty>(UGloamAnimNode_TickChildren::StaticClass(), TEXT("VariableName")));
}

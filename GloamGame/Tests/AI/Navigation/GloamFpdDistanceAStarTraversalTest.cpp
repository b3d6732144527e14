#include <gtest/gtest.h>

#include "KyCore.h"
#include "Navigation/GloamFpdDistanceAStarTraversal.h"

namespace {

// The game's start-up enters the traversal in the kit's registry, so searches can ask for it by name.
TEST(GloamFpdDistanceAStarTraversalTest, TheKitMakesItByNameOnceTheGameHasStarted) {
  Ky::Object* Made = Ky::ClassRegistry::Create(Ky::ClassKind::Traversal, "GloamFpdDistanceAStarTraversal");
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetClass(), FGloamFpdDistanceAStarTraversal::StaticClass());
  EXPECT_NE(dynamic_cast<FGloamFpdDistanceAStarTraversal*>(Made), nullptr);
  delete Made;
}

}  // namespace

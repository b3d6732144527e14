// The process start-up of a test program, in the program's own order, before any test runs: the
// name table, then, for a program whose tests make objects, the game's hard-coded names and the
// object system with the native packages of the module under test. The build names that module's registration function in
// GLOAM_TEST_NATIVES (it registers the libraries below it first); test packages register from
// their fixtures.
#include "TestStateReset.h"
#include "UnName.h"
#include "UnObject.h"

#ifdef GLOAM_TEST_NATIVES
#include "GloamNames.h"

void GLOAM_TEST_NATIVES();

namespace {

// Each test starts from the object table the start-up left: what tests before it made and let go
// of is collected (an object found by name would otherwise be an earlier test's).
const FTestStateReset CollectWhatEarlierTestsLeft([] { UObject::CollectGarbage(); });

}  // namespace
#endif

void GloamTestsStartup() {
  FName::StaticInit();
#ifdef GLOAM_TEST_NATIVES
  // As the program does: the game's names take their indices before the object system names
  // anything.
  FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
  UObject::StaticInit();
  GLOAM_TEST_NATIVES();
#endif
}

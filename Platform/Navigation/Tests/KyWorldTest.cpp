/*
 * Exercises the Ky kit from the outside: engine start-up and memory bridging, paused asynchronous
 * queries, report muting, the class and traversal registries, time limits per task, and the
 * obstacle dump. The KyEngineTest cases that call Ky::Initialize change state shared by the
 * process, so each holds an FKitScope that shuts the kit down on exit. The time manager, traversal
 * and obstacle cases build their objects directly and never initialise the kit. Small recording
 * bridges stand in for memory and logging, so the tests can count and compare what the kit sent
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "KyNavigation.h"
#include "KyTestMeshes.h"

namespace {

// -- Engine, bridges, reports --------------------------------------------------------------------
struct FCountingMemory : Ky::MemoryBridge {
  // Only Allocate and Free are counted. A block resized through Reallocate still balances as one
  // allocation and one free, and the aligned pair stays out of both totals.
  int Allocations = 0, Frees = 0;
  void* Allocate(std::size_t Size) override {
    ++Allocations;
    return std::malloc(Size);
  }
  void Free(void* Block) override {
    ++Frees;
    std::free(Block);
  }
  void* Reallocate(void* Block, std::size_t Size) override { return std::realloc(Block, Size); }
  void* AlignedAllocate(std::size_t, std::size_t Size) override { return std::malloc(Size); }
  void AlignedFree(void* Address) override { std::free(Address); }
};

struct FRecordingLog : Ky::LogSink {
  std::vector<int> Numbers;
  // Keeps the numbers in order of arrival. The vector has no lock, so a test that reports from
  // another thread has to join it before reporting again.
  void Report(const char*, int, const char*, const char*, int, int Number) override { Numbers.push_back(Number); }
  void Output(const char*) override {}
};

// Restores the kit's global state whatever a test leaves.
struct FKitScope {
  // A destructor is used because a failed ASSERT_ returns from the test body at once and would
  // skip a call placed at its end.
  ~FKitScope() { Ky::Shutdown(); }
};

TEST(KyEngineTest, TheEngineNeedsTheKitAndAllocatesThroughTheBridge) {
  FKitScope Scope;
  Ky::Shutdown();
  EXPECT_EQ(Ky::Engine::Create(), nullptr);
  FCountingMemory Memory;
  Ky::Initialize(&Memory, nullptr, nullptr);
  Ky::Engine* Engine = Ky::Engine::Create();
  ASSERT_NE(Engine, nullptr);
  Ky::World* KitWorld = Engine->CreateWorld();
  // Detour's data goes through the bridge as well.
  const std::vector<unsigned char> Blob = KyTest::Cook(KyTest::UFloor());
  Ky::PathdataDescriptor Descriptor;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
  ASSERT_EQ(KitWorld->GetDatabaseManager().CreateDatabase("Guards")->AddPathdata(Descriptor), Ky::Ok);
  // A lower bound, since the exact count depends on how the engine and Detour split their data.
  EXPECT_GE(Memory.Allocations, 4);
  // Only the engine is deleted here, so the equal counts below also require the world, its
  // database and the added path data to have been released with it.
  delete Engine;
  EXPECT_EQ(Memory.Frees, Memory.Allocations);
  // A block made before the bridge goes back to where it came from after it.
  Ky::Shutdown();
  Ky::Body* Early = new Ky::Body;
  Ky::Initialize(&Memory, nullptr, nullptr);
  // Read after Initialize, so that the comparison covers nothing but the delete.
  const int FreesBefore = Memory.Frees;
  delete Early;
  EXPECT_EQ(Memory.Frees, FreesBefore);
}

TEST(KyEngineTest, PausedAsynchronousWorkRunsWhenTheLastPauseEnds) {
  FKitScope Scope;
  Ky::Initialize(nullptr, nullptr, nullptr);
  Ky::Engine* Engine = Ky::Engine::Create();
  Ky::World* KitWorld = Engine->CreateWorld();
  auto* Async = static_cast<Ky::AsyncQueryService*>(KitWorld->ActivateService(Ky::ServiceKind::AsyncQuery));
  struct FQuery : Ky::AsyncQueryService::Query {
    int* Runs;
    explicit FQuery(int* InRuns) : Runs(InRuns) {}
    // Counts through a pointer into the test, so the result can be read without touching the query
    // once it is queued.
    void Run(Ky::World&) override { ++*Runs; }
  };
  int Runs = 0;
  Engine->PauseAsync();
  Engine->PauseAsync();
  Async->Queue(new FQuery(&Runs));
  Engine->Update(0.5f);
  Engine->ResumeAsync();
  EXPECT_EQ(Runs, 0);
  // Pauses nest: two were opened, so the first resume leaves the query waiting and this one runs
  // it on the spot, with no further Update.
  Engine->ResumeAsync();
  EXPECT_EQ(Runs, 1);
  // Unpaused, an update runs the step itself.
  Async->Queue(new FQuery(&Runs));
  Engine->Update(0.25f);
  EXPECT_EQ(Runs, 2);
  // 0.5 + 0.25: the paused update moved the world's time on even though its query was held back.
  EXPECT_DOUBLE_EQ(KitWorld->GetCurrentTime(), 0.75);
  Engine->ResumeAsync();  // one too many: ignored
  EXPECT_FALSE(Engine->IsAsyncPaused());
  delete Engine;
}

TEST(KyEngineTest, ReportsAreMutedPerThreadAndPerCount) {
  FKitScope Scope;
  FRecordingLog Log;
  Ky::Initialize(nullptr, nullptr, &Log);
  Ky::ReportMute::MuteNumber(108166);
  Ky::ReportMute::MuteNumber(108166);
  Ky::Report(Ky::SeverityWarning, 108166, __FILE__, __LINE__, __func__, "muted");
  // The mute belongs to the calling thread, so this report gets through. Joining here fixes its
  // place in the log.
  std::thread([] { Ky::Report(Ky::SeverityWarning, 108166, __FILE__, __LINE__, __func__, "another thread"); }).join();
  Ky::ReportMute::UnmuteNumber(108166);
  Ky::Report(Ky::SeverityWarning, 108166, __FILE__, __LINE__, __func__, "still muted once");
  // The count for this number goes 2, 1, 0: the report after the first unmute is still dropped,
  // the one after this is heard.
  Ky::ReportMute::UnmuteNumber(108166);
  Ky::Report(Ky::SeverityWarning, 108166, __FILE__, __LINE__, __func__, "heard");
  Ky::ReportMute::MuteSeverity(Ky::SeverityInfo);
  Ky::Report(Ky::SeverityInfo, 7, __FILE__, __LINE__, __func__, "muted by severity");
  Ky::Report(Ky::SeverityError, 8, __FILE__, __LINE__, __func__, "heard");
  Ky::ReportMute::UnmuteSeverity(Ky::SeverityInfo);
  // In order: the other thread's report, the one after the last unmute, and the error, which
  // muting the info severity does not cover.
  EXPECT_EQ(Log.Numbers, (std::vector<int>{108166, 108166, 8}));
}

TEST(KyEngineTest, TheRegistryKeepsTheFirstClassOfANameAndCreatesByName) {
  // Static, so the lambda below can count without a capture.
  static int Made = 0;
  const Ky::ClassInfo* First = Ky::ClassRegistry::Register(Ky::ClassKind::Constraint, "KyTestConstraint", [] {
    ++Made;
    return static_cast<Ky::Object*>(new Ky::Constraint);
  });
  const Ky::ClassInfo* Second = Ky::ClassRegistry::Register(Ky::ClassKind::Constraint, "KyTestConstraint", nullptr);
  // The second registration hands back the first entry, and its null factory replaces nothing:
  // Create below still runs the lambda.
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Ky::ClassRegistry::Find(Ky::ClassKind::Modifier, "KyTestConstraint"), nullptr);
  Ky::Object* Made1 = Ky::ClassRegistry::Create(Ky::ClassKind::Constraint, "KyTestConstraint");
  EXPECT_NE(dynamic_cast<Ky::Constraint*>(Made1), nullptr);
  EXPECT_EQ(Made, 1);
  delete Made1;
  EXPECT_EQ(Ky::ClassRegistry::Create(Ky::ClassKind::Constraint, "Unknown"), nullptr);
  const Ky::ClassInfo* Derived = Ky::ClassRegistry::Register(Ky::ClassKind::BotController, "KyTestBot", nullptr, Ky::Bot::StaticClass());
  EXPECT_TRUE(Derived->IsA(Ky::Bot::StaticClass()));
  EXPECT_FALSE(Ky::Bot::StaticClass()->IsA(Derived));
}

// -- Time manager, traversal kinds ---------------------------------------------------------------
TEST(KyTimeManagerTest, ConfigurationTasksAndLimits) {
  Ky::TimeManager Refused;
  EXPECT_EQ(Refused.Configure(4, 4, -1.f), Ky::ErrorRefused);
  // Unconfigured, the table holds nothing.
  EXPECT_EQ(Refused.RegisterTask("PathFinder::ComputePath"), -1);

  Ky::TimeManager Time;
  ASSERT_EQ(Time.Configure(2, 8, 0.f), Ky::Ok);
  EXPECT_EQ(Time.Configure(4, 8, 0.f), Ky::ErrorRefused);
  EXPECT_EQ(Time.RegisterTask("PathFinder::ComputePath"), 0);
  EXPECT_EQ(Time.RegisterTask("PathFinder::FollowPath"), 1);
  // A known name gets its existing index back and uses up no room; the next new name finds the
  // table full and gets -1.
  EXPECT_EQ(Time.RegisterTask("PathFinder::ComputePath"), 0);
  EXPECT_EQ(Time.RegisterTask("FollowComputeRealDestination"), -1);
  EXPECT_EQ(Time.FindTask("PathFinder::FollowPath"), 1);
  EXPECT_EQ(Time.FindTask("FollowComputeRealDestination"), -1);
  EXPECT_EQ(Time.SetTaskTimeLimit(-1, 0.01f), Ky::ErrorInvalidArgument);
  EXPECT_EQ(Time.SetTaskTimeLimit(2, 0.01f), Ky::ErrorInvalidArgument);
  ASSERT_EQ(Time.SetTaskTimeLimit(0, 0.01f), Ky::Ok);
  EXPECT_FLOAT_EQ(Time.GetTaskTimeLimit(0), 0.01f);
  EXPECT_FLOAT_EQ(Time.GetTaskTimeLimit(1), 0.f);
  // A task whose limit is spent waits for the next frame; others and untimed work go on.
  Time.BeginFrame();
  // 0.02 spent against a limit of 0.01 stops task 0. Task 1 has a limit of 0 and still runs, as
  // does -1, the index a refused registration returns.
  Time.Spend(0, 0.02);
  EXPECT_FALSE(Time.CanRun(0));
  EXPECT_TRUE(Time.CanRun(1));
  EXPECT_TRUE(Time.CanRun(-1));
  Time.BeginFrame();
  EXPECT_TRUE(Time.CanRun(0));
}

TEST(KyTimeManagerTest, TraversalKindsKeepTheirDescriptorAndFirstName) {
  Ky::World KitWorld(nullptr);
  Ky::TraversalRegistry& Kinds = KitWorld.GetTraversalRegistry();
  Ky::TraversalDescriptor Wander{3, 100.f, Ky::LargestFloat, {50.f, 150.f}};
  // A kind without a factory is refused and takes no id, which is why the next registration still
  // gets 0.
  EXPECT_EQ(Kinds.RegisterKind("WanderTraversal", Wander, nullptr), Ky::ErrorInvalidArgument);
  const int Id = Kinds.RegisterKind("WanderTraversal", Wander, &Ky::WanderTraversal::Create);
  ASSERT_EQ(Id, 0);
  // The empty descriptor passed here is dropped; TaskIndex is still 3 below.
  EXPECT_EQ(Kinds.RegisterKind("WanderTraversal", Ky::TraversalDescriptor{}, &Ky::WanderTraversal::Create), Id);
  EXPECT_EQ(Kinds.FindKind("FleeingTraversal"), -1);
  ASSERT_NE(Kinds.GetDescriptor(Id), nullptr);
  EXPECT_EQ(Kinds.GetDescriptor(Id)->TaskIndex, 3);
  Ky::Traversal* Made = Kinds.Create(KitWorld, Id);
  auto* Wandering = dynamic_cast<Ky::WanderTraversal*>(Made);
  ASSERT_NE(Wandering, nullptr);
  // The two values in the descriptor's inner braces arrive as the cost range, and its 100 as the
  // first limit.
  EXPECT_FLOAT_EQ(Wandering->MinCost, 50.f);
  EXPECT_FLOAT_EQ(Wandering->MaxCost, 150.f);
  EXPECT_FLOAT_EQ(Wandering->GetFirstLimit(), 100.f);
  EXPECT_EQ(Wandering->GetWorld(), &KitWorld);
  delete Made;
}

// -- Obstacles -----------------------------------------------------------------------------------
TEST(KyObstacleTest, TheDumpWritesEachObstacleInTheWorldAndMakesItsFolder) {
  Ky::ObstacleManager Obstacles;
  Ky::Obstacle* In = Obstacles.CreateObstacle(1, nullptr);
  Ky::Obstacle* Out = Obstacles.CreateObstacle(2, nullptr);
  Obstacles.UpdateObstacle(In, Ky::ObstacleShape{{Ky::Vec3(0, 0, 0), Ky::Vec3(1, 0, 0), Ky::Vec3(0, 1, 0)}, 2.f}, Ky::Vec3());
  Obstacles.AddObstacle(In);
  // Adding twice leaves one entry. Out is created but never added, so the dump must not list it.
  Obstacles.AddObstacle(In);
  EXPECT_EQ(Obstacles.GetObstacles().size(), 1u);
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "KyObstacleTest" / "Kynapse";
  // Clears both folder levels, so the write has to create them itself.
  std::filesystem::remove_all(Folder.parent_path());
  const std::string File = (Folder / "Kynapse.obstacles").string();
  std::string WindowsStyle = File;
  // The dump is written through a backslash path and read back through the native one, so both
  // must reach the same file.
  std::replace(WindowsStyle.begin(), WindowsStyle.end(), '/', '\\');
  ASSERT_TRUE(Obstacles.WriteToFile(WindowsStyle.c_str()));
  std::ifstream Read(File);
  std::string First, Second, Third;
  std::getline(Read, First);
  std::getline(Read, Second);
  EXPECT_EQ(First, "obstacles 1");
  // rfind from position 0 is a prefix test; the rest of the line is left open.
  EXPECT_EQ(Second.rfind("obstacle layers 0x00000001 height 2 ", 0), 0u) << Second;
  EXPECT_FALSE(std::getline(Read, Third));
  // Destroying one the manager did not make does nothing.
  Ky::Obstacle Foreign;
  // Foreign lives on the stack, so a manager that freed it would corrupt the heap.
  Obstacles.DestroyObstacle(&Foreign);
  Obstacles.DestroyObstacle(Out);
  std::filesystem::remove_all(Folder.parent_path());
}

}  // namespace

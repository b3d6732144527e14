// Cost of one 1/60-second step of 500 boxes falling onto a floor and piling up: through the
// game's physics layer (stepper, filter shader, contact collection, pose snapshots) beside Bullet's
// own world stepping the same scene and collecting the same contact points.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "ContactCollector.h"
#include "PhysXIntegration.h"
#include "PhysXStepper.h"

namespace {

constexpr int Boxes = 500;
constexpr float Half = 10.f;

PxVec3 BoxPlace(int i) {
  return PxVec3(float(i % 10) * 25.f, float((i / 10) % 10) * 25.f, 50.f + float(i / 100) * 25.f);
}

void BM_GloamLayerStep(benchmark::State& State) {
  FPhysXManager* Manager = FPhysXManager::Init(INT(State.range(0)));
  FPhysXScene* Scene = Manager->CreateScene(FVector(0, 0, -520.f));
  PxMaterial* Material = Manager->GetMaterial(nullptr);
  PxFilterData Data;
  Data.word0 = GLOAM_FILTER_ReportContacts;
  Data.word2 = 0xFFFFFFFFu;
  PxRigidStatic* Floor = Manager->Physics->createRigidStatic(PxTransform(PxVec3(100.f, 100.f, -10.f)));
  Floor->createShape(PxGeometry::Box(PxVec3(1000.f, 1000.f, 10.f)), *Material)->setSimulationFilterData(Data);
  Scene->Scene->addActor(*Floor);
  Scene->Actors.AddItem(Floor);
  for (int i = 0; i < Boxes; ++i) {
    PxRigidDynamic* Box = Manager->Physics->createRigidDynamic(PxTransform(BoxPlace(i)));
    Box->createShape(PxGeometry::Box(PxVec3(Half, Half, Half)), *Material)->setSimulationFilterData(Data);
    Scene->Scene->addActor(*Box);
    Scene->Actors.AddItem(Box);
    Scene->Stepper->TrackActor(Box);
  }
  for (auto _ : State) {
    Scene->Stepper->StartStep(PhysXStepSeconds);
    Scene->Stepper->WaitForStep();
    Scene->Collector->DispatchContacts();
  }
  FPhysXManager::Shutdown();
}
// 0: stepped on the calling thread; 1: on the one physics worker, as the game runs it.
// Each run steps a fresh scene the same number of times, so every run measures the same fall.
BENCHMARK(BM_GloamLayerStep)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BulletWorldStep(benchmark::State& State) {
  btDefaultCollisionConfiguration Config;
  btCollisionDispatcher Dispatcher(&Config);
  btDbvtBroadphase Broadphase;
  btSequentialImpulseConstraintSolver Solver;
  btDiscreteDynamicsWorld World(&Dispatcher, &Broadphase, &Solver, &Config);
  World.setGravity(btVector3(0, 0, -520.f));
  btBoxShape FloorShape(btVector3(1000.f, 1000.f, 10.f));
  btBoxShape BoxShape(btVector3(Half, Half, Half));
  std::vector<std::unique_ptr<btRigidBody>> Bodies;
  {
    btRigidBody::btRigidBodyConstructionInfo Info(0.f, nullptr, &FloorShape);
    Info.m_startWorldTransform.setIdentity();
    Info.m_startWorldTransform.setOrigin(btVector3(100.f, 100.f, -10.f));
    Bodies.push_back(std::make_unique<btRigidBody>(Info));
    World.addRigidBody(Bodies.back().get());
  }
  btVector3 Inertia(0, 0, 0);
  BoxShape.calculateLocalInertia(1.f, Inertia);
  for (int i = 0; i < Boxes; ++i) {
    btRigidBody::btRigidBodyConstructionInfo Info(1.f, nullptr, &BoxShape, Inertia);
    const PxVec3 P = BoxPlace(i);
    Info.m_startWorldTransform.setIdentity();
    Info.m_startWorldTransform.setOrigin(btVector3(P.x, P.y, P.z));
    Bodies.push_back(std::make_unique<btRigidBody>(Info));
    World.addRigidBody(Bodies.back().get());
  }
  // Each step's contacts are gathered as the layer gathers them: every point within the
  // processing threshold, with its position, normal, separation and impulse, into a buffer kept
  // from step to step.
  std::vector<PxContactPairPoint> Contacts;
  for (auto _ : State) {
    World.stepSimulation(1.f / 60.f, 0);
    Contacts.clear();
    for (int m = 0; m < Dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* Manifold = Dispatcher.getManifoldByIndexInternal(m);
      for (int c = 0; c < Manifold->getNumContacts(); ++c) {
        const btManifoldPoint& Point = Manifold->getContactPoint(c);
        if (Point.getDistance() > Manifold->getContactProcessingThreshold()) continue;
        PxContactPairPoint& Out = Contacts.emplace_back();
        Out.position = PxVec3(Point.m_positionWorldOnB.x(), Point.m_positionWorldOnB.y(), Point.m_positionWorldOnB.z());
        Out.normal = PxVec3(Point.m_normalWorldOnB.x(), Point.m_normalWorldOnB.y(), Point.m_normalWorldOnB.z());
        Out.separation = Point.getDistance();
        Out.impulse = Out.normal * Point.m_appliedImpulse;
      }
    }
    benchmark::DoNotOptimize(Contacts.data());
  }
  State.counters["contacts"] = (double)Contacts.size();
  for (auto& Body : Bodies) World.removeRigidBody(Body.get());
}
BENCHMARK(BM_BulletWorldStep)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

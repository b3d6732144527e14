// The world services of a navigation world: each switches on one kit service when the world's
// kit world is set up, in the order of the world's Services, and keeps that service.
#pragma once

#include "KynapseEngine.h"

class UKynapseWorldService : public UKynapseObject {
  DECLARE_CLASS(UKynapseWorldService, UKynapseObject, CLASS_Abstract, KynapseEngine)

public:
  // Activates and configures the service on the world's kit world; 1 when done.
  virtual INT Initialize(UKynapseWorld* _World);
};

// The body-information service (what bodies know of each other).
class UKynapseBodyInfoManager : public UKynapseWorldService {
  DECLARE_CLASS(UKynapseBodyInfoManager, UKynapseWorldService, 0, KynapseEngine)

public:
  FLOAT BodyInfoUpdateValue = 0.f;
  INT Initialize(UKynapseWorld* _World) override;
};

// The gap service.
class UKynapseGapManager : public UKynapseWorldService {
  DECLARE_CLASS(UKynapseGapManager, UKynapseWorldService, 0, KynapseEngine)

public:
  // Script's; the kit is not told.
  INT GapValue = 0;
  INT Initialize(UKynapseWorld* _World) override;
};

// The point-lock service (points reserved by agents).
class UKynapsePointLockManager : public UKynapseWorldService {
  DECLARE_CLASS(UKynapsePointLockManager, UKynapseWorldService, 0, KynapseEngine)

public:
  INT Initialize(UKynapseWorld* _World) override;
};

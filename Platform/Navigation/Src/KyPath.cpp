#include "KyPath.h"

namespace Ky {

float Constraint::GetCost(const Vec3& From, const Vec3& To, std::uint32_t) const { return (To - From).Size(); }

float Constraint::GetCostFactor(const Vec3&, const Vec3&, std::uint32_t) const { return 1.f; }

bool Constraint::IsPathAcceptable(const Path&, double) { return true; }

}  // namespace Ky

#include "anim/vector3.h"

#include <cmath>

namespace ostrel {

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Vector3::Normalize() {
    const float lengthSquared = x * x + y * y + z * z;
    // Degenerate geometry (collapsed faces, unused vertices) reaches here; keep it finite.
    if (lengthSquared == 0.0f) {
        return;
    }
    const float k = static_cast<float>(1.0 / std::sqrt(static_cast<double>(lengthSquared)));
    x = x * k;
    y = y * k;
    z = z * k;
}

} // namespace ostrel

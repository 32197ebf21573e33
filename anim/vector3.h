// Three-component single-precision vector for positions, directions and normals. Every operation
// rounds to float after each step; square roots are taken in double so results match the engine's
// reference formulas to the bit.
#pragma once

namespace ostrel {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Scales to unit length. A vector whose squared length is zero in float (a zero vector, or one so
    // short that its squares underflow) is left as it is instead of turning into NaN or infinity.
    void Normalize();
};

// Right-handed cross product a x b.
Vector3 Cross(const Vector3& a, const Vector3& b);

} // namespace ostrel

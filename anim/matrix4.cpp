/*
 * Carries out the Matrix4 operations for row-vector transforms: identity and translation setup,
 * the product, rotations about each axis applied after the existing transform, and the inverse of
 * a rigid matrix. The three rotations share cosSin, so each angle's cosine and sine are computed
 * once, in double, and rounded to float.
 */
#include "anim/matrix4.h"

#include <cmath>

namespace ostrel {

namespace {

struct CosSin {
    float c;
    float s;
};

// Cosine first, then sine, each of the angle widened to double.
CosSin cosSin(float angle) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return {c, s};
}

} // namespace

void Matrix4::SetIdentity() {
    *this = Identity();
}

void Matrix4::SetTranslation(float tx, float ty, float tz) {
    *this = Identity();
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
}

Matrix4 Product(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Entry (r, c) is row r of a times column c of b; with a as a translation by (1, 2, 3)
            // and b as the identity, row 3 gives m[12..14] = 1, 2, 3.
            result.m[4 * r + c] = a.m[4 * r + 0] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] +
                                  a.m[4 * r + 2] * b.m[8 + c] + a.m[4 * r + 3] * b.m[12 + c];
        }
    }
    return result;
}

void Matrix4::Multiply(const Matrix4& b) {
    // Product reads both operands before anything is written back, so b may alias this.
    *this = Product(*this, b);
}

void Matrix4::RotateX(float angle) {
    const CosSin cs = cosSin(angle);
    for (int r = 0; r < 4; ++r) {
        // A rotation about X mixes only columns 1 and 2 of each row; both old values are held so
        // the second write does not read the first write's result.
        const float m1 = m[4 * r + 1];
        const float m2 = m[4 * r + 2];
        m[4 * r + 1] = m1 * cs.c - m2 * cs.s;
        m[4 * r + 2] = m1 * cs.s + m2 * cs.c;
    }
}

void Matrix4::RotateY(float angle) {
    const CosSin cs = cosSin(angle);
    for (int r = 0; r < 4; ++r) {
        const float m0 = m[4 * r + 0];
        const float m2 = m[4 * r + 2];
        m[4 * r + 0] = m0 * cs.c + m2 * cs.s;
        m[4 * r + 2] = m2 * cs.c - m0 * cs.s;
    }
}

void Matrix4::RotateZ(float angle) {
    const CosSin cs = cosSin(angle);
    for (int r = 0; r < 4; ++r) {
        const float m0 = m[4 * r + 0];
        const float m1 = m[4 * r + 1];
        m[4 * r + 0] = m0 * cs.c - m1 * cs.s;
        m[4 * r + 1] = m0 * cs.s + m1 * cs.c;
    }
}

void Matrix4::InvertRigid() {
    const Matrix4 old = *this;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Transposing the upper 3x3 block inverts a pure rotation.
            m[4 * r + c] = old.m[4 * c + r];
        }
    }
    for (int j = 0; j < 3; ++j) {
        // The new translation is minus the old one times the transposed rotation, so a pure
        // translation by (1, 2, 3) becomes (-1, -2, -3).
        m[12 + j] = -(old.m[12] * old.m[4 * j] + old.m[13] * old.m[4 * j + 1] + old.m[14] * old.m[4 * j + 2]);
    }
    m[3] = 0.0f;
    m[7] = 0.0f;
    m[11] = 0.0f;
    m[15] = 1.0f;
}

} // namespace ostrel

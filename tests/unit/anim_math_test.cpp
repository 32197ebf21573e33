/*
 * Checks Vector3's cross product and normalisation and Matrix4's identity, translation, axis
 * rotations, product and rigid inverse against formulas written out in the tests, most of them to
 * the bit. The matrix is read as row vectors times a 16-float array: rows 0–2 hold the axes and
 * elements 12–14 the translation, as transformPoint spells out. Tests build transforms by
 * SetTranslation followed by in-place RotateX, RotateY or RotateZ. Each of these rotations is
 * applied after what the matrix already does. Product(a, b) is checked to apply a first, then b.
 */
#include "anim/matrix4.h"
#include "anim/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace ostrel {
namespace {

constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2.0);

// Row-vector point transform written out from the layout: p'[c] = x*m[c] + y*m[4+c] + z*m[8+c] + m[12+c].
Vector3 transformPoint(const Matrix4& m, const Vector3& p) {
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// Gives all 16 elements distinct, unremarkable values, so a method that forgets to overwrite or
// carry any one of them shows up. With first 9 the elements begin 9, 9.32, 9.54.
Matrix4 filledWith(float first) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) {
        m.m[i] = first + static_cast<float>(i) * 0.37f - static_cast<float>(i * i) * 0.05f;
    }
    return m;
}

// In a 16-element row-major array the diagonal elements 0, 5, 10 and 15 are exactly the indices
// with i % 5 == 0.
void expectIdentityNear(const Matrix4& m, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f, tolerance) << "element " << i;
    }
}

// Exact equality works because every product here is small integers or repeats of one value. For
// {1,2,3} × {4,5,6}: (2·6−3·5, 3·4−1·6, 1·5−2·4) = (−3, 6, −3). A vector crossed with itself gives
// zero.
TEST(Vector3Test, CrossProducts) {
    struct Case {
        Vector3 a, b, expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},         {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},         {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{2, -1, 0.5f}, {2, -1, 0.5f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 r = Cross(c.a, c.b);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.z, c.expected.z);
    }
}

// The expected result multiplies each component by a reciprocal length taken in double and rounded
// to float, so Normalize must get its float output the same way. Dividing each component by the
// length could differ in the last bit. The 1e-10 input still has squares well above float's
// smallest normal value.
TEST(Vector3Test, NormalizeMatchesFormulaToTheBit) {
    const Vector3 inputs[] = {
        {3, 4, 0}, {1, 1, 1}, {-2.5f, 0.125f, 7.3f}, {0, 0, -5}, {1e-10f, 3e-10f, -2e-10f}};
    for (const Vector3& in : inputs) {
        Vector3 v = in;
        v.Normalize();
        const float sum = in.x * in.x + in.y * in.y + in.z * in.z;
        const float k = static_cast<float>(1.0 / std::sqrt(static_cast<double>(sum)));
        EXPECT_EQ(v.x, in.x * k);
        EXPECT_EQ(v.y, in.y * k);
        EXPECT_EQ(v.z, in.z * k);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0f, 1e-6f);
    }
    Vector3 v{3, 4, 0};
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6f, 1e-7f);
    EXPECT_NEAR(v.y, 0.8f, 1e-7f);
}

TEST(Vector3Test, NormalizeOfZeroLengthLeavesVectorUnchanged) {
    // The last one is not zero but its squares underflow to zero in float.
    const Vector3 inputs[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {1e-30f, 0, -1e-30f}};
    for (const Vector3& in : inputs) {
        Vector3 v = in;
        v.Normalize();
        EXPECT_EQ(v.x, in.x);
        EXPECT_EQ(v.y, in.y);
        EXPECT_EQ(v.z, in.z);
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    }
}

// Starting from a filled matrix shows that SetTranslation rewrites the whole matrix, not just
// elements 12–14. The first 12 elements must follow the identity pattern.
TEST(Matrix4Test, SetIdentityAndSetTranslationOverwriteEverything) {
    Matrix4 m = filledWith(9.0f);
    m.SetIdentity();
    expectIdentityNear(m, 0.0f);

    m = filledWith(-4.0f);
    m.SetTranslation(1.5f, -2.0f, 3.25f);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
    }
    EXPECT_EQ(m.m[12], 1.5f);
    EXPECT_EQ(m.m[13], -2.0f);
    EXPECT_EQ(m.m[14], 3.25f);
    EXPECT_EQ(m.m[15], 1.0f);
}

// Translation (1,2,3) puts the origin at (1,2,3). The quarter turn about z then maps x,y to (1·0 −
// 2·1, 1·1 + 2·0) = (−2, 1) and leaves z alone.
TEST(Matrix4Test, TranslateThenRotateZTurnsTranslatedOrigin) {
    Matrix4 m;
    m.SetTranslation(1, 2, 3);
    m.RotateZ(kHalfPi);
    const Vector3 p = transformPoint(m, {0, 0, 0});
    EXPECT_NEAR(p.x, -2.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_EQ(p.z, 3.0f);
}

// The expected entries are double-precision cos and sin rounded to float, so bitwise equality
// needs RotateX to produce those same floats. This includes 100 rad, far outside one turn.
TEST(Matrix4Test, RotateXOnIdentityPlacesCosineAndSine) {
    for (float a : {0.0f, 0.3f, -1.2f, kHalfPi, 3.0f, 100.0f}) {
        Matrix4 m;
        m.SetIdentity();
        m.RotateX(a);
        const float c = static_cast<float>(std::cos(static_cast<double>(a)));
        const float s = static_cast<float>(std::sin(static_cast<double>(a)));
        EXPECT_EQ(m.m[5], c);
        EXPECT_EQ(m.m[6], s);
        EXPECT_EQ(m.m[9], -s);
        EXPECT_EQ(m.m[10], c);
        EXPECT_EQ(m.m[0], 1.0f);
        EXPECT_EQ(m.m[15], 1.0f);
        EXPECT_EQ(m.m[1], 0.0f);
        EXPECT_EQ(m.m[12], 0.0f);
    }
}

// A float quarter turn's cosine is not exactly zero, hence the tolerance.
TEST(Matrix4Test, QuarterTurnsAreRightHanded) {
    struct Case {
        const char* name;
        void (Matrix4::*rotate)(float);
        Vector3 from, to;
    };
    const Case cases[] = {
        {"X turns y to z", &Matrix4::RotateX, {0, 1, 0}, {0, 0, 1}},
        {"X turns z to -y", &Matrix4::RotateX, {0, 0, 1}, {0, -1, 0}},
        {"Y turns z to x", &Matrix4::RotateY, {0, 0, 1}, {1, 0, 0}},
        {"Y turns x to -z", &Matrix4::RotateY, {1, 0, 0}, {0, 0, -1}},
        {"Z turns x to y", &Matrix4::RotateZ, {1, 0, 0}, {0, 1, 0}},
        {"Z turns y to -x", &Matrix4::RotateZ, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m.SetIdentity();
        (m.*c.rotate)(kHalfPi);
        const Vector3 p = transformPoint(m, c.from);
        EXPECT_NEAR(p.x, c.to.x, 1e-6f) << c.name;
        EXPECT_NEAR(p.y, c.to.y, 1e-6f) << c.name;
        EXPECT_NEAR(p.z, c.to.z, 1e-6f) << c.name;
    }
}

// Each rotation mixes only two columns within every row of the old matrix, the translation row
// included. The formulas here are that right-multiplication written out term by term. Column 3 of
// every row is checked to pass through RotateZ unchanged.
TEST(Matrix4Test, RotationsMatchRowFormulasToTheBit) {
    const float a = 0.7f;
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    const Matrix4 start = filledWith(1.3f);

    Matrix4 x = start, y = start, z = start;
    x.RotateX(a);
    y.RotateY(a);
    z.RotateZ(a);
    for (int r = 0; r < 4; ++r) {
        const float* o = &start.m[4 * r];
        EXPECT_EQ(x.m[4 * r + 0], o[0]);
        EXPECT_EQ(x.m[4 * r + 1], o[1] * c - o[2] * s);
        EXPECT_EQ(x.m[4 * r + 2], o[1] * s + o[2] * c);
        EXPECT_EQ(y.m[4 * r + 0], o[0] * c + o[2] * s);
        EXPECT_EQ(y.m[4 * r + 1], o[1]);
        EXPECT_EQ(y.m[4 * r + 2], o[2] * c - o[0] * s);
        EXPECT_EQ(z.m[4 * r + 0], o[0] * c - o[1] * s);
        EXPECT_EQ(z.m[4 * r + 1], o[0] * s + o[1] * c);
        EXPECT_EQ(z.m[4 * r + 2], o[2]);
        EXPECT_EQ(z.m[4 * r + 3], o[3]);
    }
}

// The expected sum is formed in the same left-to-right order as a full four-term row-by-column dot
// product, so exact float equality holds only for that order.
TEST(Matrix4Test, ProductIsTheRowByRowFourTermSum) {
    const Matrix4 a = filledWith(0.9f);
    const Matrix4 b = filledWith(-2.1f);
    const Matrix4 p = Product(a, b);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float expected = a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] +
                                   a.m[4 * r + 2] * b.m[8 + c] + a.m[4 * r + 3] * b.m[12 + c];
            EXPECT_EQ(p.m[4 * r + c], expected) << r << "," << c;
        }
    }

    Matrix4 inPlace = a;
    inPlace.Multiply(b);
    Matrix4 squared = a;
    // Multiplying a matrix by itself in place must still use the original values throughout,
    // matching Product(a, a).
    squared.Multiply(squared);
    const Matrix4 expectedSquare = Product(a, a);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(inPlace.m[i], p.m[i]) << i;
        EXPECT_EQ(squared.m[i], expectedSquare.m[i]) << i;
    }
}

TEST(Matrix4Test, ProductAppliesFirstOperandFirst) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (int trial = 0; trial < 20; ++trial) {
        Matrix4 a, b;
        a.SetTranslation(value(rng), value(rng), value(rng));
        a.RotateX(value(rng));
        a.RotateZ(value(rng));
        b.SetTranslation(value(rng), value(rng), value(rng));
        b.RotateY(value(rng));
        b.m[0] *= 1.5f; // a scale keeps the order observable beyond pure rotations
        const Vector3 p{value(rng), value(rng), value(rng)};
        const Vector3 viaProduct = transformPoint(Product(a, b), p);
        const Vector3 stepwise = transformPoint(b, transformPoint(a, p));
        EXPECT_NEAR(viaProduct.x, stepwise.x, 2e-5f);
        EXPECT_NEAR(viaProduct.y, stepwise.y, 2e-5f);
        EXPECT_NEAR(viaProduct.z, stepwise.z, 2e-5f);
    }
    // Non-commuting pair: translate along x, then quarter turn about z, versus the reverse.
    Matrix4 t;
    t.SetTranslation(1, 0, 0);
    Matrix4 r;
    r.SetIdentity();
    r.RotateZ(kHalfPi);
    const Vector3 tr = transformPoint(Product(t, r), {0, 0, 0});
    const Vector3 rt = transformPoint(Product(r, t), {0, 0, 0});
    EXPECT_NEAR(tr.x, 0.0f, 1e-6f);
    EXPECT_NEAR(tr.y, 1.0f, 1e-6f);
    EXPECT_NEAR(rt.x, 1.0f, 1e-6f);
    EXPECT_NEAR(rt.y, 0.0f, 1e-6f);
}

// Angles of up to ±7 rad exceed a full turn. Both products are checked, so the inverse must work
// from either side.
TEST(Matrix4Test, InvertRigidUndoesRandomRigidTransforms) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> offset(-100.0f, 100.0f);
    std::uniform_real_distribution<float> angle(-7.0f, 7.0f);
    for (int trial = 0; trial < 50; ++trial) {
        Matrix4 m;
        m.SetTranslation(offset(rng), offset(rng), offset(rng));
        m.RotateY(angle(rng));
        m.RotateX(angle(rng));
        m.RotateZ(angle(rng));
        Matrix4 inverse = m;
        inverse.InvertRigid();
        expectIdentityNear(Product(m, inverse), 1e-4f);
        expectIdentityNear(Product(inverse, m), 1e-4f);
    }
}

// The result's upper 3×3 block must be the old block transposed. Each new translation element j
// must be minus the dot product of the old translation with old row j.
TEST(Matrix4Test, InvertRigidMatchesFormulaToTheBit) {
    Matrix4 m;
    m.SetTranslation(4.5f, -7.25f, 0.3f);
    m.RotateZ(0.4f);
    m.RotateX(-1.1f);
    m.m[3] = 0.5f; // stray values in the last column are not carried over
    m.m[11] = -2.0f;
    m.m[15] = 3.0f;
    const Matrix4 old = m;
    m.InvertRigid();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.m[4 * r + c], old.m[4 * c + r]);
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float expected =
            -(old.m[12] * old.m[4 * j] + old.m[13] * old.m[4 * j + 1] + old.m[14] * old.m[4 * j + 2]);
        EXPECT_EQ(m.m[12 + j], expected);
    }
    // The stray last-column values set above are replaced by 0, 0, 0, 1.
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[11], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

} // namespace
} // namespace ostrel

// 4x4 single-precision transform for row vectors: a point (x, y, z, 1) becomes p * M, so element
// m[4 * row + column] sits where OpenGL's glLoadMatrixf expects it and the translation lives in
// m[12..14]. A * B applies A first, then B. Angles are radians; cosine and sine are taken in double
// and rounded to float, all other arithmetic rounds to float after every step.
#pragma once

namespace ostrel {

struct Matrix4 {
    float m[16] = {};

    static constexpr Matrix4 Identity() {
        return {
            {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
    }

    void SetIdentity();
    // Identity with translation (tx, ty, tz).
    void SetTranslation(float tx, float ty, float tz);
    // this = this * b. Safe when b is this matrix itself.
    void Multiply(const Matrix4& b);
    // this = this * R(angle): the rotation applies after what the matrix already does, including its
    // translation, so SetTranslation followed by a rotation turns the translated point about the origin.
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    // Inverse of a rotation-plus-translation matrix; scale or shear give a wrong result.
    void InvertRigid();
};

// a * b: applied to a point, a first and then b.
Matrix4 Product(const Matrix4& a, const Matrix4& b);

} // namespace ostrel

#pragma once
// Component-wise closeness of vectors for the engine tests.
#include <gtest/gtest.h>

#include "engine/Math.h"

namespace enginetest {

inline void ExpectVec(engine::Vector3 expected, engine::Vector3 actual, float tol = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

}  // namespace enginetest

#pragma once
// Gradient noise after Ken Perlin's improved noise (2002), the same value for the
// same input on every run and build.
namespace engine {

namespace Noise {

// Improved noise at a point: about -1..1, 0 at every lattice point.
double Improved(double x, double y, double z);

}  // namespace Noise

// Two-dimensional Perlin noise in 0..1 (0.5 at every whole (x, y)): the improved
// noise of the plane z = 0, moved from -1..1 to 0..1 and clamped.
float PerlinNoise(float x, float y);

}  // namespace engine

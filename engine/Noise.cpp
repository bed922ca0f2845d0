/*
 * Computes smooth, repeatable gradient noise from a fixed permutation table, with no mutable
 * state. Improved splits a point into a lattice cell and an offset inside it, hashes the cell's
 * eight corners through P, and blends the gradients from Grad with weights from Fade. PerlinNoise
 * samples that at z = 0 and rescales it.
 */
#include "engine/Noise.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Ken Perlin's permutation of 0..255.
constexpr int Permutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

int P(int i) {
    // The mask lets callers pass sums past 255, such as P(X) + Y + 1, and closes the lattice:
    // P(256) reads entry 0, so cells 255 and 0 join without a seam.
    return Permutation[i & 255];
}
double Fade(double t) {
    // Runs from 0 to 1 with zero slope and curvature at both ends, so no crease shows where cells
    // meet; 0.5 maps to 0.5.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}
double Lerp(double t, double a, double b) {
    return a + t * (b - a);
}
double Grad(int hash, double x, double y, double z) {
    // Four bits pick two axes and their signs: hash 0 gives x + y, hash 15 gives -y - z.
    int h = hash & 15;
    double u = h < 8 ? x : y;
    double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

}  // namespace

double Noise::Improved(double x, double y, double z) {
    // Must come before the integer casts, which are undefined for NaN and infinity.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0.0;
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    // The lattice repeats every 256 cells; the cell index wraps (two's complement & 255).
    int X = static_cast<int>(static_cast<long long>(std::fmod(fx, 256.0)) & 255);
    int Y = static_cast<int>(static_cast<long long>(std::fmod(fy, 256.0)) & 255);
    // fmod keeps even huge coordinates within long long; z = -1.25 floors to -2, wraps to 254 and
    // leaves the offset 0.75.
    int Z = static_cast<int>(static_cast<long long>(std::fmod(fz, 256.0)) & 255);
    x -= fx;
    y -= fy;
    z -= fz;
    double u = Fade(x), v = Fade(y), w = Fade(z);
    int A = P(X) + Y, AA = P(A) + Z, AB = P(A + 1) + Z;
    int B = P(X + 1) + Y, BA = P(B) + Z, BB = P(B + 1) + Z;
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(P(AA), x, y, z), Grad(P(BA), x - 1, y, z)),
                     Lerp(u, Grad(P(AB), x, y - 1, z), Grad(P(BB), x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(P(AA + 1), x, y, z - 1), Grad(P(BA + 1), x - 1, y, z - 1)),
                     Lerp(u, Grad(P(AB + 1), x, y - 1, z - 1), Grad(P(BB + 1), x - 1, y - 1, z - 1))));
}

float PerlinNoise(float x, float y) {
    double n = Noise::Improved(static_cast<double>(x), static_cast<double>(y), 0.0);
    return static_cast<float>(std::clamp((n + 1.0) * 0.5, 0.0, 1.0));
}

}  // namespace engine

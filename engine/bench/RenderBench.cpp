// Frame cost of 1,000 objects with renderers and particle systems against an
// empty frame, and 1,000 ray casts against 1,000 colliders against the bare
// ray-sphere maths. "allocs/frame" counts heap allocations in the timed loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldMatrix.h"

// The counting allocation functions of this executable.
#include "engine/bench/CountingAllocator.h"

namespace {

using namespace engine;

// What a ship's per-frame visuals do: move a little and write its overlay amounts.
struct ShipVisual : Component {
    MaterialPropertyBlock block;
    MeshRenderer* renderer = nullptr;
    float phase = 0.0f;
    void Start() override { renderer = GetComponent<MeshRenderer>(); }
    void Update() override {
        phase += Time::DeltaTime();
        Vector3 p = GetObject().LocalPosition();
        p.y = 0.1f * std::sin(phase);
        GetObject().SetLocalPosition(p);
        renderer->GetPropertyBlock(block);
        block.SetFloat("_FrostAmount", 0.5f + 0.5f * std::sin(phase));
        renderer->SetPropertyBlock(block);
        benchmark::DoNotOptimize(renderer->WorldBounds());
    }
};

void BM_RenderEmptyFrame(benchmark::State& state) {
    TestEngine eng;
    for (auto _ : state) eng.Step(1.0 / 60.0);
}
BENCHMARK(BM_RenderEmptyFrame);

void BM_FrameWith1000RenderersAndParticleSystems(benchmark::State& state) {
    TestEngine eng;
    auto mesh = MakeBoxMesh();
    auto mat = std::make_shared<Material>(nullptr, "hull");
    for (int i = 0; i < 1000; ++i) {
        Object* ship = Object::Create("ship");
        ship->SetPosition({static_cast<float>(i % 40) * 3.0f, 0.0f, static_cast<float>(i / 40) * 3.0f});
        ship->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        ship->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        ship->AddComponent<ShipVisual>();
        Object* wake = Object::Create("wake", ship);
        ParticleSystem* ps = AddParticleSystem(*wake);
        ps->Main().startLifetime = 1.0f;
        ps->Main().maxParticles = 64;
        ps->Emission().rateOverTime = 20.0f;
        ps->Renderer()->SetSharedMaterial(mat);
    }
    eng.StepFrames(120, 1.0 / 60.0);  // to the steady state: ~20 particles per system
    long long before = engine::bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        eng.Step(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
    int particles = 0;
    for (auto* ps : FindObjectsOfType<ParticleSystem>()) particles += ps->ParticleCount();
    state.counters["particles"] = particles;
}
BENCHMARK(BM_FrameWith1000RenderersAndParticleSystems)->Unit(benchmark::kMicrosecond);

// 1,000 spheres and boxes on a 40 x 25 grid in the sea plane; rays from a
// 45-degree camera height down through grid points.
std::vector<Ray> Rays() {
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        Vector3 target{static_cast<float>(i % 40) * 3.0f + 0.3f, 0.0f, static_cast<float>((i * 7) % 25) * 3.0f};
        rays.emplace_back(target + Vector3{0, 12, -12}, Vector3{0, -12, 12});
    }
    return rays;
}

void BM_1000RaycastsAgainst1000Colliders(benchmark::State& state) {
    TestEngine eng;
    for (int i = 0; i < 1000; ++i) {
        Object* o = Object::Create("entity");
        o->SetPosition({static_cast<float>(i % 40) * 3.0f, 0.0f, static_cast<float>(i / 40) * 3.0f});
        if (i % 2) {
            o->AddComponent<SphereCollider>()->SetRadius(1.0f);
        } else {
            o->AddComponent<BoxCollider>()->SetSize({2, 1, 3});
        }
    }
    std::vector<Ray> rays = Rays();
    RaycastHit hits[32];
    eng.Step();
    long long total = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) total += Physics::RaycastNonAlloc(r, hits);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits/cast"] = static_cast<double>(total) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_1000RaycastsAgainst1000Colliders)->Unit(benchmark::kMicrosecond);

// The same after a ship moved: the world boxes of every collider are rebuilt first.
void BM_1000RaycastsAfterAMove(benchmark::State& state) {
    TestEngine eng;
    Object* mover = nullptr;
    for (int i = 0; i < 1000; ++i) {
        Object* o = Object::Create("entity");
        o->SetPosition({static_cast<float>(i % 40) * 3.0f, 0.0f, static_cast<float>(i / 40) * 3.0f});
        o->AddComponent<SphereCollider>()->SetRadius(1.0f);
        mover = o;
    }
    std::vector<Ray> rays = Rays();
    RaycastHit hits[32];
    float x = 0.0f;
    for (auto _ : state) {
        mover->SetPosition({x += 0.001f, 0.0f, 0.0f});
        for (const Ray& r : rays) benchmark::DoNotOptimize(Physics::RaycastNonAlloc(r, hits));
    }
}
BENCHMARK(BM_1000RaycastsAfterAMove)->Unit(benchmark::kMicrosecond);

// The baseline: the same rays against 1,000 spheres in a flat array.
void BM_BareRaySphereLoop1000x1000(benchmark::State& state) {
    struct Sphere {
        Vector3 c;
        float r;
    };
    std::vector<Sphere> spheres;
    for (int i = 0; i < 1000; ++i) {
        spheres.push_back({{static_cast<float>(i % 40) * 3.0f, 0.0f, static_cast<float>(i / 40) * 3.0f}, 1.0f});
    }
    std::vector<Ray> rays = Rays();
    long long total = 0;
    for (auto _ : state) {
        for (const Ray& ray : rays) {
            for (const Sphere& s : spheres) {
                Vector3 m = ray.origin - s.c;
                float b = Vector3::Dot(m, ray.direction);
                float c = Vector3::Dot(m, m) - s.r * s.r;
                float disc = b * b - c;
                total += (c > 0.0f && b <= 0.0f && disc >= 0.0f) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BareRaySphereLoop1000x1000)->Unit(benchmark::kMicrosecond);

// A wake ribbon's mesh as its point count moves by one (256 points at most,
// between 200 and 208): two vertices a point, then the index list. Argument 0
// alternates two lists of the same lengths that differ from their first index
// on (each one checked and converted whole, the baseline); 1 cuts and grows the
// same list, as the ribbon does (a grown list checks only what it adds).
void BM_MeshRibbonIndicesAsThePointCountMoves(benchmark::State& state) {
    constexpr int Points = 256;
    std::vector<int> quads, shifted;
    for (int k = 0; k < Points - 1; ++k) {
        const int b = 2 * k;
        quads.insert(quads.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        shifted.insert(shifted.end(), {b + 1, b + 2, b, b, b + 2, b + 3});
    }
    Mesh mesh("ribbon");
    const bool sameList = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        const int points = 200 + (step < 8 ? step : 16 - step);
        const std::vector<int>& list = sameList || step % 2 == 0 ? quads : shifted;
        step = (step + 1) % 16;
        benchmark::DoNotOptimize(mesh.EditVertices(2 * points).data());
        benchmark::DoNotOptimize(mesh.SetTriangles(std::span<const int>(list.data(), 6u * (points - 1)), 0, false));
    }
}
BENCHMARK(BM_MeshRibbonIndicesAsThePointCountMoves)->Arg(0)->Arg(1);

// The world matrices of 2,000 interface items four levels down (canvas, panel,
// row, item), asked in the order a walk of the tree asks them: argument 0 takes
// each item's whole chain (the baseline), 1 the frame's cache, each parent
// taken once.
void BM_WorldMatricesOf2000ItemsFourLevelsDown(benchmark::State& state) {
    TestEngine eng;
    Object* canvas = Object::Create("canvas");
    canvas->SetLocalPosition({640, 360, 0});
    std::vector<Object*> items;
    for (int p = 0; p < 20; ++p) {
        Object* panel = Object::Create("panel", canvas);
        panel->SetLocalPosition({static_cast<float>(p) * 30.5f - 300.0f, 100.25f, 0});
        for (int r = 0; r < 10; ++r) {
            Object* row = Object::Create("row", panel);
            row->SetLocalPosition({4.0f, static_cast<float>(r) * -18.5f, 0});
            for (int i = 0; i < 10; ++i) {
                Object* item = Object::Create("item", row);
                item->SetLocalPosition({static_cast<float>(i) * 12.25f, 0.5f, 0});
                items.push_back(item);
            }
        }
    }
    const bool cached = state.range(0) != 0;
    WorldMatrixCache cache;
    for (auto _ : state) {
        cache.Reset();
        float sum = 0.0f;
        for (const Object* item : items) sum += (cached ? cache.LocalToWorld(*item) : LocalToWorldMatrix(*item))(0, 3);
        benchmark::DoNotOptimize(sum);
    }
    Engine::DestroyAllObjects();
}
BENCHMARK(BM_WorldMatricesOf2000ItemsFourLevelsDown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

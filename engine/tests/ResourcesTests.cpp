#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A builder that only carries a number, to tell templates apart.
struct Marker {
    int mark = 0;
    void operator()(engine::Object&) const {}
};

engine::TemplateBuilder Marking(int mark) {
    return Marker{mark};
}

// The number of a template's builder, or -1 without a template.
int Mark(const std::shared_ptr<const engine::Template>& t) {
    if (!t) return -1;
    const Marker* marker = t->builder.target<Marker>();
    return marker ? marker->mark : -2;
}

// Lookups are remembered per path; every registration, replacement and removal
// after a lookup is seen by the next one, from the same path text or another
// buffer that holds the same or another path.
TEST(Resources, ALookupSeesEveryLaterChangeOfTheTemplates) {
    engine::Resources::ResetForTests();
    constexpr std::string_view Path = "Ships/Probe";
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), -1);
    engine::Resources::RegisterTemplate(std::string(Path), Marking(1));
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), 1);  // registered after a miss
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), 1);
    engine::Resources::RegisterTemplate(std::string(Path), Marking(2));
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), 2);  // replaced
    engine::Resources::RegisterTemplate("Ships/Other", Marking(3));
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), 2);  // another one registered

    // One buffer, first one path and then another of the same length.
    std::string buffer = "Ships/Probe";
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(buffer)), 2);
    buffer = "Ships/Other";
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(buffer)), 3);
    buffer = "Ships/Probx";
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(buffer)), -1);

    engine::Resources::Unregister(Path);
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), -1);
    engine::Resources::RegisterTemplate(std::string(Path), Marking(4));
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), 4);
    engine::Resources::ResetForTests();
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate(Path)), -1);
    EXPECT_EQ(Mark(engine::Resources::LoadTemplate("Ships/Other")), -1);

    // More paths than lookups are remembered, each looked up twice around a replacement of all of them.
    std::vector<std::string> paths;
    for (int i = 0; i < 600; ++i) paths.push_back("Many/" + std::to_string(i));
    for (int i = 0; i < 600; ++i) engine::Resources::RegisterTemplate(paths[i], Marking(i));
    for (int i = 0; i < 600; ++i) ASSERT_EQ(Mark(engine::Resources::LoadTemplate(paths[i])), i) << i;
    for (int i = 0; i < 600; i += 2) engine::Resources::RegisterTemplate(paths[i], Marking(1000 + i));
    for (int i = 599; i >= 0; --i) {
        ASSERT_EQ(Mark(engine::Resources::LoadTemplate(paths[i])), i % 2 ? i : 1000 + i) << i;
    }
    engine::Resources::ResetForTests();
}

// A lookup does not keep a removed template alive.
TEST(Resources, ARemovedTemplateIsLetGo) {
    engine::Resources::ResetForTests();
    engine::Resources::RegisterTemplate("Ships/Gone", Marking(1));
    std::weak_ptr<const engine::Template> seen = engine::Resources::LoadTemplate("Ships/Gone");
    EXPECT_FALSE(seen.expired());
    engine::Resources::Unregister("Ships/Gone");
    EXPECT_TRUE(seen.expired());
    engine::Resources::ResetForTests();
}

}  // namespace

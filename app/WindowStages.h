#pragma once
// What the main job adds when it runs in a window: a picture of each stage of
// the road (--screenshots DIR).
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace app {

class StageShots {
public:
    // Writes the frame now being drawn to a file; set by the window's owner.
    std::function<void(std::string path)> request;
    std::string folder;  // empty: no pictures

    // The first time a stage is reached its frame becomes "<folder>/NN-<stage>.png".
    void Reach(std::string_view stage) {
        if (folder.empty() || !request || !_reached.insert(std::string(stage)).second) return;
        char number[8];
        std::snprintf(number, sizeof number, "%02d-", static_cast<int>(_reached.size()));
        request(folder + "/" + number + std::string(stage) + ".png");
    }
    bool Reached(std::string_view stage) const { return _reached.count(std::string(stage)) != 0; }

private:
    std::set<std::string> _reached;
};

}  // namespace app

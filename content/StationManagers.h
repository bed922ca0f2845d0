#pragma once
// The gameplay scene's haven station managers, one of each kind, with the
// windows' templates and the ship designs they hand over.
namespace engine {
class Object;
}

namespace QELT::Content {

void BuildStationManagers(engine::Object& root);

}  // namespace QELT::Content

#pragma once
// The event calendar side panel: so far only what the menu bar calls to make it
// and flip its visibility; its content comes with the calendar.
#include <string_view>

#include "engine/Component.h"

namespace QELT::UI {

class CalendarController : public engine::Component {
public:
    std::string_view TypeName() const override { return "CalendarController"; }

    // Once per instance, after it is made from its template.
    void Init() { _initialized = true; }
    bool Initialized() const { return _initialized; }
    bool IsVisible() const;
    void SetVisible(bool visible);

private:
    bool _initialized = false;
};

}  // namespace QELT::UI

#pragma once
#include <string_view>

// Registers the event calendar's side panel ("UI/EventCalendar") when absent.
namespace QELT::Content {

inline constexpr std::string_view CalendarTemplatePath = "UI/EventCalendar";

void RegisterCalendarTemplates();

}  // namespace QELT::Content

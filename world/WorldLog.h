#pragma once
// Log lines of the world's components, formatted only when a sink takes them:
// ship entries and segments arrive by the hundred per frame.
#include <string_view>

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::World {

template <typename... Args>
void LogLine(engine::LogLevel level, std::string_view format, const Args&... args) {
    engine::Log::WriteFormat(level, format, args...);
}
template <typename... Args>
void LogInfo(std::string_view format, const Args&... args) {
    LogLine(engine::LogLevel::Info, format, args...);
}
template <typename... Args>
void LogWarning(std::string_view format, const Args&... args) {
    LogLine(engine::LogLevel::Warning, format, args...);
}
template <typename... Args>
void LogError(std::string_view format, const Args&... args) {
    LogLine(engine::LogLevel::Error, format, args...);
}

}  // namespace QELT::World

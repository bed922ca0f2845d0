#pragma once
// A test's subscription to a static event, removed when it goes out of scope,
// so that a test's listeners never outlive it:
//     auto heard = Testing::Listen(Store::OnChanged, [&] { ++changes; });
#include <utility>

#include "engine/Event.h"

namespace QELT::Testing {

template <class... Args>
class EventListener {
public:
    template <class Handler>
    EventListener(engine::Event<Args...>& event, Handler&& handler)
        : _event(event), _token(event.Subscribe(std::forward<Handler>(handler))) {}
    ~EventListener() { _event.Unsubscribe(_token); }
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

private:
    engine::Event<Args...>& _event;
    engine::EventToken _token;
};

template <class... Args, class Handler>
[[nodiscard]] EventListener<Args...> Listen(engine::Event<Args...>& event, Handler&& handler) {
    return EventListener<Args...>(event, std::forward<Handler>(handler));
}

}  // namespace QELT::Testing

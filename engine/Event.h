#pragma once
// engine::Event<Args...>: synchronous multicast callbacks.
//
// Subscribers run in subscription order. Subscribing or unsubscribing while the
// event is being raised does not disturb that raise: the raise walks the list as
// it was when it began. The list is copied only when it changes while a raise
// walks it (else it changes in place), so raising an event allocates nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a subscriber; the token removes it again.
    EventToken Subscribe(Handler handler) {
        EventToken token = ++_lastToken;
        Entry entry{token, std::make_shared<Handler>(std::move(handler))};
        if (List* own = Unshared()) {
            own->push_back(std::move(entry));
            return token;
        }
        auto next = std::make_shared<List>(_list ? *_list : List{});
        next->push_back(std::move(entry));
        _list = std::move(next);
        return token;
    }

    // Removes a subscriber; unknown or already removed tokens are ignored.
    void Unsubscribe(EventToken token) {
        if (!_list) return;
        if (List* own = Unshared()) {
            for (auto it = own->begin(); it != own->end(); ++it) {
                if (it->token != token) continue;
                own->erase(it);
                if (own->empty()) _list.reset();
                return;
            }
            return;
        }
        auto next = std::make_shared<List>();
        next->reserve(_list->size());
        bool found = false;
        for (const auto& entry : *_list) {
            if (entry.token == token) {
                found = true;
                continue;
            }
            next->push_back(entry);
        }
        if (found) _list = next->empty() ? nullptr : std::move(next);
    }

    void Clear() { _list.reset(); }

    size_t SubscriberCount() const { return _list ? _list->size() : 0; }
    bool HasSubscribers() const { return SubscriberCount() != 0; }

    template <typename... CallArgs>
    void Raise(CallArgs&&... args) const {
        if (!_list) return;
        std::shared_ptr<const List> snapshot = _list;  // keeps this raise's list alive
        for (const auto& entry : *snapshot) {
            (*entry.handler)(args...);
        }
    }

    template <typename... CallArgs>
    void operator()(CallArgs&&... args) const {
        Raise(std::forward<CallArgs>(args)...);
    }

private:
    struct Entry {
        EventToken token;
        std::shared_ptr<Handler> handler;
    };
    using List = std::vector<Entry>;
    // The list when no raise holds it (it may change in place), else nullptr.
    // Every list is made here as a List, so writing to it is allowed.
    List* Unshared() const { return _list && _list.use_count() == 1 ? const_cast<List*>(_list.get()) : nullptr; }
    std::shared_ptr<const List> _list;
    EventToken _lastToken = 0;
};

// Removes a subscription when it goes out of scope (components that subscribe on
// enable and must let go on disable or destroy).
class EventSubscription {
public:
    EventSubscription() = default;
    template <typename... Args>
    EventSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler) {
        EventToken token = event.Subscribe(std::move(handler));
        Event<Args...>* e = &event;
        _remove = [e, token] { e->Unsubscribe(token); };
    }
    EventSubscription(EventSubscription&& other) noexcept : _remove(std::move(other._remove)) {
        other._remove = nullptr;
    }
    EventSubscription& operator=(EventSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _remove = std::move(other._remove);
            other._remove = nullptr;
        }
        return *this;
    }
    ~EventSubscription() { Reset(); }
    void Reset() {
        if (_remove) {
            auto r = std::move(_remove);
            _remove = nullptr;
            r();
        }
    }
    bool Active() const { return static_cast<bool>(_remove); }

private:
    std::function<void()> _remove;
};

}  // namespace engine

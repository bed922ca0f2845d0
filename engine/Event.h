#pragma once
// engine::Event<Args...>: synchronous multicast callbacks.
//
// Subscribers run in subscription order. Subscribing or unsubscribing while the
// event is being raised does not disturb that raise: the raise walks the list as
// it was when it began. The list is copied only when it changes, so raising an
// event allocates nothing.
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
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        EventToken token = ++lastToken_;
        next->push_back({token, std::make_shared<Handler>(std::move(handler))});
        list_ = std::move(next);
        return token;
    }

    // Removes a subscriber; unknown or already removed tokens are ignored.
    void Unsubscribe(EventToken token) {
        if (!list_) return;
        auto next = std::make_shared<List>();
        next->reserve(list_->size());
        bool found = false;
        for (const auto& entry : *list_) {
            if (entry.token == token) {
                found = true;
                continue;
            }
            next->push_back(entry);
        }
        if (found) list_ = next->empty() ? nullptr : std::move(next);
    }

    void Clear() { list_.reset(); }

    size_t SubscriberCount() const { return list_ ? list_->size() : 0; }
    bool HasSubscribers() const { return SubscriberCount() != 0; }

    template <typename... CallArgs>
    void Raise(CallArgs&&... args) const {
        if (!list_) return;
        std::shared_ptr<const List> snapshot = list_;  // keeps this raise's list alive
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
    std::shared_ptr<const List> list_;
    EventToken lastToken_ = 0;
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
        remove_ = [e, token] { e->Unsubscribe(token); };
    }
    EventSubscription(EventSubscription&& other) noexcept : remove_(std::move(other.remove_)) {
        other.remove_ = nullptr;
    }
    EventSubscription& operator=(EventSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            remove_ = std::move(other.remove_);
            other.remove_ = nullptr;
        }
        return *this;
    }
    ~EventSubscription() { Reset(); }
    void Reset() {
        if (remove_) {
            auto r = std::move(remove_);
            remove_ = nullptr;
            r();
        }
    }
    bool Active() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

}  // namespace engine

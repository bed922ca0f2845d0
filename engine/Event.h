#pragma once
// engine::Event<Args...>: synchronous multicast callbacks.
//
// Subscribers run in subscription order. Subscribing or unsubscribing while the
// event is being raised does not disturb that raise: the raise walks the list as
// it was when it began. The list is copied only when it changes while a raise
// walks it (else it changes in place), so raising an event allocates nothing.
// The list holds the handlers themselves: a subscriber costs no allocation of
// its own beyond what its handler's captures need.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/KeptMemory.h"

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
        if (List* own = Unshared()) {
            own->Append(token, std::move(handler));
            return token;
        }
        auto next = _list ? MakeList(*_list) : MakeList();
        next->Append(token, std::move(handler));
        _list = std::move(next);
        return token;
    }

    // Removes a subscriber; unknown or already removed tokens are ignored.
    void Unsubscribe(EventToken token) {
        if (!_list) return;
        const std::size_t at = _list->Find(token);
        if (at == List::npos) return;
        if (List* own = Unshared()) {
            own->Erase(at);
            if (own->Size() == 0) _list.reset();
            return;
        }
        if (_list->Size() == 1) {
            _list.reset();
            return;
        }
        auto next = MakeList(*_list);
        next->Erase(at);
        _list = std::move(next);
    }

    void Clear() { _list.reset(); }

    size_t SubscriberCount() const { return _list ? _list->Size() : 0; }
    bool HasSubscribers() const { return SubscriberCount() != 0; }

    template <typename... CallArgs>
    void Raise(CallArgs&&... args) const {
        if (!_list) return;
        std::shared_ptr<const List> snapshot = _list;  // keeps this raise's list alive
        const std::size_t count = snapshot->Size();
        for (std::size_t i = 0; i < count; ++i) snapshot->HandlerAt(i)(args...);
    }

    template <typename... CallArgs>
    void operator()(CallArgs&&... args) const {
        Raise(std::forward<CallArgs>(args)...);
    }

private:
    // The subscribers in their order, the handlers held in the list itself: the
    // first few in the list's own block (most events have one or two), the rest
    // in a vector beside it.
    class List {
    public:
        static constexpr std::size_t npos = static_cast<std::size_t>(-1);
        static constexpr std::size_t Inline = 2;

        std::size_t Size() const { return _size; }
        const Handler& HandlerAt(std::size_t i) const {
            return i < Inline ? _first[i].handler : _rest[i - Inline].handler;
        }
        std::size_t Find(EventToken token) const {
            for (std::size_t i = 0; i < _size; ++i) {
                if (At(i).token == token) return i;
            }
            return npos;
        }
        void Append(EventToken token, Handler handler) {
            if (_size < Inline) {
                _first[_size] = Entry{token, std::move(handler)};
            } else {
                _rest.push_back(Entry{token, std::move(handler)});
            }
            ++_size;
        }
        // Takes out the entry at i (the others keep their order); its handler is
        // let go of at once.
        void Erase(std::size_t i) {
            for (; i + 1 < _size; ++i) At(i) = std::move(At(i + 1));
            --_size;
            if (_size >= Inline) {
                _rest.pop_back();
            } else {
                _first[_size] = Entry{};
            }
        }

    private:
        struct Entry {
            EventToken token = 0;
            Handler handler;
        };
        Entry& At(std::size_t i) { return i < Inline ? _first[i] : _rest[i - Inline]; }
        const Entry& At(std::size_t i) const { return i < Inline ? _first[i] : _rest[i - Inline]; }

        Entry _first[Inline];
        std::vector<Entry> _rest;
        std::size_t _size = 0;
    };
    // Lists come and go with their events (an object's events with the object):
    // their blocks are kept for the next ones.
    template <typename... From>
    static std::shared_ptr<List> MakeList(const From&... from) {
        return std::allocate_shared<List>(detail::KeptAllocator<List>{}, from...);
    }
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

#pragma once
// A multicast callback: listeners are called in the order they were added. A listener added or
// removed while the event is being raised takes effect from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener f) {
        const int id = nextId++;
        listeners.push_back({id, std::move(f)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    int GetListenerCount() const { return static_cast<int>(listeners.size()); }

    void Invoke(Args... args) const {
        const auto copy = listeners;
        for (const auto& e : copy)
            if (e.f) e.f(args...);
    }

  private:
    struct Entry {
        int id;
        Listener f;
    };
    std::vector<Entry> listeners;
    int nextId = 1;
};

}  // namespace engine

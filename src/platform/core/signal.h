#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace platform {

enum class ConnectMode {
  Persistent,
  OneShot,  // the connection is dropped just before its first call
};

// Names one connection of one signal, for disconnect().
struct Connection {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// A user signal with arguments. Handlers run in the order they were connected. A handler may connect,
// disconnect or emit during an emission: connections made during an emission are not called by it,
// connections removed during it are not called any more. A handler bound to a target object is
// skipped and dropped once the target has been freed. Main thread only.
template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Connection connect(Handler handler, ConnectMode mode = ConnectMode::Persistent) {
    return add(std::move(handler), {}, false, mode);
  }

  // The handler belongs to `target`: it is not called after the target was freed.
  Connection connect(const Object& target, Handler handler, ConnectMode mode = ConnectMode::Persistent) {
    return add(std::move(handler), target.life(), true, mode);
  }

  // A method of a target object.
  template <typename T, typename... P>
  Connection connect(T* target, void (T::*method)(P...), ConnectMode mode = ConnectMode::Persistent) {
    return add([target, method](Args... args) { (target->*method)(args...); }, target->life(), true, mode);
  }

  // False when the connection was not (or no longer) there.
  bool disconnect(Connection connection) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if ((*it)->id == connection.id) {
        const bool was_live = (*it)->connected && target_alive(**it);
        (*it)->connected = false;
        slots_.erase(it);
        return was_live;
      }
    }
    return false;
  }

  // Drops every connection bound to `target`.
  void disconnect_all(const Object& target) {
    std::erase_if(slots_, [&](const std::shared_ptr<Slot>& slot) {
      if (slot->target.lock() != target.life()) return false;
      slot->connected = false;
      return true;
    });
  }

  bool is_connected(Connection connection) const {
    for (const auto& slot : slots_)
      if (slot->id == connection.id) return slot->connected && target_alive(*slot);
    return false;
  }

  // Live connections (freed targets are not counted).
  std::size_t connection_count() const {
    std::size_t count = 0;
    for (const auto& slot : slots_)
      if (slot->connected && target_alive(*slot)) ++count;
    return count;
  }

  void emit(Args... args) {
    drop_dead();
    // The snapshot keeps the handlers alive even if the signal itself goes away during the emission;
    // nothing below touches `this`. Spent one-shot slots are dropped by the next call that edits the list.
    const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
    for (const auto& slot : snapshot) {
      if (!slot->connected || !target_alive(*slot)) continue;
      if (slot->mode == ConnectMode::OneShot) slot->connected = false;
      slot->handler(args...);
    }
  }

 private:
  struct Slot {
    std::uint64_t id = 0;
    Handler handler;
    std::weak_ptr<ObjectLife> target;
    bool bound = false;
    ConnectMode mode = ConnectMode::Persistent;
    bool connected = true;
  };

  static bool target_alive(const Slot& slot) {
    if (!slot.bound) return true;
    const auto life = slot.target.lock();
    return life && life->alive.load(std::memory_order_acquire);
  }

  Connection add(Handler handler, const std::shared_ptr<ObjectLife>& target, bool bound, ConnectMode mode) {
    drop_dead();
    auto slot = std::make_shared<Slot>();
    slot->id = ++last_id_;
    slot->handler = std::move(handler);
    slot->target = target;
    slot->bound = bound;
    slot->mode = mode;
    slots_.push_back(slot);
    return Connection{slot->id};
  }

  void drop_dead() {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& slot) { return !slot->connected || !target_alive(*slot); });
  }

  std::vector<std::shared_ptr<Slot>> slots_;
  std::uint64_t last_id_ = 0;
};

}  // namespace platform

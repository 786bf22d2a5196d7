#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace platform {

// Process-wide state keyed by its type. Each state type names itself through a static
// `state_type_name`, the name reported when a type is registered twice.
class StateRegistry {
 public:
  template <class T>
  bool manage(std::shared_ptr<T> state) {
    return states_.try_emplace(std::type_index(typeid(T)), std::move(state)).second;
  }

  template <class T>
  std::shared_ptr<T> try_get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  void clear() { states_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace platform

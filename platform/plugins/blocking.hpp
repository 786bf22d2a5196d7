#pragma once
#include "platform/app.hpp"

namespace platform::plugins {

// Runs `work` on the blocking pool and answers `invoke` with its value or its failure text.
template <class Work>
void answer_from_blocking_pool(App& app, const Invoke& invoke, Work work) {
  app.runtime().spawn_blocking([invoke, work = std::move(work)] {
    try {
      invoke.resolve(work());
    } catch (const std::exception& error) {
      invoke.reject(error.what());
    }
  });
}

}  // namespace platform::plugins

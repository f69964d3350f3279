#pragma once
#include <cstddef>
#include <functional>

namespace vhms::host {

// Runs `job` on a new thread with a stack of `stack_bytes` and waits for it to end.
// False when the thread cannot be created. `job` must not throw.
bool run_on_new_thread(std::size_t stack_bytes, const std::function<void()>& job);

}  // namespace vhms::host

#pragma once
#include <stdexcept>

namespace vhms {

// A failure reported to the page as it stands (validation messages, business refusals).
class ActionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vhms

#pragma once

#include "form.h"

#include <memory>

namespace toolkit {

// Holds a reference on the handler's own window instance for the handler's whole run, so that an
// Unload of that window in the middle of the handler leaves the instance alive; released on return
// and on the error path alike.
class HandlerFrame {
public:
    explicit HandlerFrame(Form& self)
        : m_self(self.shared_from_this())
    {
    }

    // A new counted reference to the window itself, for a temporary that a call takes.
    std::shared_ptr<Form> self() const { return m_self; }

    Status success() const { return kStatusOk; }

private:
    std::shared_ptr<Form> m_self;
};

} // namespace toolkit

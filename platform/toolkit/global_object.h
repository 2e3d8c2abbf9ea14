#pragma once

#include "default_instance.h"
#include "status.h"

#include <memory>

namespace toolkit {

class Form;

// The toolkit's global object; its Unload may be called on the window whose handler is running.
class GlobalObject {
public:
    Status Unload(const std::shared_ptr<Form>& form);
};

inline DefaultInstanceSlot<GlobalObject>& Global()
{
    return DefaultInstance<GlobalObject>();
}

} // namespace toolkit

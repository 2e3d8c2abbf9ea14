#pragma once

#include "default_instance.h"
#include "global_object.h"
#include "handler_frame.h"
#include "status.h"

namespace toolkit {

// The window operations every handler is made of, each followed by its status check.

// Creates the class's default instance if its slot is empty, then shows it.
template <class FormClass>
void showDefaultInstance()
{
    CreateDefaultInstance<FormClass>();
    checkStatus(DefaultInstance<FormClass>()->Show());
}

// Has Global unload the handler's own window through a temporary reference that is freed right after
// the status check, on the error path too; the frame keeps the instance alive meanwhile.
inline void unloadOwnWindow(const HandlerFrame& frame)
{
    CreateDefaultInstance<GlobalObject>();
    const std::shared_ptr<Form> window = frame.self();
    checkStatus(Global()->Unload(window));
}

} // namespace toolkit

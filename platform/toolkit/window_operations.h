#pragma once

#include "platform/toolkit/form.h"
#include "platform/toolkit/runtime_error.h"

#include <memory>

namespace toolkit {

// One program-wide slot per window class: empty until first use, then holding the class's only
// instance for the rest of the run.
template <class FormClass>
class DefaultInstanceSlot {
public:
    bool isEmpty() const { return !m_instance; }
    FormClass* operator->() const { return m_instance.get(); }
    FormClass& operator*() const { return *m_instance; }
    const std::shared_ptr<FormClass>& instance() const { return m_instance; }

private:
    template <class T>
    friend void CreateDefaultInstance();

    std::shared_ptr<FormClass> m_instance;
};

template <class FormClass>
DefaultInstanceSlot<FormClass>& DefaultInstance()
{
    static DefaultInstanceSlot<FormClass> slot;
    return slot;
}

// Fills the class's slot only when it is empty; loads and shows nothing.
template <class FormClass>
void CreateDefaultInstance()
{
    DefaultInstanceSlot<FormClass>& slot = DefaultInstance<FormClass>();
    if (slot.isEmpty())
        slot.m_instance = std::make_shared<FormClass>();
}

// The toolkit's global object; its Unload may be called on the window whose handler is running.
class GlobalObject {
public:
    Status Unload(const std::shared_ptr<Form>& form)
    {
        if (!form)
            return fail(error::kObjectVariableNotSet, QStringLiteral("Object variable not set: Unload was given no window"));
        form->unload();
        return kStatusOk;
    }
};

inline DefaultInstanceSlot<GlobalObject>& Global()
{
    return DefaultInstance<GlobalObject>();
}

// The window operations every handler is made of, each followed by its status check.

// Creates the class's default instance if its slot is empty, then shows it.
template <class FormClass>
void showDefaultInstance()
{
    CreateDefaultInstance<FormClass>();
    checkStatus(DefaultInstance<FormClass>()->Show());
}

// Has Global unload the handler's own window, through a counted reference to it that is freed right
// after the status check, on the error path too.
inline void unloadOwnWindow(Form& self)
{
    CreateDefaultInstance<GlobalObject>();
    const std::shared_ptr<Form> window = self.shared_from_this();
    checkStatus(Global()->Unload(window));
}

} // namespace toolkit

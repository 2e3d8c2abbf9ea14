#pragma once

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

} // namespace toolkit

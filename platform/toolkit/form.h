#pragma once

#include "platform/toolkit/form_description.h"
#include "platform/toolkit/runtime_error.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace toolkit {

class FormWindow;

using WindowHandle = quintptr;

enum class Event { Click, Timer };

// The handler of one event of one control; `index` is the member's index in a control array, else 0.
struct EventBinding {
    QString control;
    Event event = Event::Click;
    std::function<Status(short index)> handler;
};

// A window class's instance. The instance outlives its windows: Show loads a new window from the
// stored description when none is loaded, and Global's Unload destroys the window but keeps the instance.
class Form : public std::enable_shared_from_this<Form> {
public:
    explicit Form(FormDescription description);
    virtual ~Form();

    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Loads the window if it is not loaded, then displays it, modeless and without an owner.
    Status Show();
    Status hWnd(WindowHandle& handle) const;

    bool isLoaded() const;
    const FormDescription& description() const { return m_description; }
    // The loaded window, or null; for the layers above and for tests.
    FormWindow* window() const;

protected:
    // The class's handlers, bound by control name and event.
    virtual std::vector<EventBinding> eventBindings() { return {}; }

    template <class FormClass>
    EventBinding onClick(const QString& control, Status (FormClass::*handler)())
    {
        return {control, Event::Click, [this, handler](short) { return (static_cast<FormClass*>(this)->*handler)(); }};
    }

    template <class FormClass>
    EventBinding onClick(const QString& control, Status (FormClass::*handler)(short))
    {
        return {control, Event::Click, [this, handler](short index) { return (static_cast<FormClass*>(this)->*handler)(index); }};
    }

    template <class FormClass>
    EventBinding onTimer(const QString& control, Status (FormClass::*handler)())
    {
        return {control, Event::Timer, [this, handler](short) { return (static_cast<FormClass*>(this)->*handler)(); }};
    }

private:
    friend class GlobalObject;
    friend class Program;

    Status load();
    void unload();
    void raiseEvent(const QString& control, Event event, short index);

    FormDescription m_description;
    std::vector<EventBinding> m_bindings;
    bool m_bindingsMade = false;
    QPointer<FormWindow> m_window;
};

} // namespace toolkit

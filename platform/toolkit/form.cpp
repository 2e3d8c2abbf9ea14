#include "platform/toolkit/form.h"

#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"

namespace toolkit {

Form::Form(FormDescription description)
    : m_description(std::move(description))
{
}

Form::~Form()
{
    unload();
}

Status Form::Show()
{
    if (!m_window) {
        const Status status = load();
        if (status.failed())
            return status;
        m_window->display();
        return kStatusOk;
    }
    // A loaded window is only brought forward; nothing of it is built again.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return kStatusOk;
}

Status Form::hWnd(WindowHandle& handle) const
{
    if (!m_window)
        return fail(error::kObjectNotLoaded, QStringLiteral("Object was unloaded: '%1' has no window").arg(m_description.name));
    handle = WindowHandle(m_window->winId());
    return kStatusOk;
}

bool Form::isLoaded() const
{
    return !m_window.isNull();
}

FormWindow* Form::window() const
{
    return m_window.data();
}

Status Form::load()
{
    if (!m_bindingsMade) {
        m_bindings = eventBindings();
        m_bindingsMade = true;
    }
    QString error;
    std::unique_ptr<FormWindow> window = FormWindow::build(
        m_description, [this](const QString& control, Event event, short index) { raiseEvent(control, event, index); },
        [this] { unload(); }, error);
    if (!window)
        return fail(error::kInvalidPicture, error);
    m_window = window.release();
    Program::windowLoaded(*this);
    return kStatusOk;
}

void Form::unload()
{
    FormWindow* window = m_window.data();
    if (!window)
        return;
    m_window = nullptr;
    window->shutDown();
    // The shell may still be inside one of its own event functions (a close); delete it from the loop.
    window->deleteLater();
    Program::windowUnloaded(*this);
}

void Form::raiseEvent(const QString& control, Event event, short index)
{
    for (const EventBinding& binding : m_bindings) {
        if (binding.control == control && binding.event == event) {
            Program::dispatch([this, &binding, index] {
                // A counted reference for the handler's run keeps this instance, and with it the
                // binding that runs, alive even where nothing else holds the instance.
                const std::shared_ptr<Form> self = shared_from_this();
                return binding.handler(index);
            });
            return;
        }
    }
}

} // namespace toolkit

#include "platform/toolkit/program.h"

#include <QApplication>
#include <QMessageBox>

namespace toolkit {

namespace {

void showErrorBox(const RuntimeError& error)
{
    QMessageBox::critical(nullptr, Program::title(),
                          QStringLiteral("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.description()));
}

// Everything here lives on the UI thread: handlers run one at a time from the message loop.
struct ProgramState {
    QString title = QStringLiteral("Program");
    std::vector<Form*> loadedForms;
    bool running = false;
    bool endCheckPending = false;
    std::optional<int> endStatus;
    Program::ErrorReporter reporter = showErrorBox;
};

ProgramState& state()
{
    static ProgramState programState;
    return programState;
}

} // namespace

int Program::run(int& argc, char** argv, const ProjectDescription& project)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(project.title);
    QApplication::setApplicationVersion(project.version);
    QApplication::setOrganizationName(project.companyName);
    QApplication::setDesktopFileName(project.desktopFileName);
    // The program ends when no window is loaded, judged by the toolkit, not by Qt's last-window rule.
    QApplication::setQuitOnLastWindowClosed(false);
    setTitle(project.title);

    dispatch([&] {
        project.showStartUpForm();
        return kStatusOk;
    });

    state().running = true;
    const int exitStatus = state().endStatus ? *state().endStatus : QApplication::exec();
    state().running = false;
    // Windows and their embedded controls go while Qt is still there to take them down.
    unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitStatus;
}

void Program::dispatch(const std::function<Status()>& handler)
{
    if (state().endStatus)
        return;
    try {
        checkStatus(handler());
    } catch (const RuntimeError& error) {
        reportAndEnd(error);
        return;
    } catch (const std::bad_alloc&) {
        reportAndEnd(RuntimeError(error::kOutOfMemory, QStringLiteral("Out of memory")));
        return;
    } catch (const std::exception& exception) {
        reportAndEnd(RuntimeError(error::kInternal, QString::fromLocal8Bit(exception.what())));
        return;
    }
    scheduleEndCheck();
}

const QString& Program::title()
{
    return state().title;
}

void Program::setTitle(const QString& title)
{
    state().title = title;
}

int Program::loadedWindowCount()
{
    return int(state().loadedForms.size());
}

void Program::unloadAll()
{
    while (!state().loadedForms.empty())
        state().loadedForms.back()->unload();
}

std::optional<int> Program::endStatus()
{
    return state().endStatus;
}

void Program::setErrorReporter(ErrorReporter reporter)
{
    state().reporter = reporter ? std::move(reporter) : ErrorReporter(showErrorBox);
}

void Program::resetForTesting()
{
    state().endStatus.reset();
}

void Program::windowLoaded(Form& form)
{
    state().loadedForms.push_back(&form);
}

void Program::windowUnloaded(Form& form)
{
    std::erase(state().loadedForms, &form);
    scheduleEndCheck();
}

void Program::scheduleEndCheck()
{
    if (state().endCheckPending || !QCoreApplication::instance())
        return;
    state().endCheckPending = true;
    // Judged back in the message loop, so that a handler may unload a window and show it again.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            state().endCheckPending = false;
            if (state().loadedForms.empty() && !state().endStatus)
                end(0);
        },
        Qt::QueuedConnection);
}

void Program::reportAndEnd(const RuntimeError& error)
{
    // Decided before the report, so that nothing else runs while the message box is up.
    state().endStatus = kRuntimeErrorExitStatus;
    state().reporter(error);
    end(kRuntimeErrorExitStatus);
}

void Program::end(int exitStatus)
{
    state().endStatus = exitStatus;
    if (state().running)
        QCoreApplication::exit(exitStatus);
}

} // namespace toolkit

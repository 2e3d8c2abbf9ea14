#pragma once

#include "platform/toolkit/form.h"
#include "platform/toolkit/runtime_error.h"

#include <QString>

#include <functional>
#include <optional>

namespace toolkit {

struct ProjectDescription {
    QString title;
    QString version;
    QString companyName;
    QString desktopFileName;
    // Shows the start-up window: showDefaultInstance of its class.
    void (*showStartUpForm)() = nullptr;
};

// The toolkit's run time: the message loop, the dispatch boundary of every handler, the default
// handling of run-time errors and the end of the program once no window is left loaded.
class Program {
public:
    static constexpr int kRuntimeErrorExitStatus = 1;

    // Loads and shows the start-up window, runs the message loop and returns the exit status.
    static int run(int& argc, char** argv, const ProjectDescription& project);

    // Runs one handler; a run-time error stops here and gets the default handling.
    static void dispatch(const std::function<Status()>& handler);

    static const QString& title();
    static void setTitle(const QString& title);
    static int loadedWindowCount();
    static void unloadAll();

    // Set once the program has decided to end, with its exit status.
    static std::optional<int> endStatus();

    // The default report is a message box; tests watch it without a blocking dialog.
    using ErrorReporter = std::function<void(const RuntimeError& error)>;
    static void setErrorReporter(ErrorReporter reporter);
    // Forgets a decided end, so that one test process can run several programs' worth of cases.
    static void resetForTesting();

private:
    friend class Form;

    static void windowLoaded(Form& form);
    static void windowUnloaded(Form& form);
    static void scheduleEndCheck();
    static void reportAndEnd(const RuntimeError& error);
    static void end(int exitStatus);
};

} // namespace toolkit

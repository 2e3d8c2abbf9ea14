// A whole program run by the toolkit, for the process tests: the first argument names the scenario,
// the second the program's title, the third a picture that does not exist. What the program does and
// what a watcher inside it sees (a message box, a window it closes) goes to stdout, one line each.

#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"
#include "platform/toolkit/window_operations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString& missingPicture()
{
    static QString path;
    return path;
}

void unloadAndSay(toolkit::Form& self)
{
    toolkit::unloadOwnWindow(self);
    say(QStringLiteral("unloaded"));
}

class Trial;
class Broken;
void showBroken(toolkit::Form&, int);
void reloadThenUnload(toolkit::Form& self, int tick);

struct Scenario {
    const char* name;
    void (*showStartUpForm)();
    int interval;
    bool closeWindowAtOnce;
    void (*timerSteps)(toolkit::Form& self, int tick);
};

const Scenario kScenarios[] = {
    {"error-in-timer", toolkit::showDefaultInstance<Trial>, 100, false, showBroken},
    {"error-at-start-up", toolkit::showDefaultInstance<Broken>, 100, false, showBroken},
    {"unload-last-window", toolkit::showDefaultInstance<Trial>, 100, false, [](toolkit::Form& self, int) { unloadAndSay(self); }},
    {"reload-then-unload", toolkit::showDefaultInstance<Trial>, 100, false, reloadThenUnload},
    {"close-before-timer", toolkit::showDefaultInstance<Trial>, 1000, true, [](toolkit::Form& self, int) { unloadAndSay(self); }},
};

const Scenario*& scenario()
{
    static const Scenario* current = nullptr;
    return current;
}

class Trial : public toolkit::Form {
public:
    Trial()
        : toolkit::Form({.name = QStringLiteral("Trial"),
                         .properties = {.caption = QStringLiteral("Trial")},
                         .controls = {toolkit::Timer{.name = QStringLiteral("Timer1"), .interval = scenario()->interval}}})
    {
    }

    toolkit::Status Timer1_Timer()
    {
        ++m_ticks;
        say(QStringLiteral("tick %1").arg(m_ticks));
        scenario()->timerSteps(*this, m_ticks);
        return toolkit::kStatusOk;
    }

protected:
    std::vector<toolkit::EventBinding> eventBindings() override { return {onTimer(QStringLiteral("Timer1"), &Trial::Timer1_Timer)}; }

private:
    int m_ticks = 0;
};

class Broken : public toolkit::Form {
public:
    Broken()
        : toolkit::Form({.name = QStringLiteral("Broken"), .properties = {.picture = missingPicture()}})
    {
    }
};

void showBroken(toolkit::Form&, int)
{
    toolkit::CreateDefaultInstance<Broken>();
    toolkit::checkStatus(toolkit::DefaultInstance<Broken>()->Show());
    say(QStringLiteral("after failure"));
}

// The first tick reloads the only window, the second unloads it for good.
void reloadThenUnload(toolkit::Form& self, int tick)
{
    unloadAndSay(self);
    if (tick > 1)
        return;
    toolkit::CreateDefaultInstance<Trial>();
    toolkit::checkStatus(toolkit::DefaultInstance<Trial>()->Show());
    say(QStringLiteral("reloaded"));
}

// Reports a message box once it has been up for a few timer intervals, then accepts it; closes the
// start-up window as soon as it shows when the scenario says so.
void watch()
{
    static QElapsedTimer boxUp;
    static bool closed = false;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (!boxUp.isValid())
            boxUp.start();
        if (boxUp.elapsed() < 300)
            return;
        say(QStringLiteral("box title: ") + box->windowTitle());
        say(QStringLiteral("box text: ") + box->text().replace(QLatin1Char('\n'), QLatin1String("\\n")));
        boxUp.invalidate();
        box->accept();
        return;
    }
    if (!scenario()->closeWindowAtOnce || closed)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<toolkit::FormWindow*>(widget) && widget->isVisible()) {
            closed = true;
            say(QStringLiteral("closing ") + widget->objectName());
            widget->close();
        }
    }
}

void startWatcher()
{
    auto* watcher = new QTimer(QCoreApplication::instance());
    QObject::connect(watcher, &QTimer::timeout, watch);
    watcher->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWatcher)

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s scenario title missing-picture\n", argv[0]);
        return 2;
    }
    for (const Scenario& candidate : kScenarios) {
        if (std::strcmp(candidate.name, argv[1]) == 0)
            scenario() = &candidate;
    }
    if (!scenario()) {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    missingPicture() = QString::fromLocal8Bit(argv[3]);
    const toolkit::ProjectDescription project{
        .title = QString::fromLocal8Bit(argv[2]),
        .showStartUpForm = scenario()->showStartUpForm,
    };
    const int exitStatus = toolkit::Program::run(argc, argv, project);
    say(QStringLiteral("exit %1").arg(exitStatus));
    return exitStatus;
}

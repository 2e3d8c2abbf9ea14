// Window instances and their windows: default-instance slots, Show and Unload, the handler frame,
// run-time errors at the dispatch boundary, timers, hWnd and the end of the program.

#include "tests/toolkit/test_pictures.h"

#include "platform/toolkit/form.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/program.h"
#include "platform/toolkit/runtime_error.h"
#include "platform/toolkit/window_operations.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace toolkit;

namespace {

// One timer interval for the Ticking windows is 80 ms. Ticks are awaited for up to 20 s, far
// longer than three intervals, because a busy machine only delays them.
constexpr int kTickMs = 80;
constexpr int kTicksTimeoutMs = 20000;

// Set once in initTestCase. The Form constructors below read it, so no window that uses a picture
// may be built before then.
QString& pictureDirectory()
{
    static QString directory;
    return directory;
}

QString reloadIconPath()
{
    return pictureDirectory() + QStringLiteral("/reload.ico");
}

// Never written to disk, so a Broken window's picture cannot load.
QString missingPicturePath()
{
    return pictureDirectory() + QStringLiteral("/no_such_picture.jpg");
}

// Stands in for an embedded player: counts how often windows build one and how many are alive.
class StandInControl : public QWidget {
public:
    // s_built only ever grows; s_alive falls in the destructor, and cleanup demands 0, so every
    // control went with its window.
    explicit StandInControl(QWidget* parent)
        : QWidget(parent)
    {
        ++s_built;
        ++s_alive;
    }
    ~StandInControl() override { --s_alive; }

    static inline int s_built = 0;
    static inline int s_alive = 0;
};

// A window laid out like an episode window: an embedded control on top, a reload icon and a reload
// button below it, each with its own handler that unloads the window and shows the instance again.
class Reloadable : public Form {
public:
    // Image2 and Command1 sit side by side below the player, which covers the top 1500 units, so a
    // click at either control's centre cannot land on the player.
    Reloadable()
        : Form({.name = QStringLiteral("Reloadable"),
                .properties = {.caption = QStringLiteral("Reloadable"),
                               .borderStyle = BorderStyle::FixedSingle,
                               .startUpPosition = StartUpPosition::CenterScreen,
                               .clientWidth = 3000,
                               .clientHeight = 2250},
                .controls = {
                    EmbeddedControl{.name = QStringLiteral("Player1"),
                                    .rect = {0, 0, 3000, 1500},
                                    .create = [](QWidget* parent) { return new StandInControl(parent); }},
                    Image{.name = QStringLiteral("Image2"), .rect = {2400, 1650, 480, 480}, .picture = reloadIconPath()},
                    CommandButton{.name = QStringLiteral("Command1"), .rect = {0, 1650, 1500, 450}, .caption = QStringLiteral("Reload")},
                }})
    {
    }

    Status Image2_Click() { return reload(); }

    Status Command1_Click() { return reload(); }

    int reloads() const { return m_reloads; }
    int embeddedAliveAfterUnload() const { return m_embeddedAliveAfterUnload; }

protected:
    // Binds each control name above to its member handler.
    std::vector<EventBinding> eventBindings() override
    {
        return {onClick(QStringLiteral("Image2"), &Reloadable::Image2_Click),
                onClick(QStringLiteral("Command1"), &Reloadable::Command1_Click)};
    }

private:
    // Unloads this window from its own handler and shows its class again, as an episode's reload does.
    Status reload()
    {
        // The count is taken between the unload and the show, so 0 proves that the old player went
        // with the unload before the new window built its own.
        toolkit::unloadOwnWindow(*this);
        m_embeddedAliveAfterUnload = StandInControl::s_alive;
        toolkit::showDefaultInstance<Reloadable>();
        // Counted last: a test that waits for this count knows the show has already run.
        ++m_reloads;
        return kStatusOk;
    }

    int m_reloads = 0;
    // -1 until the first reload.
    int m_embeddedAliveAfterUnload = -1;
};

// A second window, so that one can be unloaded while another is left.
class Companion : public Form {
public:
    Companion()
        : Form({.name = QStringLiteral("Companion"), .properties = {.caption = QStringLiteral("Companion")}})
    {
    }
};

// A window whose background picture cannot be loaded, so that showing it fails.
class Broken : public Form {
public:
    Broken()
        : Form({.name = QStringLiteral("Broken"), .properties = {.picture = missingPicturePath()}})
    {
    }
};

// A temporary that a handler holds; the test watches it go.
struct Temporary {
};

// Its button shows Broken; the steps after the failing one must not run.
class Launcher : public Form {
public:
    Launcher()
        : Form({.name = QStringLiteral("Launcher"),
                .controls = {CommandButton{.name = QStringLiteral("Command1"), .rect = {0, 0, 1500, 450}, .caption = QStringLiteral("Open")}}})
    {
    }

    // Runs from a click or a dispatch. The launcher is held by its slot's shared_ptr, which
    // shared_from_this relies on.
    Status Command1_Click()
    {
        // Only a weak reference outlives the handler, so the test can see the temporary freed.
        const auto temporary = std::make_shared<Temporary>();
        m_temporary = temporary;
        // A counted reference held across the failing step, as an Unload's temporary is.
        auto temp = shared_from_this();
        toolkit::CreateDefaultInstance<Broken>();
        // checkStatus throws a RuntimeError when Show fails, so the increment below is skipped,
        // and both temporary and temp are released while the exception unwinds.
        toolkit::checkStatus(toolkit::DefaultInstance<Broken>()->Show());
        ++m_stepsAfterFailure;
        return kStatusOk;
    }

    bool temporaryReleased() const { return m_temporary.expired(); }
    int stepsAfterFailure() const { return m_stepsAfterFailure; }

protected:
    std::vector<EventBinding> eventBindings() override { return {onClick(QStringLiteral("Command1"), &Launcher::Command1_Click)}; }

private:
    std::weak_ptr<Temporary> m_temporary;
    int m_stepsAfterFailure = 0;
};

// Never used but by the slot test, so that its slot starts empty.
class Untouched : public Form {
public:
    Untouched()
        : Form({.name = QStringLiteral("Untouched")})
    {
    }
};

// A window with one timer; its handler notes when each tick came and unloads the window at a given tick.
class Ticking : public Form {
public:
    // The Timer is added as a control beside the picture box; if it names a container, that is
    // Picture1. An unloadAtTick of 0 never matches, because the tick list holds at least one entry
    // when it is compared.
    Ticking(Timer timer, int unloadAtTick)
        : Form({.name = QStringLiteral("Ticking"),
                .controls = {PictureBox{.name = QStringLiteral("Picture1"), .rect = {0, 0, 1500, 1500}}, timer}})
        , m_unloadAtTick(unloadAtTick)
    {
    }

    Status Timer1_Timer()
    {
        // Times are measured from the last showAndStartClock.
        m_ticks.push_back(m_sinceLoad.elapsed());
        if (int(m_ticks.size()) == m_unloadAtTick)
            toolkit::unloadOwnWindow(*this);
        return kStatusOk;
    }

    Status showAndStartClock()
    {
        // The clock starts and the list empties before Show, so a window that is loaded again
        // records its ticks afresh, timed from the new load.
        m_sinceLoad.start();
        m_ticks.clear();
        return Show();
    }

    const std::vector<qint64>& ticks() const { return m_ticks; }
    qint64 sinceLoad() const { return m_sinceLoad.elapsed(); }

protected:
    std::vector<EventBinding> eventBindings() override { return {onTimer(QStringLiteral("Timer1"), &Ticking::Timer1_Timer)}; }

private:
    int m_unloadAtTick = 0;
    QElapsedTimer m_sinceLoad;
    std::vector<qint64> m_ticks;
};

// A click as the window system delivers it: to whatever lies on top at that point of the window.
void clickAt(QWidget* window, QPoint position)
{
    // Sent to the native window rather than to a widget, so Qt routes it to the child on top; a
    // control without a widget of its own is still hit.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, position);
}

QPoint centreOf(const FormWindow* window, const QString& control)
{
    // The rect is in the window's coordinates; the queued-click test maps the centre into the
    // control's own coordinates.
    return window->controlRect(control).center();
}

// Steps of a handler that holds no window of its own, as the dispatch boundary runs them.
Status asHandler(const std::function<void()>& steps)
{
    // A failure inside the steps leaves by the exception that checkStatus throws, not by the
    // returned status.
    steps();
    return kStatusOk;
}

} // namespace

class ToolkitLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createDefaultInstanceFillsAnEmptySlotOnly();
    void showTwiceLoadsOnce();
    void showAfterTheUserClosedTheWindowLoadsAFreshOne();
    void unloadFromTheWindowsOwnHandlerThenShow_data();
    void unloadFromTheWindowsOwnHandlerThenShow();
    void clicksQueuedForAnUnloadedWindowAreDropped_data();
    void clicksQueuedForAnUnloadedWindowAreDropped();
    void programEndsWhenNoWindowIsLeftInTheLoop_data();
    void programEndsWhenNoWindowIsLeftInTheLoop();
    void closingTheLastWindowEndsTheProgram();
    void handlerThatLeavesNoWindowEndsTheProgram();
    void failingShowRaisesTheRuntimeError_data();
    void failingShowRaisesTheRuntimeError();
    void statusCheck_data();
    void statusCheck();
    void eachFailureCarriesItsOwnDescription();
    void hWndNeedsALoadedWindow();
    void timerTicksAboutOncePerInterval_data();
    void timerTicksAboutOncePerInterval();
    void timerGoesWithItsWindow_data();
    void timerGoesWithItsWindow();

private:
    // Holds reload.ico for the whole run; pictureDirectory points at its path.
    QTemporaryDir m_pictures;
    // Filled by the error reporter. A test that expects an error takes it out, and cleanup fails
    // on any error left.
    std::vector<RuntimeError> m_errors;
};

void ToolkitLifecycleTest::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    // Set before any Reloadable is built, since its constructor reads reloadIconPath().
    pictureDirectory() = m_pictures.path();
    // A 32-pixel icon: dark green on the left half, transparent on the right.
    toolkittest::writePicture(m_pictures.path(), QStringLiteral("reload.ico"),
                              toolkittest::bandedImage(32, {{16, Qt::darkGreen}, {16, Qt::transparent}}), "ico");
    // As in the program: the toolkit, not Qt's last-window rule, decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    // Errors the toolkit reports land in m_errors.
    Program::setErrorReporter([this](const RuntimeError& error) { m_errors.push_back(error); });
}

void ToolkitLifecycleTest::init()
{
    // Windows unloaded by the previous test are deleted later; flushing those deletions first
    // leaves no old window around when the program's state is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Program::resetForTesting();
}

void ToolkitLifecycleTest::cleanup()
{
    // Unloads everything, then runs the deferred deletions, so the embedded controls are destroyed
    // before s_alive is checked.
    Program::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(StandInControl::s_alive, 0);
    // exchange empties the list first, so an error here does not carry into the next test; QFAIL
    // stops at the first error.
    for (const RuntimeError& error : std::exchange(m_errors, {}))
        QFAIL(qPrintable(QStringLiteral("unexpected run-time error %1: %2").arg(error.number()).arg(error.description())));
}

void ToolkitLifecycleTest::createDefaultInstanceFillsAnEmptySlotOnly()
{
    // Only this test builds Untouched, so its slot is still empty here.
    QVERIFY(DefaultInstance<Untouched>().isEmpty());
    CreateDefaultInstance<Untouched>();
    QVERIFY(!DefaultInstance<Untouched>().isEmpty());
    const std::shared_ptr<Untouched> first = DefaultInstance<Untouched>().instance();
    QVERIFY2(!first->isLoaded(), "creating the instance loads nothing");
    // Filling a slot builds the instance only; no window exists until Show.
    QCOMPARE(Program::loadedWindowCount(), 0);

    // A second create keeps the instance it finds instead of building another; GlobalObject's
    // slot, reached through Global(), behaves the same way.
    CreateDefaultInstance<Untouched>();
    QCOMPARE(DefaultInstance<Untouched>().instance(), first);

    CreateDefaultInstance<GlobalObject>();
    GlobalObject* global = &*Global();
    CreateDefaultInstance<GlobalObject>();
    QCOMPARE(&*Global(), global);
}

void ToolkitLifecycleTest::showTwiceLoadsOnce()
{
    const int builtBefore = StandInControl::s_built;
    CreateDefaultInstance<Reloadable>();
    checkStatus(DefaultInstance<Reloadable>()->Show());
    FormWindow* window = DefaultInstance<Reloadable>()->window();
    QVERIFY(window && window->isVisible());
    QWidget* player = window->childControl(QStringLiteral("Player1"));

    // The second create and Show reuse the loaded window: the same window and the same player,
    // with only one StandInControl built in all.
    CreateDefaultInstance<Reloadable>();
    checkStatus(DefaultInstance<Reloadable>()->Show());
    QCoreApplication::processEvents();
    QCOMPARE(DefaultInstance<Reloadable>()->window(), window);
    QCOMPARE(window->childControl(QStringLiteral("Player1")), player);
    QCOMPARE(StandInControl::s_built, builtBefore + 1);
    QCOMPARE(Program::loadedWindowCount(), 1);
}

void ToolkitLifecycleTest::showAfterTheUserClosedTheWindowLoadsAFreshOne()
{
    CreateDefaultInstance<Reloadable>();
    const std::shared_ptr<Reloadable> instance = DefaultInstance<Reloadable>().instance();
    checkStatus(instance->Show());
    // A QPointer turns null once the old window or player is deleted, which the test waits for.
    QPointer<FormWindow> old = instance->window();
    QPointer<QWidget> oldPlayer = old->childControl(QStringLiteral("Player1"));
    const int builtBefore = StandInControl::s_built;

    // The user's close unloads the window at once and destroys its player then and there, while
    // the window object itself may go later.
    QVERIFY(old->close());
    QVERIFY(!instance->isLoaded());
    QVERIFY2(!oldPlayer, "the embedded control goes with the close");

    // Show on the same instance loads a new window with a new player; the instance in the slot
    // stays the same.
    checkStatus(instance->Show());
    QTRY_VERIFY(!old);
    QVERIFY(instance->window() && instance->window()->isVisible());
    QCOMPARE(StandInControl::s_built, builtBefore + 1);
    QCOMPARE(DefaultInstance<Reloadable>().instance(), instance);
    QVERIFY2(!Program::endStatus(), "a window was loaded again before the loop looked");
}

void ToolkitLifecycleTest::unloadFromTheWindowsOwnHandlerThenShow_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("windowless reload icon") << QStringLiteral("Image2");
    QTest::newRow("reload button") << QStringLiteral("Command1");
}

void ToolkitLifecycleTest::unloadFromTheWindowsOwnHandlerThenShow()
{
    QFETCH(QString, control);
    // Shown from inside a dispatched handler, just as the click's handler later reloads from
    // inside one.
    Program::dispatch([] {
        toolkit::CreateDefaultInstance<Reloadable>();
        toolkit::checkStatus(toolkit::DefaultInstance<Reloadable>()->Show());
        return kStatusOk;
    });
    const std::shared_ptr<Reloadable> instance = DefaultInstance<Reloadable>().instance();
    QPointer<FormWindow> old = instance->window();
    QVERIFY(QTest::qWaitForWindowExposed(old));
    QPointer<QWidget> oldPlayer = old->childControl(QStringLiteral("Player1"));
    const int reloadsBefore = instance->reloads();
    const int builtBefore = StandInControl::s_built;
    QCOMPARE(Program::loadedWindowCount(), 1);

    // A real click at the control's centre. The handler unloads its own window and shows the class
    // again, so its old window is gone once the handler returns.
    clickAt(old, centreOf(old, control));
    QTRY_COMPARE(instance->reloads(), reloadsBefore + 1);
    // At the moment of the unload, no player was alive: the old one had gone and the new one was
    // not yet built.
    QCOMPARE(instance->embeddedAliveAfterUnload(), 0);
    QTRY_VERIFY(!old);
    QVERIFY(!oldPlayer);
    QCOMPARE(DefaultInstance<Reloadable>().instance(), instance);
    QVERIFY(instance->window() && instance->window()->isVisible());
    QCOMPARE(StandInControl::s_built, builtBefore + 1);
    // Exactly one player is alive, the new window's.
    QCOMPARE(StandInControl::s_alive, 1);
    // A short wait gives the loop a chance to judge the end; with one window loaded again, it must
    // not end.
    QTest::qWait(50);
    QVERIFY2(!Program::endStatus(), "a reload of the only window does not end the program");
    QCOMPARE(Program::loadedWindowCount(), 1);
    QCOMPARE(instance.use_count(), 2); // the slot and this test: the dispatch's reference is gone
}

void ToolkitLifecycleTest::clicksQueuedForAnUnloadedWindowAreDropped_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("windowless reload icon") << QStringLiteral("Image2");
    QTest::newRow("reload button") << QStringLiteral("Command1");
}

void ToolkitLifecycleTest::clicksQueuedForAnUnloadedWindowAreDropped()
{
    QFETCH(QString, control);
    CreateDefaultInstance<Reloadable>();
    const std::shared_ptr<Reloadable> instance = DefaultInstance<Reloadable>().instance();
    checkStatus(instance->Show());
    FormWindow* old = instance->window();
    QVERIFY(QTest::qWaitForWindowExposed(old));
    // A control without a widget of its own gives null here, and the clicks then go to the window
    // at the same point.
    QWidget* target = old->childControl(control);
    if (!target)
        target = old;
    // The centre is mapped from the window's coordinates into the target's.
    const QPoint position = target->mapFrom(old, centreOf(old, control));
    const int reloadsBefore = instance->reloads();

    // Two clicks reach the old window before the loop runs any handler: the first reloads, the second
    // belongs to a window that is gone and must not reload the fresh one.
    QTest::mouseClick(target, Qt::LeftButton, {}, position);
    QTest::mouseClick(target, Qt::LeftButton, {}, position);
    // Lets both queued handlers run; only the first counts as a reload.
    QTest::qWait(100);
    QCOMPARE(instance->reloads(), reloadsBefore + 1);
    QVERIFY(instance->isLoaded());
    // The instance is loaded with a new window, and the second click did not reload it again.
    QVERIFY(instance->window() != old);
}

void ToolkitLifecycleTest::programEndsWhenNoWindowIsLeftInTheLoop_data()
{
    QTest::addColumn<std::function<void()>>("lastHandlerSteps");
    QTest::addColumn<bool>("ends");
    // The handler unloads Companion, the last loaded window, and leaves none.
    QTest::newRow("unload the last window") << std::function<void()>([] {
        toolkit::CreateDefaultInstance<toolkit::GlobalObject>();
        std::shared_ptr<Form> temp = toolkit::DefaultInstance<Companion>().instance();
        toolkit::checkStatus(toolkit::Global()->Unload(temp));
    }) << true;
    // Companion goes, then Reloadable is shown in the same handler, so one window is loaded when
    // the loop looks and the program goes on.
    QTest::newRow("unload the last window, then show another") << std::function<void()>([] {
        toolkit::CreateDefaultInstance<toolkit::GlobalObject>();
        {
            std::shared_ptr<Form> temp = toolkit::DefaultInstance<Companion>().instance();
            toolkit::checkStatus(toolkit::Global()->Unload(temp));
        }
        toolkit::CreateDefaultInstance<Reloadable>();
        toolkit::checkStatus(toolkit::DefaultInstance<Reloadable>()->Show());
    }) << false;
}

void ToolkitLifecycleTest::programEndsWhenNoWindowIsLeftInTheLoop()
{
    QFETCH(std::function<void()>, lastHandlerSteps);
    QFETCH(bool, ends);
    // Loads two windows. Each dispatch runs its handler before it returns, which the checks right
    // after it rely on.
    Program::dispatch([] {
        return asHandler([] {
            toolkit::CreateDefaultInstance<Reloadable>();
            toolkit::checkStatus(toolkit::DefaultInstance<Reloadable>()->Show());
            toolkit::CreateDefaultInstance<Companion>();
            toolkit::checkStatus(toolkit::DefaultInstance<Companion>()->Show());
        });
    });
    QCOMPARE(Program::loadedWindowCount(), 2);

    // Unloading one of the two leaves Companion, so the program must go on.
    Program::dispatch([] {
        return asHandler([] {
            toolkit::CreateDefaultInstance<toolkit::GlobalObject>();
            std::shared_ptr<Form> temp = toolkit::DefaultInstance<Reloadable>().instance();
            toolkit::checkStatus(toolkit::Global()->Unload(temp));
        });
    });
    QTest::qWait(50);
    QVERIFY2(!Program::endStatus(), "one window is still loaded");

    // Captures by reference, which holds because dispatch runs the handler before it returns.
    Program::dispatch([&] { return asHandler(lastHandlerSteps); });
    QVERIFY2(!Program::endStatus(), "the end is judged back in the message loop, not inside the handler");
    if (ends) {
        // The loop ends the program with status 0 once no window is left.
        QTRY_COMPARE(Program::endStatus(), std::optional<int>(0));
    } else {
        QTest::qWait(50);
        QVERIFY(!Program::endStatus());
        QCOMPARE(Program::loadedWindowCount(), 1);
    }
}

void ToolkitLifecycleTest::closingTheLastWindowEndsTheProgram()
{
    CreateDefaultInstance<Reloadable>();
    CreateDefaultInstance<Companion>();
    checkStatus(DefaultInstance<Reloadable>()->Show());
    checkStatus(DefaultInstance<Companion>()->Show());

    // Closing one of two windows unloads it and leaves the program running.
    QVERIFY(DefaultInstance<Reloadable>()->window()->close());
    QTest::qWait(50);
    QVERIFY(!Program::endStatus());
    QCOMPARE(Program::loadedWindowCount(), 1);

    QVERIFY(DefaultInstance<Companion>()->window()->close());
    // Closing the last window ends the program with status 0; the end is judged in the loop, hence
    // QTRY.
    QTRY_COMPARE(Program::endStatus(), std::optional<int>(0));
    QCOMPARE(Program::loadedWindowCount(), 0);
}

void ToolkitLifecycleTest::handlerThatLeavesNoWindowEndsTheProgram()
{
    QCOMPARE(Program::loadedWindowCount(), 0);
    bool ran = false;
    // A handler that loads no window, with none loaded before, leaves the program nothing to run,
    // so it ends with status 0.
    Program::dispatch([&] {
        ran = true;
        return kStatusOk;
    });
    QVERIFY(ran);
    QTRY_COMPARE(Program::endStatus(), std::optional<int>(0));
}

void ToolkitLifecycleTest::failingShowRaisesTheRuntimeError_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("handler dispatched") << false;
    QTest::newRow("button clicked") << true;
}

void ToolkitLifecycleTest::failingShowRaisesTheRuntimeError()
{
    QFETCH(bool, byClick);
    CreateDefaultInstance<Launcher>();
    const std::shared_ptr<Launcher> launcher = DefaultInstance<Launcher>().instance();
    const int stepsBefore = launcher->stepsAfterFailure();
    // When clicked, the handler runs from the event loop, so the error is awaited. When
    // dispatched, dispatch returns after the handler, so the error is already there.
    if (byClick) {
        checkStatus(launcher->Show());
        QVERIFY(QTest::qWaitForWindowExposed(launcher->window()));
        clickAt(launcher->window(), centreOf(launcher->window(), QStringLiteral("Command1")));
        QTRY_COMPARE(m_errors.size(), std::size_t(1));
    } else {
        Program::dispatch([] { return toolkit::DefaultInstance<Launcher>()->Command1_Click(); });
        QCOMPARE(m_errors.size(), std::size_t(1));
    }
    // Taken out so that cleanup does not report this expected error as unexpected.
    const RuntimeError error = std::exchange(m_errors, {}).front();

    // The error carries the number, the failing window's name and the missing picture's path.
    QCOMPARE(error.number(), error::kInvalidPicture);
    QVERIFY2(error.description().contains(QLatin1String("Broken")), qPrintable(error.description()));
    QVERIFY2(error.description().contains(missingPicturePath()), qPrintable(error.description()));
    // A run-time error in a handler ends the program with kRuntimeErrorExitStatus, not with 0.
    QCOMPARE(Program::endStatus(), std::optional<int>(Program::kRuntimeErrorExitStatus));
    // The step after the failing Show never ran, and the unwinding freed the handler's
    // temporaries.
    QCOMPARE(launcher->stepsAfterFailure(), stepsBefore);
    QVERIFY2(launcher->temporaryReleased(), "the handler's temporaries are freed on the error path");
    QCOMPARE(launcher.use_count(), 2); // the slot and this test: the dispatch's reference and `temp` are gone
    // The failed Show leaves Broken unloaded.
    QVERIFY(!DefaultInstance<Broken>()->isLoaded());

    bool ranAfterTheEnd = false;
    // Once the end is set, dispatch skips the handler.
    Program::dispatch([&] {
        ranAfterTheEnd = true;
        return kStatusOk;
    });
    QVERIFY2(!ranAfterTheEnd, "no handler runs once the program is ending");
}

void ToolkitLifecycleTest::statusCheck_data()
{
    QTest::addColumn<std::function<Status()>>("operation");
    QTest::addColumn<int>("raisedNumber"); // 0 when the status passes
    QTest::addColumn<QString>("description");
    // The literal numbers pin the raised values themselves: this row pairs error::kFileNotFound
    // with 53, and Unload given nullptr must raise 91 with the description below.
    QTest::newRow("success passes") << std::function<Status()>([] { return kStatusOk; }) << 0 << QString();
    QTest::newRow("a failure raises its own error")
        << std::function<Status()>([] { return fail(error::kFileNotFound, QStringLiteral("File not found: 'elsewhere.jpg'")); })
        << 53 << QStringLiteral("File not found: 'elsewhere.jpg'");
    QTest::newRow("Unload given no window") << std::function<Status()>([] {
        toolkit::CreateDefaultInstance<toolkit::GlobalObject>();
        return toolkit::Global()->Unload(nullptr);
    }) << 91 << QStringLiteral("Object variable not set: Unload was given no window");
}

void ToolkitLifecycleTest::statusCheck()
{
    QFETCH(std::function<Status()>, operation);
    QFETCH(int, raisedNumber);
    QFETCH(QString, description);
    const Status status = operation();
    // A status fails exactly when a number is expected.
    QCOMPARE(status.failed(), raisedNumber != 0);
    // checkStatus throws only for a failing status. If it passes, the row must expect no error; if
    // it throws, the number and description must match the row.
    try {
        checkStatus(status);
        QCOMPARE(raisedNumber, 0);
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), raisedNumber);
        QCOMPARE(error.description(), description);
    }
}

void ToolkitLifecycleTest::eachFailureCarriesItsOwnDescription()
{
    // Both fail before either is checked; each check still reports its own failure.
    const Status missing = fail(error::kFileNotFound, QStringLiteral("File not found: 'elsewhere.jpg'"));
    const Status broken = fail(error::kInvalidPicture, QStringLiteral("Invalid picture: 'broken.jpg'"));
    // Checked in the reverse order of creation, so a single shared last error would show up as a
    // wrong description.
    for (const Status* status : {&broken, &missing}) {
        try {
            checkStatus(*status);
            QFAIL("a failing status passed");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), status->error().number());
            QCOMPARE(error.description(), status->error().description());
        }
    }
    // Checking leaves each status's own error as it was.
    QCOMPARE(missing.error().description(), QStringLiteral("File not found: 'elsewhere.jpg'"));
    QCOMPARE(broken.error().number(), error::kInvalidPicture);
}

void ToolkitLifecycleTest::hWndNeedsALoadedWindow()
{
    CreateDefaultInstance<Companion>();
    const std::shared_ptr<Companion> companion = DefaultInstance<Companion>().instance();
    QVERIFY(!companion->isLoaded());
    WindowHandle handle = 0;
    // hWnd returns a Status and hands the handle back through its reference.
    const Status notLoaded = companion->hWnd(handle);
    QVERIFY(notLoaded.failed());
    QCOMPARE(notLoaded.error().number(), error::kObjectNotLoaded);
    try {
        checkStatus(notLoaded);
        QFAIL("hWnd of a window that is not loaded passed");
    } catch (const RuntimeError& error) {
        // The literal 364 also pins error::kObjectNotLoaded, compared above, to that number; the
        // description names the window.
        QCOMPARE(error.number(), 364);
        QVERIFY2(error.description().contains(QLatin1String("Companion")), qPrintable(error.description()));
    }

    checkStatus(companion->Show());
    QVERIFY(!companion->hWnd(handle).failed());
    QVERIFY(handle != 0);
    // Once the window is loaded, the handle is its native id.
    QCOMPARE(handle, WindowHandle(companion->window()->winId()));

    CreateDefaultInstance<GlobalObject>();
    // Unload takes the window out of the loaded state again, and hWnd fails once more.
    checkStatus(Global()->Unload(companion));
    QVERIFY(companion->hWnd(handle).failed());
}

void ToolkitLifecycleTest::timerTicksAboutOncePerInterval_data()
{
    QTest::addColumn<Timer>("timer");
    QTest::addColumn<bool>("ticks");
    // A timer on the window and one inside Picture1 both tick; a disabled timer and one with a 0
    // interval never do.
    QTest::newRow("on the window") << Timer{.name = QStringLiteral("Timer1"), .interval = kTickMs} << true;
    QTest::newRow("in a picture box") << Timer{.name = QStringLiteral("Timer1"), .container = QStringLiteral("Picture1"), .interval = kTickMs} << true;
    QTest::newRow("disabled") << Timer{.name = QStringLiteral("Timer1"), .interval = kTickMs, .enabled = false} << false;
    QTest::newRow("zero interval") << Timer{.name = QStringLiteral("Timer1"), .interval = 0} << false;
}

void ToolkitLifecycleTest::timerTicksAboutOncePerInterval()
{
    QFETCH(Timer, timer);
    QFETCH(bool, ticks);
    // Owned by the test, not by a slot; an unloadAtTick of 0 means the handler never unloads it.
    const auto form = std::make_shared<Ticking>(timer, 0);
    checkStatus(form->showAndStartClock());
    if (!ticks) {
        // Ten intervals, 800 ms, pass without a single tick.
        QTest::qWait(10 * kTickMs);
        QCOMPARE(form->ticks().size(), std::size_t(0));
        return;
    }
    // A busy machine only delays ticks, so the test waits for them as long as it takes; what it checks
    // is that they never come faster than the interval.
    QTRY_VERIFY_WITH_TIMEOUT(form->ticks().size() >= 3, kTicksTimeoutMs);
    const qint64 elapsed = form->sinceLoad();
    const auto count = qint64(form->ticks().size());
    // Ticks may come up to 10% early: with an integer bound of 72 ms, 250 ms allow at most 250 /
    // 72 + 1 = 4 ticks.
    QVERIFY2(count <= elapsed / (kTickMs * 9 / 10) + 1, qPrintable(QString::number(count)));
    // The first tick comes no sooner than half an interval, 40 ms, after the clock started.
    QVERIFY2(form->ticks().front() >= kTickMs / 2, "the first tick comes about one interval after the load");
}

void ToolkitLifecycleTest::timerGoesWithItsWindow_data()
{
    QTest::addColumn<int>("unloadAtTick"); // 0: unloaded by another handler after the first tick
    QTest::newRow("unloaded by its own handler") << 3;
    QTest::newRow("unloaded by another handler") << 0;
}

void ToolkitLifecycleTest::timerGoesWithItsWindow()
{
    QFETCH(int, unloadAtTick);
    // Another window keeps the program running once the ticking one is unloaded.
    CreateDefaultInstance<Companion>();
    checkStatus(DefaultInstance<Companion>()->Show());
    // In the first row, its own handler unloads it at the third tick; in the second, an
    // unloadAtTick of 0 leaves the unload to a dispatched handler.
    const auto form = std::make_shared<Ticking>(Timer{.name = QStringLiteral("Timer1"), .interval = kTickMs}, unloadAtTick);
    checkStatus(form->showAndStartClock());
    if (unloadAtTick > 0) {
        QTRY_VERIFY(!form->isLoaded());
        // Exactly three ticks: the timer stopped with the unload, on the tick that caused it.
        QCOMPARE(int(form->ticks().size()), unloadAtTick);
    } else {
        QTRY_VERIFY(!form->ticks().empty());
        // The window is unloaded from another handler, after it has ticked at least once.
        Program::dispatch([&] {
            toolkit::CreateDefaultInstance<toolkit::GlobalObject>();
            std::shared_ptr<Form> temp = form;
            toolkit::checkStatus(toolkit::Global()->Unload(temp));
            return kStatusOk;
        });
    }
    const std::size_t ticksAtUnload = form->ticks().size();
    // Five intervals, 400 ms, pass with no further tick: the timer went with the window.
    QTest::qWait(5 * kTickMs);
    QCOMPARE(form->ticks().size(), ticksAtUnload);

    // Loaded again, the window has a timer of its own that starts afresh.
    checkStatus(form->showAndStartClock());
    QTRY_VERIFY(!form->ticks().empty());
    // The new timer counts from the new load, not from the old window's schedule.
    QVERIFY(form->ticks().front() >= kTickMs / 2);
}

// QTEST_MAIN builds the QApplication that the windows need.
QTEST_MAIN(ToolkitLifecycleTest)
#include "test_toolkit_lifecycle.moc"

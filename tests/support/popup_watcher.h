#pragma once

#include <QObject>
#include <QStringList>

namespace testsupport {

// Notes every dialog, message box and menu that any part of the application shows while the
// watcher lives, however briefly it stays up.
class PopupWatcher : public QObject {
public:
    PopupWatcher();
    ~PopupWatcher() override;

    // Class names of what was shown, and of what is up now.
    QStringList popups() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_shown;
};

} // namespace testsupport

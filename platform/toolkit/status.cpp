#include "status.h"

#include "runtime_error.h"

namespace toolkit {

namespace {
// The description of the latest failure; everything runs on the UI thread, one handler at a time.
QString g_lastFailureDescription;
} // namespace

Status fail(int errorNumber, const QString& description)
{
    g_lastFailureDescription = description;
    return failingStatus(errorNumber);
}

void checkStatus(Status status)
{
    if (status >= 0)
        return;
    QString description = std::exchange(g_lastFailureDescription, QString());
    if (description.isEmpty())
        description = QStringLiteral("Automation error 0x%1").arg(quint32(status), 8, 16, QLatin1Char('0'));
    throw RuntimeError(errorNumberOf(status), description);
}

} // namespace toolkit

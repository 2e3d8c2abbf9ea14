/*
 * Builds run-time errors whose what() text joins number and description, wraps them in failed
 * statuses, and throws the carried error when a checked status failed.
 */
#include "platform/toolkit/runtime_error.h"

namespace toolkit {

RuntimeError::RuntimeError(int number, QString description)
    : std::runtime_error(QStringLiteral("Run-time error %1: %2").arg(number).arg(description).toStdString())
    , m_number(number)
    , m_description(std::move(description))
{
}

Status fail(int errorNumber, QString description)
{
    return Status(RuntimeError(errorNumber, std::move(description)));
}

void checkStatus(const Status& status)
{
    if (status.failed())
        throw status.error();
}

} // namespace toolkit

#include "runtime_error.h"

namespace toolkit {

RuntimeError::RuntimeError(int number, QString description)
    : std::runtime_error(QStringLiteral("Run-time error %1: %2").arg(number).arg(description).toStdString())
    , m_number(number)
    , m_description(std::move(description))
{
}

} // namespace toolkit

#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace toolkit {

// Run-time error numbers this program can raise.
namespace error {
inline constexpr int kOutOfMemory = 7;
inline constexpr int kFileNotFound = 53;
inline constexpr int kObjectVariableNotSet = 91;
inline constexpr int kObjectNotLoaded = 364;
inline constexpr int kDllEntryPointNotFound = 453;
inline constexpr int kInvalidPicture = 481;
inline constexpr int kInternal = 51;
} // namespace error

// A run-time error stops the handler that raised it and travels to the toolkit's dispatch boundary,
// where the default handling reports it and ends the program. Nothing inside a handler catches it.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, QString description);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number = 0;
    QString m_description;
};

// What every operation on a window or control returns: success, or a failure that carries the
// run-time error the status check raises for it.
class Status {
public:
    Status() = default;

    bool failed() const { return m_error.has_value(); }
    // Only for a failed status.
    const RuntimeError& error() const { return *m_error; }

private:
    friend Status fail(int errorNumber, QString description);

    explicit Status(RuntimeError error)
        : m_error(std::move(error))
    {
    }

    std::optional<RuntimeError> m_error;
};

inline const Status kStatusOk{};

Status fail(int errorNumber, QString description);

// Raises the run-time error of a failed status; success goes through.
void checkStatus(const Status& status);

} // namespace toolkit

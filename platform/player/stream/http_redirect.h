#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace player::stream {

// The parts of an absolute http or https URL that a request needs, as they stand in the URL.
struct UrlParts {
    QByteArray scheme;     // lower case
    QByteArray host;       // with its port, as the Host header carries it
    QByteArray hostPort;   // with the scheme's port where the URL names none
    QByteArray target;     // path and query, "/" when empty
};

std::optional<UrlParts> splitHttpUrl(const QByteArray& url);

// The request that asks a host for a URL, and whose answer's head tells where it redirects.
QByteArray redirectQuestion(const UrlParts& url, const QByteArray& userAgent);

// Where a response head redirects the request for requestUrl, as an absolute URL; nothing when it
// is no redirect.
std::optional<QByteArray> redirectTarget(const QByteArray& responseHead, const QByteArray& requestUrl);

// Why the redirect from one URL to another is not followed, or nothing when it may be: a stream
// that was on https stays on https, and nothing leaves http and https.
std::optional<QString> refusedRedirect(const QByteArray& from, const QByteArray& to);

} // namespace player::stream

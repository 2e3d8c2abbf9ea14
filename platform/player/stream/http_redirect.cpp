#include "platform/player/stream/http_redirect.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>

namespace player::stream {

namespace {

constexpr std::array kRedirectStatuses{301, 302, 303, 307, 308};

QByteArray schemeOf(const QByteArray& url)
{
    const qsizetype colon = url.indexOf(':');
    if (colon <= 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    for (qsizetype i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return url.left(colon).toLower();
}

// An address relative to base made absolute, for the forms that a Location header uses.
QByteArray resolved(const QByteArray& base, const QByteArray& reference)
{
    if (!schemeOf(reference).isEmpty())
        return reference;
    const qsizetype authorityStart = base.indexOf("://") + 3;
    if (reference.startsWith("//"))
        return base.left(authorityStart - 2) + reference;
    qsizetype pathStart = base.indexOf('/', authorityStart);
    if (pathStart < 0)
        pathStart = base.size();
    if (reference.startsWith('/'))
        return base.left(pathStart) + reference;
    const QByteArray path = base.left(base.indexOf('?') < 0 ? base.size() : base.indexOf('?'));
    if (reference.startsWith('?'))
        return path + reference;
    const qsizetype lastSlash = path.lastIndexOf('/');
    return (lastSlash >= pathStart ? path.left(lastSlash + 1) : path + '/') + reference;
}

} // namespace

std::optional<UrlParts> splitHttpUrl(const QByteArray& url)
{
    UrlParts parts;
    parts.scheme = schemeOf(url);
    if ((parts.scheme != "http" && parts.scheme != "https") || url.mid(parts.scheme.size(), 3) != "://")
        return std::nullopt;
    const qsizetype authorityStart = parts.scheme.size() + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < url.size() && url[authorityEnd] != '/' && url[authorityEnd] != '?' && url[authorityEnd] != '#')
        ++authorityEnd;
    const QByteArray authority = url.mid(authorityStart, authorityEnd - authorityStart);
    parts.host = authority.mid(authority.lastIndexOf('@') + 1);
    if (parts.host.isEmpty())
        return std::nullopt;
    // A port follows the last colon, unless that colon lies inside an IPv6 address's brackets.
    const bool hasPort = parts.host.lastIndexOf(':') > parts.host.lastIndexOf(']');
    parts.hostPort = hasPort ? parts.host : parts.host + (parts.scheme == "https" ? ":443" : ":80");
    const qsizetype fragment = url.indexOf('#', authorityEnd);
    parts.target = url.mid(authorityEnd, fragment < 0 ? -1 : fragment - authorityEnd);
    if (!parts.target.startsWith('/'))
        parts.target.prepend('/');
    return parts;
}

QByteArray redirectQuestion(const UrlParts& url, const QByteArray& userAgent)
{
    return "GET " + url.target + " HTTP/1.1\r\nUser-Agent: " + userAgent + "\r\nAccept: */*\r\nHost: " + url.host
        + "\r\nConnection: close\r\n\r\n";
}

std::optional<QByteArray> redirectTarget(const QByteArray& responseHead, const QByteArray& requestUrl)
{
    const QList<QByteArray> lines = responseHead.split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (!statusLine.value(0).startsWith("HTTP/"))
        return std::nullopt;
    const int status = statusLine.value(1).toInt();
    if (std::find(kRedirectStatuses.begin(), kRedirectStatuses.end(), status) == kRedirectStatuses.end())
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0 || lines[i].left(colon).trimmed().toLower() != "location")
            continue;
        const QByteArray location = lines[i].mid(colon + 1).trimmed();
        if (location.isEmpty())
            return std::nullopt;
        return resolved(requestUrl, location);
    }
    return std::nullopt;
}

std::optional<QString> refusedRedirect(const QByteArray& from, const QByteArray& to)
{
    const QByteArray target = schemeOf(to);
    if (target == "https" || (target == "http" && schemeOf(from) == "http"))
        return std::nullopt;
    if (target == "http")
        return QStringLiteral("The file host sent the stream from https to plain http, which is not followed.");
    return QStringLiteral("The file host sent the stream to an address that is not on the web.");
}

} // namespace player::stream

#pragma once

#include <QString>

namespace product {

inline constexpr char kProductName[] = "Dravimo Marvelune";
inline constexpr char kCompanyName[] = "Dravimo";
inline constexpr char kVersionText[] = "1.05";
inline constexpr char kPublisherWebDomain[] = "Dravimo.com";
inline constexpr char kEpisodeFileHost[] = "archive.org";
// Names the installed desktop entry and icon; the program announces it so docks show that icon.
inline constexpr char kDesktopFileId[] = "com.dravimo.Marvelune";

// The domain's lower-case form stands in file names and the blog address; it is derived, never typed.
inline QString publisherWebDomainLowerCase()
{
    return QString::fromLatin1(kPublisherWebDomain).toLower();
}

inline QString publisherWebHost()
{
    return QStringLiteral("www.") + QString::fromLatin1(kPublisherWebDomain);
}

} // namespace product

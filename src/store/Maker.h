#pragma once
#include <QString>

namespace stockora::Maker {

// The maker's addresses shown or opened by the program. They are placeholders under a
// reserved domain until the business publishes its own pages.
inline QString productPage() { return QStringLiteral("https://www.stockora.example/"); }
inline QString faqPage() { return QStringLiteral("https://www.stockora.example/faq.html"); }
inline QString supportMail() { return QStringLiteral("support@stockora.example"); }

inline QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(STOCKORA_VERSION_MAJOR).arg(STOCKORA_VERSION_MINOR).arg(STOCKORA_VERSION_PATCH);
}

} // namespace stockora::Maker

/*
 * Fetches one path of an update site into memory. fetch joins the site and path into a web address
 * and starts a GET on the object's own network manager. It then waits in a local event loop until
 * the reply finishes, relaying progress and aborting once the body outgrows the caller's limit.
 */
#include "maintenance/UpdateSite.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace stockora {

UpdateSite::UpdateSite(QObject *parent)
    : QObject(parent)
    , m_net(new QNetworkAccessManager(this))
{
    m_net->setTransferTimeout(30000); // a site that stops sending is given up after 30 s of silence
}

UpdateSite::~UpdateSite() = default;

bool UpdateSite::fetch(const QString &site, const QString &path, qint64 maxBytes, QByteArray *body, QString *error)
{
    QString base = site.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + path);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        *error = QStringLiteral("The update site \"%1\" is not a web address.").arg(site);
        return false;
    }
    m_busy = true;
    QNetworkRequest request(url);
    QNetworkReply *reply = m_net->get(request);
    bool tooLarge = false;
    // Runs for each received chunk; tooLarge makes the abort happen once and lets the result below
    // report the size instead of the abort's error.
    connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 received, qint64 total) {
        if (received > maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
            return;
        }
        emit progress(received, total);
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so the loop is entered only
    // while the transfer is running.
    if (!reply->isFinished())
        loop.exec();
    m_busy = false;
    bool ok = false;
    if (tooLarge) {
        *error = QStringLiteral("The update site sent more than expected for %1.").arg(url.toString());
    } else if (reply->error() != QNetworkReply::NoError) {
        *error = reply->errorString();
    } else {
        *body = reply->readAll();
        ok = true;
    }
    reply->deleteLater();
    return ok;
}

} // namespace stockora

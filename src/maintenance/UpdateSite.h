#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace stockora {

// Fetches a path of the update site as the response body's bytes, waiting for the transfer
// while the windows go on processing their messages.
class UpdateSite : public QObject
{
    Q_OBJECT
public:
    explicit UpdateSite(QObject *parent = nullptr);
    ~UpdateSite() override;

    // False, with the reason, when the site cannot be reached, answers with an error or sends
    // more than maxBytes.
    bool fetch(const QString &site, const QString &path, qint64 maxBytes, QByteArray *body, QString *error);
    bool busy() const { return m_busy; }

signals:
    void progress(qint64 received, qint64 total); // total -1: not known

private:
    QNetworkAccessManager *m_net;
    bool m_busy = false;
};

} // namespace stockora

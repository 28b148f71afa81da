/*
 * Every label whose text format is left to Qt's guessing becomes plain text through one
 * application-wide filter acting on each widget's polish event; usePlainTextLabels installs it.
 */
#include "ui/PlainLabels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace stockora {

namespace {

class PlainLabels : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Polish comes once per widget, before its first show, whatever set its text.
        if (event->type() == QEvent::Polish) {
            if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void usePlainTextLabels()
{
    static QPointer<PlainLabels> installed;
    // Nothing is installed without a widget application, nor a second time while the first filter
    // lives.
    if (installed || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    installed = new PlainLabels(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

} // namespace stockora

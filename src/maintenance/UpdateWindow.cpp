/*
 * Builds the "What's new?" tool window: a list of the given lines filling a fixed 480 by 320
 * window that stays above the others.
 */
#include "maintenance/UpdateWindow.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace stockora {

UpdateWindow::UpdateWindow(const QStringList &lines, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Update Notification   What's new?"));
    list = new QListWidget(this);
    list->setAccessibleName(QStringLiteral("What's new?"));
    list->addItems(lines);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    setFixedSize(480, 320);
    // Placed at the top-left of the primary screen's usable area; with no primary screen it keeps
    // its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
}

} // namespace stockora

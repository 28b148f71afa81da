#pragma once
#include <QWidget>

class QListWidget;

namespace stockora {

// "Update Notification   What's new?": the lines of the new version's news, at the screen's
// top-left corner above every other window while the offer is asked.
class UpdateWindow : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateWindow(const QStringList &lines, QWidget *parent = nullptr);
    QListWidget *list;
};

} // namespace stockora

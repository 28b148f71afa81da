#pragma once
#include <QDialog>
#include <QTimer>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace stockora {

// The start window: an ellipse with the title, the platform and the version, and an "X"
// that ends the program. 500 ms after it shows, the database check runs.
class Splash : public QWidget
{
    Q_OBJECT
public:
    explicit Splash(QWidget *parent = nullptr);
    QTimer timer;
    QPushButton *closeButton = nullptr;
    QLabel *title = nullptr, *platform = nullptr, *version = nullptr;

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect ellipseRect() const;
};

// The initialisation window "PATH": it does its work as soon as it is activated.
class DbSelect : public QDialog
{
    Q_OBJECT
public:
    explicit DbSelect(const QString &folder, QWidget *parent = nullptr);
    QListWidget *folders = nullptr;
    QListWidget *files = nullptr; // hidden: the "*.mdb" files of the folder
    QPushButton *ok = nullptr;

signals:
    void activated();

protected:
    void showEvent(QShowEvent *event) override;
};

// "Please wait": the strip shown while the main window is loaded afresh.
class Pwait : public QWidget
{
    Q_OBJECT
public:
    explicit Pwait(QWidget *parent = nullptr);
    QTimer timer;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace stockora

#pragma once
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace stockora {

// Remembers whether the operator reached a window from another of the program's own windows.
// Many of those delete themselves on close, before the window is activated again, so where
// the operator came from is decided while that window still exists.
class ReturnTracker : public QObject
{
    Q_OBJECT
public:
    explicit ReturnTracker(QWidget *self);
    // True once after a return from one of the program's windows; then forgotten.
    bool takeReturnFromOwnWindow();
    // Only another window of the program counts: coming back from another program, or from a
    // message, input or file box, does not.
    static bool isOwnWindow(const QWidget *previous, const QWidget *self);

private:
    void track(QWindow *now);

    QWidget *m_self;
    bool m_fromOwn = false;
    QPointer<QWidget> m_from;
};

} // namespace stockora

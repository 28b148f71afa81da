#pragma once
#include <QWidget>

namespace stockora {

// The behaviour the program's small top-level windows share, kept in one place:
//   - Esc (reaching the window, not taken by a box) closes it, or does what escapePressed() says;
//   - centred on its screen the first time it shows; later shows keep where the operator put it;
//   - closedOnce() runs on the first close event only: a window closed by its button and then
//     by its opener (or by the title bar after a hide) reports its end once.
class ConventionWindow : public QWidget
{
    Q_OBJECT
public:
    enum Option {
        EscCloses = 0x1,
        CentredOnce = 0x2,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit ConventionWindow(Options options, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Whether the first close event has arrived.
    bool hasClosed() const { return m_closed; }

protected:
    virtual void escapePressed();
    virtual void closedOnce() {}

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Options m_options;
    bool m_centred = false;
    bool m_closed = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ConventionWindow::Options)

} // namespace stockora

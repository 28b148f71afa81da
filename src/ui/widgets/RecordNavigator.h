#pragma once
// The first / previous / next / last buttons under a bound window, with "Record: " and the
// current row's 1-based position between them.
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace stockora {

class RecordSet;

class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    // guard runs a move and shows what the database said when it fails.
    RecordNavigator(RecordSet &rows, std::function<void(const std::function<void()> &)> guard, QWidget *parent = nullptr);

    // Says the current row's position again (the window calls it when the row changed).
    void showPosition();

    QLabel *label() const { return m_label; }
    QPushButton *firstButton() const { return m_first; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *lastButton() const { return m_last; }

private:
    RecordSet &m_rows;
    QLabel *m_label = nullptr;
    QPushButton *m_first = nullptr, *m_previous = nullptr, *m_next = nullptr, *m_last = nullptr;
};

} // namespace stockora

#pragma once
// Figures that stay live across workstations: every half second the database is asked, without
// waiting, what other workstations changed (a file says only that something changed; a server
// names the tables). Each window part that shows such figures registers what it reads and how to
// read it again; it is asked to when one of its tables changed, and may answer "not now" (the
// operator is typing there, or a dialog is open), in which case it is asked again at the next look.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

namespace stockora {

class Database;

class LiveFigures : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 500;
    static constexpr int RetryMs = 50;

    explicit LiveFigures(Database &db, QObject *parent = nullptr);

    // Reads the part's figures again; false when it cannot now and is to be asked again later.
    using Refresh = std::function<bool()>;
    // tables: lower-case names; the registration ends with the owner.
    void watch(QObject *owner, const QStringList &tables, const Refresh &refresh);

    void start();
    void stop();
    // One look: what the timer does. Public for the tests, which look when they choose.
    void look();

    // Whether the operator is typing inside area: the keyboard is in a box where text is typed
    // (a line, a text, a number or date box, an editable list) and a key went into it within
    // the last TypingPauseMs, or it holds typed text not yet taken. A refresh then would take
    // what is being typed; a box the keyboard merely rests in does not hold figures back.
    static bool typingIn(const QWidget *area);
    static constexpr int TypingPauseMs = 1500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Watcher
    {
        QPointer<QObject> owner;
        QStringList tables;
        Refresh refresh;
        bool due = false;
    };
    Database &m_db;
    QTimer m_timer;
    QList<Watcher> m_watchers;
};

} // namespace stockora

// The program's real message box: a question with a Help button shows the help and stays to be
// answered; Esc gives the question's cancelling answer. Keys reach the box as the window system
// sends them.
#include "Keys.h"
#include "ui/QtSeams.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstMessageBox : public QObject
{
    Q_OBJECT

    // Calls act(box, n) for the n-th showing of a message box (from 1), once it is active. A box
    // shown again after its help counts as a new showing once act() cleared its "acted" mark.
    static void whenShown(QTimer &timer, const std::function<void(QMessageBox *, int)> &act)
    {
        auto showings = std::make_shared<int>(0);
        QObject::connect(&timer, &QTimer::timeout, [showings, act] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow() || box->property("acted").toBool())
                return;
            box->setProperty("acted", true);
            act(box, ++*showings);
        });
        timer.start(10);
    }

    // The window that asks, active, and the boxes parented to it.
    std::unique_ptr<QWidget> opener;
    std::unique_ptr<QtPrompter> prompter;
    QTimer timer;

private slots:
    void init()
    {
        opener = std::make_unique<QWidget>();
        opener->show();
        QVERIFY(QTest::qWaitForWindowActive(opener.get()));
        prompter = std::make_unique<QtPrompter>(opener.get());
    }
    void cleanup()
    {
        timer.stop();
        timer.disconnect();
        prompter.reset();
        opener.reset();
    }

    void helpShowsTheHelpAndAsksAgain()
    {
        int helpShown = 0;
        QStringList buttonsSeen;
        whenShown(timer, [&](QMessageBox *box, int showing) {
            if (showing == 1) {
                for (QAbstractButton *b : box->buttons())
                    buttonsSeen << b->text().remove(QLatin1Char('&'));
                QVERIFY(keys::tabTo(box->button(QMessageBox::Help)));
                QVERIFY(keys::press(Qt::Key_Space));
                box->setProperty("acted", false);
            } else {
                QCOMPARE(helpShown, 1);
                QVERIFY(keys::press(Qt::Key_Escape));
            }
        });
        const Prompter::Answer answer = prompter->messageWithHelp(QStringLiteral("Do you want to proceed?"), Prompter::Buttons::YesNo,
                                                                 Prompter::Icon::Question, QStringLiteral("Update Notification"),
                                                                 Prompter::Answer::Yes, [&] { ++helpShown; });
        QCOMPARE(helpShown, 1);
        QCOMPARE(answer, Prompter::Answer::No);
        buttonsSeen.sort();
        QCOMPARE(buttonsSeen, (QStringList{QStringLiteral("Help"), QStringLiteral("No"), QStringLiteral("Yes")}));
    }

    // Without help the box has only its own buttons, and Return takes the default answer.
    void plainQuestionHasNoHelp()
    {
        int buttons = 0;
        whenShown(timer, [&](QMessageBox *box, int) {
            buttons = int(box->buttons().size());
            QVERIFY(keys::press(Qt::Key_Return));
        });
        QCOMPARE(prompter->message(QStringLiteral("Do you want to proceed?"), Prompter::Buttons::YesNo, Prompter::Icon::Question, {},
                                  Prompter::Answer::Yes),
                 Prompter::Answer::Yes);
        QCOMPARE(buttons, 2);
    }
};

QTEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"

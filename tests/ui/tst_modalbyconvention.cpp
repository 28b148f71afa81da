// Windows opened modal by convention: the opener is disabled while they show, and however
// they close it is enabled again, active, with the keys back in the box that had them.
#include "Keys.h"
#include "ui/ModalByConvention.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstModalByConvention : public QObject
{
    Q_OBJECT

private slots:
    // Each row names one way the window goes: "close" calls close(), "hide" calls hide(), and
    // "delete" sets WA_DeleteOnClose before calling close().
    void closingGivesTheKeysBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << "close";
        QTest::newRow("hide") << "hide";
        QTest::newRow("delete on close") << "delete";
    }
    void closingGivesTheKeysBack()
    {
        QFETCH(QString, how);
        QWidget opener;
        auto *layout = new QVBoxLayout(&opener);
        auto *first = new QLineEdit(&opener);
        auto *second = new QLineEdit(&opener);
        layout->addWidget(first);
        layout->addWidget(second);
        opener.show();
        opener.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        // The keys go into the second box rather than the first, so the later focus check can tell
        // a restored focus from one that simply fell to the opener's first child.
        QVERIFY(keys::clickInto(second));

        // A QPointer goes null when WA_DeleteOnClose deletes the window on close, so the delete at
        // the end is a no-op in the "delete" row and frees the window in the other rows.
        QPointer<QWidget> window = new QWidget;
        if (how == QLatin1String("delete"))
            window->setAttribute(Qt::WA_DeleteOnClose);
        showModalByConvention(window, &opener);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(!opener.isEnabled());

        if (how == QLatin1String("hide"))
            window->hide();
        else
            window->close();
        // Checked straight after close or hide with no wait in between, so the opener must be
        // enabled again during that call.
        QVERIFY(opener.isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        QVERIFY(keys::hasFocus(second));
        // Typing shows the keys really reach the line edit, not only that it reports focus.
        QVERIFY(keys::type(QStringLiteral("ok")));
        QCOMPARE(second->text(), QStringLiteral("ok"));
        delete window.data();
    }
};

QTEST_MAIN(TstModalByConvention)
#include "tst_modalbyconvention.moc"

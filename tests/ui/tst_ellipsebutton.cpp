// The round push button used on the stock tab, the new-item dialog and the import window.
#include "Keys.h"
#include "ui/widgets/EllipseButton.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstEllipseButton : public QObject
{
    Q_OBJECT

private slots:
    void activation_data();
    void activation();
    void captionAndAccessibleName();
    void drawsRound();
};

void TstEllipseButton::activation_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("clicks");

    QTest::newRow("mouse inside the ellipse") << "centre" << true << true;
    QTest::newRow("mouse near the left end") << "left-end" << true << true;
    QTest::newRow("mouse in a corner outside the ellipse") << "corner" << true << false;
    QTest::newRow("mouse on a disabled button") << "centre" << false << false;
    QTest::newRow("space with the focus") << "space" << true << true;
    QTest::newRow("enter with the focus") << "enter" << true << true;
    QTest::newRow("alt + mnemonic") << "alt-a" << true << true;
    QTest::newRow("alt + mnemonic, disabled") << "alt-a" << false << false;
    QTest::newRow("alt + another letter") << "alt-b" << true << false;
}

void TstEllipseButton::activation()
{
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    QFETCH(bool, clicks);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QPushButton(QStringLiteral("Other"), &window); // holds the focus first
    auto *button = new EllipseButton(QStringLiteral("&Add"), &window);
    button->setFixedSize(120, 60);
    layout->addWidget(other);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(keys::clickInto(other));
    button->setEnabled(enabled);
    QSignalSpy spy(button, &QAbstractButton::clicked);

    if (action == QLatin1String("centre")) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(60, 30));
    } else if (action == QLatin1String("left-end")) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 30));
    } else if (action == QLatin1String("corner")) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, 4));
    } else if (action == QLatin1String("space") || action == QLatin1String("enter")) {
        QVERIFY(keys::pressIn(other, Qt::Key_Tab)); // the hand moves on to the button
        QVERIFY(keys::pressIn(button, action == QLatin1String("space") ? Qt::Key_Space : Qt::Key_Return));
    } else {
        QVERIFY(keys::pressIn(other, action == QLatin1String("alt-a") ? Qt::Key_A : Qt::Key_B, Qt::AltModifier));
    }

    if (clicks) {
        QTRY_COMPARE(spy.count(), 1); // the mnemonic presses the button for a moment first
    } else {
        // A mnemonic click would have pressed the button at once; nothing did.
        QVERIFY(!button->isDown());
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }
}

void TstEllipseButton::captionAndAccessibleName()
{
    EllipseButton b(QStringLiteral("&Add"));
    QCOMPARE(b.caption(), QStringLiteral("&Add"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&b);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Add"));
    QCOMPARE(iface->role(), QAccessible::Button);

    b.setCaption(QStringLiteral("Fish && &Chips"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Fish & Chips"));
    QCOMPARE(EllipseButton::stripMnemonic(QStringLiteral("Fish && &Chips")), QStringLiteral("Fish & Chips"));

    b.setToolTip(QStringLiteral("Add the item"));
    QCOMPARE(b.toolTip(), QStringLiteral("Add the item"));
}

// The face is the back colour inside the ellipse only; the rim swaps light and shade while pressed.
void TstEllipseButton::drawsRound()
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::white);
    parent.setPalette(pal);
    auto *b = new EllipseButton(QString(), &parent);
    b->setGeometry(0, 0, 100, 50);
    b->setBackColor(QColor(0, 128, 0));
    b->setHighlightColor(QColor(255, 255, 0));
    b->setShadowColor(QColor(0, 0, 255));
    parent.resize(100, 50);

    const QImage up = parent.grab().toImage();
    QCOMPARE(up.pixelColor(50, 25), QColor(0, 128, 0));
    QCOMPARE(up.pixelColor(2, 2), QColor(Qt::white));
    // Raised: the upper-left rim is the highlight colour, the lower-right the shadow colour.
    const QColor upperRim = up.pixelColor(50, 2);
    const QColor lowerRim = up.pixelColor(50, 47);
    QVERIFY2(upperRim.red() > 128 && upperRim.blue() < 128, qPrintable(upperRim.name()));
    QVERIFY2(lowerRim.blue() > 128 && lowerRim.red() < 128, qPrintable(lowerRim.name()));

    b->setDown(true);
    const QImage down = parent.grab().toImage();
    QVERIFY(down.pixelColor(50, 2).blue() > 128);
    QVERIFY(down.pixelColor(50, 47).red() > 128);
}

QTEST_MAIN(TstEllipseButton)
#include "tst_ellipsebutton.moc"

// The settings files: the value format, round trips of the three files and their bad shapes.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"
#include "store/ValueFile.h"
#include "store/Values.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace stockora;

class TestSettings : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;

private slots:
    // What the operator types for a server becomes libpq's keywords; messages never show a
    // password, should one have come in through a URI.
    void serverTargets_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service name") << "shop" << "service=shop" << "service=shop";
        QTest::newRow("keywords") << "host=db1 dbname=stock user=clerk" << "host=db1 dbname=stock user=clerk"
                                  << "host=db1 dbname=stock user=clerk";
        QTest::newRow("URI") << "postgresql://clerk@db1:5433/stock?sslmode=require"
                             << "host=db1 port=5433 user=clerk dbname=stock sslmode=require"
                             << "postgresql://clerk@db1:5433/stock?sslmode=require";
        QTest::newRow("URI with a space") << "postgresql://db1/my%20stock" << "host=db1 dbname='my stock'"
                                          << "postgresql://db1/my%20stock";
        QTest::newRow("URI password hidden") << "postgresql://clerk:secret@db1/stock"
                                             << "host=db1 user=clerk password=secret dbname=stock"
                                             << "postgresql://clerk:***@db1/stock";
        QTest::newRow("keyword password hidden") << "host=db1 password='a b'" << "host=db1 password='a b'" << "host=db1 password=***";
        QTest::newRow("libpq defaults") << "" << "" << "(the libpq defaults)";
    }
    void serverTargets()
    {
        QFETCH(QString, setting);
        QFETCH(QString, keywords);
        QFETCH(QString, shown);
        const QString target = setting.isEmpty() ? QStringLiteral("postgresql:") : Database::serverTarget(setting);
        QVERIFY(Database::isServerTarget(target));
        QCOMPARE(Database::connectionKeywords(target), keywords);
        QCOMPARE(Database::displayTarget(target), shown);
        QVERIFY(!Database::isServerTarget(QStringLiteral("/srv/shop/GL.mdb")));
    }

    // The workstation's server setting: written and read back as typed, refused with a
    // password in it, removed when emptied (the workstation goes back to "GL.mdb").
    void serverSettingFile()
    {
        test::ProgramFolderFixture here(false, true);
        const QString file = here.file(QStringLiteral("Rivazurod.server"));
        QVERIFY(ServerSetting::write(QStringLiteral(" host=db1 dbname='my stock' ")));
        QCOMPARE(ServerSetting::read(), QStringLiteral("host=db1 dbname='my stock'"));
        QCOMPARE(databaseTarget(QStringLiteral("/srv/shop")), QStringLiteral("postgresql:host=db1 dbname='my stock'"));
        QString error;
        QVERIFY(!ServerSetting::write(QStringLiteral("host=db1 PASSWORD = x"), &error));
        QVERIFY(error.contains(QStringLiteral("must not hold a password")));
        QCOMPARE(ServerSetting::read(), QStringLiteral("host=db1 dbname='my stock'"));
        QVERIFY(ServerSetting::write(QString()));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(databaseTarget(QStringLiteral("/srv/shop")), QStringLiteral("/srv/shop/GL.mdb"));
    }

    // The same bytes on every machine.
    static QByteArray randomBytes(int n)
    {
        QRandomGenerator random(42);
        QByteArray bytes(n, '\0');
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    }
    void init() { folder = std::make_unique<test::ProgramFolderFixture>(false, false); }
    void cleanup() { folder.reset(); }

    void parseValues_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("quoted with comma") << QStringLiteral("\"Smith, Jones & Co\"\r\n") << QStringList{QStringLiteral("Smith, Jones & Co")};
        QTest::newRow("pair on a line") << QStringLiteral("\"Federal\", \"5\"\r\n\"Provinc.\",\"7.5\"\r\n")
                                        << QStringList{QStringLiteral("Federal"), QStringLiteral("5"), QStringLiteral("Provinc."), QStringLiteral("7.5")};
        QTest::newRow("bare with blanks") << QStringLiteral("  1  \r\n$\r\n") << QStringList{QStringLiteral("1"), QStringLiteral("$")};
        QTest::newRow("tagged") << QStringLiteral("Top,1200\r\nLeft,300\r\n")
                                << QStringList{QStringLiteral("Top"), QStringLiteral("1200"), QStringLiteral("Left"), QStringLiteral("300")};
        QTest::newRow("bare line ends") << QStringLiteral("\"a\"\n\"b\"") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("unclosed quote") << QStringLiteral("\"open\r\n1\r\n") << QStringList{QStringLiteral("open"), QStringLiteral("1")};
        QTest::newRow("empty quoted") << QStringLiteral("\"\"\r\n") << QStringList{QString()};
    }
    void parseValues()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, values);
        QCOMPARE(ValueFile::parse(content), values);
    }

    // The setup tab's values survive a save and a reload; a comma inside a name is kept.
    void configRoundTrip()
    {
        AppConfig c = AppConfig::initial(QStringLiteral("/data/stock/"), QStringLiteral("/backup/"));
        c.companyName = QStringLiteral("Smith, Jones & Co");
        c.currency = QStringLiteral("€");
        c.tax2Rate = QStringLiteral("9.975");
        c.hidePaidOrders = false;
        const QString path = folder->file(QStringLiteral("Rivazurod.ini"));
        QVERIFY(c.write(path));
        const QByteArray raw = folder->read(QStringLiteral("Rivazurod.ini"));
        QVERIFY(raw.startsWith("\"/data/stock/\"\r\n\"Smith, Jones & Co\"\r\n"));
        QVERIFY(raw.contains("\r\n0\r\n\"Federal\", \"5\"\r\n\"Provinc.\",\"9.975\"\r\n"));
        QCOMPARE(raw.count("\r\n"), 14);
        AppConfig back;
        QVERIFY(back.read(path));
        QCOMPARE(back.companyName, c.companyName);
        QCOMPARE(back.dbFolder, c.dbFolder);
        QCOMPARE(back.currency, c.currency);
        QCOMPARE(back.tax1Number, QStringLiteral("Federal"));
        QCOMPARE(back.tax2Rate, QStringLiteral("9.975"));
        QCOMPARE(back.hidePaidOrders, false);
        QCOMPARE(back.backupFolder, QStringLiteral("/backup/"));
        QCOMPARE(AppConfig::readDbFolder(path).value(), QStringLiteral("/data/stock/"));
    }

    // The initialisation window writes the choice and the currency bare.
    void initialConfigShape()
    {
        const QString path = folder->file(QStringLiteral("Rivazurod.ini"));
        QVERIFY(AppConfig::initial(QStringLiteral("/x/"), QStringLiteral("/b/")).write(path, nullptr, false));
        const QList<QByteArray> lines = folder->read(QStringLiteral("Rivazurod.ini")).split('\n');
        QCOMPARE(lines.value(1), QByteArray("\"My Company\"\r"));
        QCOMPARE(lines.value(9), QByteArray("1\r"));
        QCOMPARE(lines.value(13), QByteArray("$\r"));
    }

    void badConfigNamesTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("short") << QByteArray("\"/x/\"\r\n\"Co\"\r\n") << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("binary") << randomBytes(400) << true;
        QTest::newRow("text with a NUL") << QByteArray("\"/x/\"\r\n\"Co\0\"\r\n", 14) << true;
    }
    void badConfigNamesTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        if (present)
            folder->write(QStringLiteral("Rivazurod.ini"), content);
        AppConfig c;
        QString error;
        QVERIFY(!c.read(folder->file(QStringLiteral("Rivazurod.ini")), &error));
        QVERIFY2(error.contains(QStringLiteral("Rivazurod.ini")), qPrintable(error));
        // The folder the database is looked for in is not read out of a damaged file either.
        if (present && !ValueFile::isText(content))
            QVERIFY(!AppConfig::readDbFolder(folder->file(QStringLiteral("Rivazurod.ini"))));
        // The file is left as it was for the operator.
        if (present)
            QCOMPARE(folder->read(QStringLiteral("Rivazurod.ini")), content);
    }

    // A damaged "tax.ini" is refused, never taken as switches that are off.
    void badTaxFileRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << randomBytes(300);
        QTest::newRow("switch not a number") << QByteArray("yes\r\n0\r\n\"GST\"\r\n\"QST\"\r\n");
    }
    void badTaxFileRefused()
    {
        QFETCH(QByteArray, content);
        folder->write(QStringLiteral("tax.ini"), content);
        TaxConfig t;
        QString error;
        QVERIFY(!t.read(folder->file(QStringLiteral("tax.ini")), &error));
        QVERIFY2(error.contains(QStringLiteral("tax.ini")), qPrintable(error));
    }

    void taxRoundTripAndLimits()
    {
        TaxConfig t;
        t.formula2 = true;
        t.name1 = QStringLiteral("GST");
        t.name2 = QStringLiteral("QST-LONGNAME");
        const QString path = folder->file(QStringLiteral("tax.ini"));
        QVERIFY(t.write(path));
        QCOMPARE(folder->read(QStringLiteral("tax.ini")), QByteArray("1\r\n0\r\n\"GST\"\r\n\"QST-LONG\"\r\n"));
        TaxConfig back;
        QVERIFY(back.read(path));
        QVERIFY(back.formula2);
        QVERIFY(!back.federalOnly);
        QCOMPARE(back.name2, QStringLiteral("QST-LONG"));
        folder->write(QStringLiteral("tax.ini"), "1\r\n");
        QString error;
        QVERIFY(!back.read(path, &error));
        QVERIFY(error.contains(QStringLiteral("tax.ini")));
    }

    // A short placement file leaves the rest empty; a long one loads normally.
    void placementLengths_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("printer");
        QTest::addColumn<QString>("exportFolder");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("height");
        QTest::newRow("full") << QByteArray("Top,1200\r\nLeft,300\r\n2\r\n\"/exp/\"\r\n1\r\n12500\r\n9000\r\n") << 1200 << 2 << "/exp/" << true << 9000;
        QTest::newRow("longer") << QByteArray("Top,1200\r\nLeft,300\r\n2\r\n\"/exp/\"\r\n0\r\n12500\r\n9000\r\nextra\r\n7\r\n") << 1200 << 2 << "/exp/" << false << 9000;
        QTest::newRow("short") << QByteArray("Top,15\r\nLeft,30\r\n1\r\n") << 15 << 1 << "" << false << -1;
        QTest::newRow("garbage") << QByteArray("nonsense\r\n\r\nx\r\n") << -1 << -1 << "" << false << -1;
        QTest::newRow("missing") << QByteArray() << -1 << -1 << "" << false << -1;
    }
    void placementLengths()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, top);
        QFETCH(int, printer);
        QFETCH(QString, exportFolder);
        QFETCH(bool, maximized);
        QFETCH(int, height);
        if (!content.isEmpty())
            folder->write(QStringLiteral("Inpos.ini"), content);
        const WindowPlacement p = WindowPlacement::read(folder->file(QStringLiteral("Inpos.ini")));
        QCOMPARE(p.top.value_or(-1), top);
        QCOMPARE(p.printerIndex.value_or(-1), printer);
        QCOMPARE(p.exportFolder, exportFolder);
        QCOMPARE(p.maximized, maximized);
        QCOMPARE(p.height.value_or(-1), height);
    }

    void placementWrittenShape()
    {
        WindowPlacement p;
        p.top = 1200;
        p.left = 45;
        p.printerIndex = 3;
        p.exportFolder = QStringLiteral("/exp/");
        p.width = 12136;
        p.height = 8715;
        QVERIFY(p.write(folder->file(QStringLiteral("Inpos.ini"))));
        QCOMPARE(folder->read(QStringLiteral("Inpos.ini")),
                 QByteArray("Top,1200\r\nLeft,45\r\n3\r\n\"/exp/\"\r\n0\r\n12136\r\n8715\r\n"));
    }

    void userSettingsDefaults()
    {
        QCOMPARE(UserSettings::value(QStringLiteral("Barcode.Height")), QStringLiteral("980"));
        QCOMPARE(UserSettings::intValue(QStringLiteral("Barcode.Printer.Orientation")), 2);
        QCOMPARE(UserSettings::intValue(QStringLiteral("Enabled Negative quantity")), 1);
        UserSettings::setValue(QStringLiteral("Barcode.Top"), QStringLiteral("120"));
        QCOMPARE(UserSettings::intValue(QStringLiteral("Barcode.Top")), 120);
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12" << 12.0;
        QTest::newRow("decimal") << "7.5" << 7.5;
        QTest::newRow("trailing text") << "3 boxes" << 3.0;
        QTest::newRow("two points") << "1.2.3" << 1.2;
        QTest::newRow("negative") << " -4" << -4.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("comma stops") << "7,5" << 7.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(stockora::leadingNumber(text), value);
        QCOMPARE(stockora::leadingNumber(commaToPoint(QStringLiteral("7,5"))), 7.5);
    }

    void amounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 12.5 << "12.50";
        QTest::newRow("half up") << 0.575 << "0.58";
        QTest::newRow("half up 2") << 2.675 << "2.68";
        QTest::newRow("negative half") << -0.575 << "-0.58";
        QTest::newRow("no minus zero") << -0.001 << "0.00";
        QTest::newRow("no grouping") << 1234567.891 << "1234567.89";
        QTest::newRow("whole") << 3.0 << "3.00";
        QTest::newRow("beyond exact cents") << 123456789012345.0 << "123456789012345.00";
    }
    void amounts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatAmount(value), text);
    }

    // Numbers and amounts are written out without the general double formatting: over many
    // values of every shape they read exactly as the general formatting gives them.
    void numbersAsTheGeneralFormatting()
    {
        QList<double> values{0.1, 0.2, 0.3, 1.25, 0.075, 3, -3, 1e-4, 9.99e-5, 123456789012345.0, 1e15, 1e16, 0.1 + 0.2,
                             1.0 / 3, -2.675, 1e-7, 5e300, -0.0, 999999999999999.9, 12.345678, 0.000123456};
        quint64 seed = 12345;
        auto next = [&seed] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
        for (int i = 0; i < 20000; ++i) {
            const int decimals = int(next() % 8);
            const double units = double(qint64(next() % 2000000001ULL) - 1000000000);
            values << units / std::pow(10.0, decimals) << units * std::pow(10.0, decimals);
        }
        for (const double v : std::as_const(values)) {
            const QString general = v == 0.0 ? QStringLiteral("0") : QString::number(v, 'g', 15);
            QCOMPARE(plainNumber(v), general);
            const double scaled = v * 100.0;
            double rounded = std::round(scaled + (scaled >= 0 ? 1e-6 : -1e-6)) / 100.0;
            if (rounded == 0.0)
                rounded = 0.0;
            QCOMPARE(formatAmount(v), QString::number(rounded, 'f', 2));
        }
    }

    void storedDates_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("date");
        QTest::newRow("day") << QVariant(QStringLiteral("2026-03-15")) << QDate(2026, 3, 15);
        QTest::newRow("with a time") << QVariant(QStringLiteral("2026-03-15 10:20:00")) << QDate(2026, 3, 15);
        QTest::newRow("with T") << QVariant(QStringLiteral("2026-03-15T10:20:00")) << QDate(2026, 3, 15);
        QTest::newRow("blanks") << QVariant(QStringLiteral("  2026-03-15 ")) << QDate(2026, 3, 15);
        QTest::newRow("no such day") << QVariant(QStringLiteral("2026-02-30")) << QDate();
        QTest::newRow("month 13") << QVariant(QStringLiteral("2026-13-01")) << QDate();
        QTest::newRow("letters") << QVariant(QStringLiteral("2026-0x-01")) << QDate();
        QTest::newRow("short") << QVariant(QStringLiteral("2026-3-15")) << QDate();
        QTest::newRow("empty") << QVariant(QString()) << QDate();
        QTest::newRow("a date") << QVariant(QDate(2025, 1, 2)) << QDate(2025, 1, 2);
    }
    void storedDates()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, date);
        QCOMPARE(parseStoredDate(stored), date);
        // Shown as the system's short form, the same the second time (it is kept).
        const QString shown = date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
        QCOMPARE(formatShortDate(stored), shown);
        QCOMPARE(formatShortDate(stored), shown);
    }

    void folderSeparators()
    {
        QCOMPARE(withTrailingSeparator(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
        QCOMPARE(withTrailingSeparator(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
        QVERIFY(endsWithSeparator(QStringLiteral("C:\\Data\\")));
        QCOMPARE(toNativeFolder(QStringLiteral("\\\\server\\share\\")), QStringLiteral("//server/share/"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

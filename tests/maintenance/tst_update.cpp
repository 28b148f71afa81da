// The program's update against a local update site on 127.0.0.1: up to date, a newer version
// offered with its news (No leaves only the manifest), installed when signed by the maker's key
// and built for this platform, refused when tampered with, two updates in a row, and restoring
// the previous program twice.
#include "Keys.h"
#include "WindowTest.h"
#include "maintenance/Update.h"
#include "maintenance/UpdateController.h"
#include "maintenance/UpdateWindow.h"
#include "store/ProgramFolder.h"
#include "ui/HelpViewer.h"
#include "store/Database.h"
#include "ui/mainwindow/MainWindow.h"

#include <sodium.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QtTest>

using namespace stockora;
using Icon = Prompter::Icon;
using Answer = Prompter::Answer;
namespace keys = stockora::test::keys;

namespace {

// A web server of the test's own: answers GET of the paths it holds, 404 otherwise.
class LocalSite : public QObject
{
public:
    // Bodies served by request path, such as the paths Update gives for the manifest, the program
    // and the signature; a path missing here gets the 404 reply.
    QHash<QString, QByteArray> files;
    // A path with no entry waits 0 ms, so its reply is written on the next turn of the event loop
    // rather than inside answer().
    QHash<QString, int> delays; // ms before a path is answered
    // Every path asked for, in arrival order and including the ones answered 404, so a test can
    // prove that a file was never fetched or that nothing was asked at all.
    QStringList requested;

    LocalSite()
    {
        // Listening without a port takes any free loopback port; url() reads back the port that
        // was given.
        m_server.listen(QHostAddress::LocalHost);
        // One newConnection signal can stand for several waiting clients, so the loop drains them
        // all.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each socket frees itself once the connection closes, which can happen while a
                // delayed reply is still pending.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // readyRead can fire more than once for a single request, so answer() gathers the
                // bytes across calls.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    // Request bytes gather on the socket's "request" property until the blank line that ends the
    // headers. The path is the second space-separated word of the request line, so "GET /a
    // HTTP/1.1" gives "/a"; a request body is never read.
    void answer(QTcpSocket *socket)
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // Headers are incomplete, so wait for the next readyRead; the stored bytes carry over.
        if (!request.contains("\r\n\r\n"))
            return;
        // value(1) gives an empty path when the line has no space, and that path is then answered
        // 404 unless a test served it.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        // Recorded before the lookup, so 404s show up in requested too.
        requested << path;
        QByteArray reply;
        if (files.contains(path)) {
            const QByteArray &body = files[path];
            // Content-Length is the real body size, and "Connection: close" together with the
            // disconnect below tells the client that the reply ends there.
            reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        } else {
            // "Not Found" is 9 bytes, which matches the Content-Length of 9.
            reply = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot Found";
        }
        // During the delay the client may close and the socket may delete itself; the QPointer
        // then turns null and the reply is dropped instead of written to freed memory.
        const QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(delays.value(path), this, [guard, reply] {
            if (!guard)
                return;
            // disconnectFromHost waits for pending written data to go out before it closes, so
            // writing and closing at once still delivers the whole reply.
            guard->write(reply);
            guard->disconnectFromHost();
        });
    }
    // Declared last, so the server is destroyed first, and no new connection reaches the lambdas
    // while the public hashes are torn down.
    QTcpServer m_server;
};

// Answers like the scripted prompter, and notes the news window's lines while a question shows.
class PeekingPrompter : public test::ScriptedPrompter
{
public:
    // Replaced, not added to, at each question asked while a news window is visible, so it holds
    // the lines seen at the latest such question.
    QStringList newsSeen;
    // Stays true once any question found a visible news window; only the reset in init clears it.
    bool newsShown = false;
    // Scans the top-level widgets before answering, because the news window is visible only while
    // the offer question is up; after the answer it may already be gone.
    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title, Answer defaultAnswer) override
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *news = qobject_cast<UpdateWindow *>(top); news && news->isVisible()) {
                newsShown = true;
                newsSeen.clear();
                for (int i = 0; i < news->list->count(); ++i)
                    newsSeen << news->list->item(i)->text();
            }
        // The scripted answers and the record of questions still apply; this override only looks.
        return ScriptedPrompter::message(text, buttons, icon, title, defaultAnswer);
    }
};

} // namespace

// Drives the update controller through the main window against a LocalSite, with signing keys made
// once per run and a fresh folder, site and window for each test.
class TstUpdate : public QObject, public test::WindowTest
{
    Q_OBJECT
    QByteArray publicKey, secretKey, otherSecretKey;
    // Recreated in init, so files, delays and requested never carry over between tests.
    std::unique_ptr<LocalSite> site;
    // Reset by assignment in init, which clears queued answers, asked questions and the news
    // fields.
    PeekingPrompter peeking;
    // Set inside init's window callback; buttons and the progress bar are reached through it.
    UpdateController *update = nullptr;

    // A program file for this machine: the test's own executable with a mark appended.
    QByteArray program(const QByteArray &mark) const
    {
        // The file is the test executable itself, so it is a genuine program for this platform;
        // the appended mark makes each release's bytes differ, e.g. program("first") !=
        // program("second"). An unreadable executable gives an empty array.
        QFile self(QCoreApplication::applicationFilePath());
        return self.open(QIODevice::ReadOnly) ? self.readAll() + mark : QByteArray();
    }
    // The site holds the manifest, the program and the maker's signature of the release (of
    // `signedManifest` and `signedProgram` when given: a release other than the one served).
    void offer(const QByteArray &manifest, const QByteArray &file, const QByteArray &key,
               const QByteArray &signedManifest = {}, const QByteArray &signedProgram = {})
    {
        // Each call replaces both files, so a second offer in one test serves the new release.
        site->files[Update::manifestPath()] = manifest;
        site->files[Update::programPath()] = file;
        // A default {} array is null, and then no signature is served at all, so that request gets
        // the 404; siteFailures' "no signature" row relies on this.
        if (key.isNull())
            site->files.remove(Update::releaseSignaturePath());
        else
            site->files[Update::releaseSignaturePath()] =
                Update::signRelease(signedManifest.isNull() ? manifest : signedManifest,
                                    signedProgram.isNull() ? file : signedProgram, key);
    }
    // Expected when the signature check fails, which happens before the offer is asked and before
    // the program is downloaded.
    static QString notSignedText()
    {
        return QStringLiteral("The update offered by the update site is not signed by the maker of Rivazurod. Nothing was "
                              "downloaded; if it goes on, tell support@stockora.example.");
    }
    // Reads the named file from the program folder, so a test can compare bytes after install or
    // restore.
    QByteArray programNamed(const QString &name) const { return folder->read(name); }
    // File name only; init writes "the running program" under it, and tests compare against those
    // bytes to show nothing was replaced.
    QString exe() const { return QFileInfo(Update::programFile()).fileName(); }
    // File names only, sorted by name, so before and after lists compare directly.
    QStringList files() const { return QDir(folder->path()).entryList(QDir::Files, QDir::Name); }
    // The buttons live on the setup tab (Alt+U).
    [[nodiscard]] bool press(QPushButton *button)
    {
        // Off the setup tab, Alt+U must both be accepted and land on the setup tab; otherwise
        // false is returned, so the caller's QVERIFY fails rather than pressing a hidden button.
        if (w->tabs()->currentIndex() != MainWindow::SetupTabIndex
            && !(keys::press(Qt::Key_U, Qt::AltModifier) && w->tabs()->currentIndex() == MainWindow::SetupTabIndex))
            return false;
        // Focus is reached by tabbing and the press is a Space key, so the button must be in the
        // tab order and keyboard-usable.
        return keys::tabTo(button) && keys::pressIn(button, Qt::Key_Space);
    }

private slots:
    void initTestCase()
    {
        // libsodium returns 0 on first init, 1 if already initialised and -1 on failure, hence >=
        // 0.
        QVERIFY(sodium_init() >= 0);
        // crypto_sign_keypair writes exactly these byte counts, so the buffers must be sized
        // before the call.
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        otherSecretKey.resize(crypto_sign_SECRETKEYBYTES);
        // Only an output buffer: the other key pair's public half is never given to the
        // controller, so releases signed with otherSecretKey must fail verification.
        QByteArray otherPublic(crypto_sign_PUBLICKEYBYTES, '\0');
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()), reinterpret_cast<unsigned char *>(secretKey.data()));
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(otherPublic.data()),
                            reinterpret_cast<unsigned char *>(otherSecretKey.data()));
    }
    void init()
    {
        // Each test gets a fresh program folder, so files written by earlier tests never show up
        // in files().
        makeFolder();
        site = std::make_unique<LocalSite>();
        // The site address is global state; it is set again in every init because siteFailures
        // points it at a closed port.
        Update::setSite(site->url());
        // Written before the window opens, so the controller starts with this content at the
        // program file's name.
        QVERIFY(folder->write(exe(), "the running program"));
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) {
            // Done inside the callback, before the controller takes a pointer to the prompter.
            peeking = {};
            // Only releases signed with secretKey verify against this public key.
            update = new UpdateController(main, loaded, {&peeking, &files_, &shell, &clock, printer.get()}, publicKey);
        }));
    }
    void cleanup()
    {
        closeAll();
        site.reset();
        // The package marker is global state as well; clearing it keeps a later test from seeing a
        // packaged install.
        Update::setPackageMarker({});
    }

    // Installed by the package manager: Check and Restore say that updates come through it,
    // ask the site nothing and leave the program folder as it was, even with a newer signed
    // release on offer.
    void installedByPackage()
    {
        // The directory, and the marker file in it, are removed when the test ends.
        QTemporaryDir markerDir;
        QVERIFY(markerDir.isValid());
        const QString marker = markerDir.filePath(QStringLiteral("packaged"));
        Update::setPackageMarker(marker);
        // A newer signed release is on offer, so the refusal cannot come from there being nothing
        // new.
        offer("1,\"9.0.0\",3,\"\",5,\"One\"\r\n", program("newer"), secretKey);
        // Without the marker's file the offer is made as usual.
        QVERIFY(!Update::installedByPackage());
        // Opening for writing creates the empty file, and its existence alone switches
        // installedByPackage to true.
        QVERIFY(QFile(marker).open(QIODevice::WriteOnly));
        QVERIFY(Update::installedByPackage());
        const QStringList before = files();
        // Two Yes answers are queued in case either message asks a question; both must still give
        // the same notice.
        peeking.answers << Answer::Yes << Answer::Yes;
        QVERIFY(press(update->checkButton()));
        QVERIFY(press(update->restoreButton()));
        const QString text = QStringLiteral("Stockora was installed by the package manager, and updates come through it "
                                            "(apt update, then apt upgrade). Nothing was changed.");
        QCOMPARE(peeking.texts(), (QStringList{text, text}));
        QCOMPARE(peeking.asked.at(0).title, QStringLiteral("Update Notification"));
        QCOMPARE(peeking.asked.at(1).title, QStringLiteral("RIVAZUROD RESTORE"));
        // Neither button contacted the site, not even for the manifest.
        QVERIFY(site->requested.isEmpty());
        QCOMPARE(files(), before);
        QCOMPARE(programNamed(exe()), QByteArray("the running program"));
        QVERIFY(!peeking.newsShown);
    }

    // Equal, older or the same written shorter are up to date: only the manifest is written (and an
    // old "Update.txt" goes).
    void upToDate_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("same") << Update::ownVersion();
        QTest::newRow("older") << "4.9.9";
        QTest::newRow("shorter, same") << "5.0";
    }
    void upToDate()
    {
        QFETCH(QString, version);
        QVERIFY(folder->write(QStringLiteral("Update.txt"), "old"));
        // The fields around the version are arbitrary text; with no key nothing is signed, yet the
        // result is "up to date", because the version is judged before any signature is fetched.
        offer("\"x\",\"" + version.toLatin1() + "\",\"y\",\"\",\"z\",\"News\"\r\n", program("v2"), {});
        const QStringList before = files();
        // The menu action is used instead of the button, so both entry points are covered.
        w->menuAction(QStringLiteral("Check for Update"))->trigger();
        QCOMPARE(peeking.texts(), QStringList{QStringLiteral("Your installation is up to date.\n"
                                                             "No updating of your system files are required at the present time.")});
        QCOMPARE(peeking.asked.at(0).title, QStringLiteral("Update Notification"));
        QCOMPARE(peeking.asked.at(0).icon, Icon::Information);
        QVERIFY(!peeking.newsShown);
        // The old file goes and IUpdate.txt comes; sorting matches files(), which lists by name.
        QStringList expected = before;
        expected.removeAll(QStringLiteral("Update.txt"));
        expected << QStringLiteral("IUpdate.txt");
        expected.sort();
        QCOMPARE(files(), expected);
        // Only the manifest was fetched: no signature and no program.
        QCOMPARE(site->requested, QStringList{Update::manifestPath()});
    }

    // A newer version shows its news while the offer is asked; No leaves only "IUpdate.txt".
    void offerAnsweredNo_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QStringList>("news");
        // The version is the second value of the first line; each quoted line after it is one news
        // line, in order.
        QTest::newRow("with news") << QByteArray("1,\"5.1.0\",3,\"files.example:21\",5\r\n\"Faster search, and more\"\r\n\"New labels\"\r\n")
                                   << QStringList{"Faster search, and more", "New labels"};
        // With no line after the first, the news window shows no lines at all.
        QTest::newRow("five values") << QByteArray("1,\"5.0.10\",3,\"\",5\r\n") << QStringList{};
    }
    void offerAnsweredNo()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QStringList, news);
        offer(manifest, program("v2"), secretKey);
        // A manual must exist for the help press to open it at its update section.
        QVERIFY(folder->write(QStringLiteral("HELP.html"), "<html></html>"));
        const QStringList before = files();
        // Help first: the manual at its update section, and the offer still to be answered.
        peeking.helpPresses = 1;
        peeking.answers.enqueue(Answer::No);
        QVERIFY(press(update->checkButton()));
        QVERIFY(peeking.newsShown);
        QCOMPARE(peeking.newsSeen, news);
        QCOMPARE(peeking.asked.size(), 1);
        // The text between the first pair of quotes, e.g. 1,"5.1.0",... gives 5.1.0.
        const QString version = QString::fromLatin1(manifest).section(QLatin1Char('"'), 1, 1);
        QCOMPARE(peeking.asked.at(0).text, QStringLiteral("A new version of Rivazurod is available to download!\n"
                                                          "Version Number: %1\nYour current version number: %2\n"
                                                          "Do you want to proceed?").arg(version, Update::ownVersion()));
        QCOMPARE(peeking.asked.at(0).buttons, Prompter::Buttons::YesNo);
        QVERIFY(peeking.asked.at(0).withHelp);
        QUrl manual = QUrl::fromLocalFile(ProgramFolder::file(QStringLiteral("HELP.html")));
        manual.setFragment(QStringLiteral("update"));
        QVERIFY(HelpViewer::current());
        QCOMPARE(HelpViewer::current()->browser()->source(), manual);
        HelpViewer::current()->close();
        // Closing the help lets the offer's No take effect; the news window goes only afterwards,
        // so this polls until it is gone, up to QTRY's default 5 seconds.
        QTRY_VERIFY(!update->whatsNew());
        QStringList expected = before;
        expected << QStringLiteral("IUpdate.txt");
        expected.sort();
        QCOMPARE(files(), expected);
    }

    // Yes installs a signed program for this machine; a second update replaces the first
    // "old" file; restoring puts the previous program back once, and a second restore finds
    // nothing to put back.
    void twoUpdatesThenRestoreTwice()
    {
        // Distinct marks let every later comparison tell which release sits where.
        const QByteArray first = program("first"), second = program("second");
        offer("1,\"9.0.0\",3,\"\",5,\"One\"\r\n", first, secretKey);
        peeking.answers << Answer::Yes;
        QVERIFY(press(update->checkButton()));
        QCOMPARE(peeking.texts().last(), QStringLiteral("Your application is updated successfully.\nPlease restart it to take changes."));
        QCOMPARE(peeking.asked.last().icon, Icon::Information);
        QVERIFY(w->isEnabled());
        QVERIFY(!update->progressBar()->isVisible());
        QCOMPARE(programNamed(exe()), first);
        // The replaced program is kept in the .old file, and the restore below depends on it.
        QCOMPARE(programNamed(QStringLiteral("Rivazurod.old")), QByteArray("the running program"));
        QVERIFY(QFileInfo(Update::programFile()).isExecutable());
        // The downloaded .upd file is gone once it has become the program.
        QVERIFY(!QFile::exists(Update::companion(QStringLiteral("upd"))));

        offer("1,\"9.1.0\",3,\"\",5,\"Two\"\r\n", second, secretKey);
        // Cleared so that at(0) and last() refer to this round only.
        peeking.asked.clear();
        peeking.answers << Answer::Yes;
        w->menuAction(QStringLiteral("Check for Update"))->trigger();
        QCOMPARE(peeking.texts().last(), QStringLiteral("Your application is updated successfully.\nPlease restart it to take changes."));
        QCOMPARE(programNamed(exe()), second);
        // The second update pushes the first release into .old; the original bytes are no longer
        // kept anywhere.
        QCOMPARE(programNamed(QStringLiteral("Rivazurod.old")), first);

        // Restore: No changes nothing; Yes puts the previous program back.
        peeking.asked.clear();
        peeking.answers << Answer::No;
        QVERIFY(press(update->restoreButton()));
        QCOMPARE(peeking.asked.at(0).text, QStringLiteral("Do you want restore Rivazurod software to the version before your last update?"));
        QCOMPARE(peeking.asked.at(0).title, QStringLiteral("RIVAZUROD RESTORE"));
        // No is the default answer, so pressing Enter changes nothing.
        QCOMPARE(peeking.asked.at(0).defaultAnswer, Answer::No);
        QCOMPARE(programNamed(exe()), second);
        peeking.answers << Answer::Yes;
        QVERIFY(press(update->restoreButton()));
        QCOMPARE(peeking.texts().last(), QStringLiteral("Your application is restored successfully.\nPlease restart to take changes."));
        QCOMPARE(programNamed(exe()), first);
        // Restore swaps: .old becomes the program and the replaced one is kept as .new; the .old
        // and .rdy companions go, which is why the next restore has nothing to restore.
        QCOMPARE(programNamed(QStringLiteral("Rivazurod.new")), second);
        QVERIFY(!QFile::exists(Update::companion(QStringLiteral("old"))));
        QVERIFY(!QFile::exists(Update::companion(QStringLiteral("rdy"))));

        peeking.answers << Answer::Yes;
        QVERIFY(press(update->restoreButton()));
        // Only the end of the message is pinned down.
        QVERIFY(peeking.texts().last().endsWith(QStringLiteral(
            "\nMake sure that you have already updated your Rivazurod software version before using this option.")));
        QCOMPARE(programNamed(exe()), first);
        QCOMPARE(programNamed(QStringLiteral("Rivazurod.new")), second);
    }

    // While the program file comes, the main window is disabled and the status line counts up
    // by 10 every 300 ms.
    void downloadShowsTheCounter()
    {
        const QByteArray file = program("slow");
        offer("1,\"9.0.0\",3,\"\",5\r\n", file, secretKey);
        // The 1000 ms delay on the program alone spans several 300 ms counter steps, enough for at
        // least two readings.
        site->delays[Update::programPath()] = 1000;
        peeking.answers << Answer::Yes;
        QStringList seen;
        bool disabledMeanwhile = false;
        // Polling every 50 ms, well under the 300 ms step, sees each counter value; it can only
        // fire because the check keeps the event loop running during the download.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (update->progressBar()->isVisible()) {
                disabledMeanwhile = disabledMeanwhile || !w->isEnabled();
                // Status 3 stays until it changes, so repeats are dropped and each value is kept
                // once.
                if (!seen.contains(w->statusText(3)))
                    seen << w->statusText(3);
            }
        });
        watch.start(50);
        QVERIFY(press(update->checkButton()));
        watch.stop();
        QVERIFY(disabledMeanwhile);
        // The counter goes on from the downloads before, so only its steps are known.
        static const QRegularExpression line(QStringLiteral(R"(^Rivazurod Update: (\d+)  Please wait \.{13}$)"));
        QList<int> counts;
        for (const QString &text : seen)
            if (const auto m = line.match(text); m.hasMatch())
                counts << m.captured(1).toInt();
        QVERIFY2(counts.size() >= 2, qPrintable(seen.join(QLatin1Char('|'))));
        // Consecutive readings differ by 10, e.g. 40, 50, 60; the starting value is not checked.
        for (int i = 1; i < counts.size(); ++i)
            QCOMPARE(counts.at(i) - counts.at(i - 1), 10);
        QVERIFY(w->isEnabled());
        QCOMPARE(programNamed(exe()), file);
    }

    // Whatever the maker did not sign with this release, or what does not run here, never
    // replaces the program, and nothing of it stays in the program folder. A release signed by
    // another key, or an older signed program served under a newer version, is refused before
    // anything is offered.
    void refusedDownloads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("signedProgram");
        QTest::addColumn<QByteArray>("signedManifest");
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<bool>("offered");
        const QByteArray good = program("good");
        QByteArray tampered = good;
        // program("good") ends in 'd', so writing 'X' really changes a byte after the signature
        // was made.
        tampered[tampered.size() - 1] = 'X';
        const QByteArray page = "<html><body>Service unavailable</body></html>";
        // Without the explicit length the array would stop at the embedded zero byte.
        const QByteArray windows("MZ\x90\0This program cannot be run in DOS mode.", 44);
        QTest::newRow("tampered after signing") << tampered << good << QByteArray() << false << true;
        QTest::newRow("signed by another key") << good << QByteArray() << QByteArray() << true << false;
        // The signature covers a manifest saying 4.0.0 while 9.0.0 is served, so the check fails
        // before anything is offered.
        QTest::newRow("older release, newer version")
            << good << QByteArray() << QByteArray("1,\"4.0.0\",3,\"\",5\r\n") << false << false;
        QTest::newRow("news changed after signing")
            << good << QByteArray() << QByteArray("1,\"9.0.0\",3,\"\",5,\"Other news\"\r\n") << false << false;
        // A correctly signed file that is no program: it is offered and downloaded, then refused.
        QTest::newRow("signed, not a program") << page << QByteArray() << QByteArray() << false << true;
        QTest::newRow("signed, a Windows program") << windows << QByteArray() << QByteArray() << false << true;
    }
    void refusedDownloads()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, signedProgram);
        QFETCH(QByteArray, signedManifest);
        QFETCH(bool, otherKey);
        QFETCH(bool, offered);
        // A leftover download must also be gone after a refused download.
        QVERIFY(folder->write(QStringLiteral("Rivazurod.upd"), "left by an earlier try"));
        offer("1,\"9.0.0\",3,\"\",5\r\n", file, otherKey ? otherSecretKey : secretKey, signedManifest, signedProgram);
        peeking.answers << Answer::Yes;
        QVERIFY(press(update->checkButton()));
        // When offered: the offer question plus the error. Otherwise: the unsigned notice only.
        QCOMPARE(peeking.asked.size(), offered ? 2 : 1);
        QCOMPARE(peeking.newsShown, offered);
        if (offered) {
            QCOMPARE(peeking.asked.last().text,
                     QStringLiteral("Downloaded installation do not correspond with the original file.\nPlease try again.\n"
                                    "If the error persists please advise support@stockora.example"));
            QCOMPARE(peeking.asked.last().title, QStringLiteral("ERROR"));
            QVERIFY(!QFile::exists(Update::companion(QStringLiteral("upd"))));
        } else {
            QCOMPARE(peeking.asked.last().text, notSignedText());
            // The program was never fetched, so nothing could be downloaded.
            QVERIFY(!site->requested.contains(Update::programPath()));
        }
        QCOMPARE(peeking.asked.last().icon, Icon::Warning);
        QCOMPARE(programNamed(exe()), QByteArray("the running program"));
        // No .old file means the program was never moved aside.
        QVERIFY(!QFile::exists(Update::companion(QStringLiteral("old"))));
        QVERIFY(w->isEnabled());
    }

    // A manifest that does not read as one is said so, never taken for "up to date".
    void unreadableManifest_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("why");
        QByteArray random(300, '\0');
        // A fixed seed gives the same 300 bytes on every run, so a failure repeats.
        QRandomGenerator gen(7);
        for (char &c : random)
            c = char(gen.bounded(256));
        QTest::newRow("random bytes") << random << "it is not text";
        QTest::newRow("text after the version") << QByteArray("1,\"9.0.0 beta\",3,\"\",5\r\n")
                                                << "its version \"9.0.0 beta\" is not a version number";
        QTest::newRow("30 digits") << QByteArray("1,\"123456789012345678901234567890\",3,\"\",5\r\n")
                                   << "its version \"123456789012345678901234567890\" is not a version number";
        QTest::newRow("a web page") << QByteArray("<html><body>Moved</body></html>\r\n") << "it holds no version";
    }
    void unreadableManifest()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, why);
        // Correctly signed, so the complaint can only be about how the manifest reads.
        offer(manifest, program("v2"), secretKey);
        QVERIFY(press(update->checkButton()));
        QCOMPARE(peeking.texts(), QStringList{QStringLiteral("The answer of the update site could not be read (%1). Nothing was "
                                                             "changed; try again later, and if it goes on, tell "
                                                             "support@stockora.example.").arg(why)});
        QCOMPARE(peeking.asked.at(0).icon, Icon::Warning);
        QVERIFY(!peeking.newsShown);
        QCOMPARE(programNamed(exe()), QByteArray("the running program"));
    }

    // A site that cannot be reached, or that lacks the file or its signature: its error is
    // shown and nothing changes.
    void siteFailures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("unreachable") << "unreachable";
        QTest::newRow("no signature") << "no signature";
    }
    void siteFailures()
    {
        QFETCH(QString, what);
        const QByteArray good = program("good");
        // A null key leaves the signature path unserved, so that request gets the 404.
        offer("1,\"9.0.0\",3,\"\",5\r\n", good, what == QLatin1String("no signature") ? QByteArray() : secretKey);
        if (what == QLatin1String("unreachable")) {
            QTcpServer closed;
            // Listening and then closing frees a port that was just in use, so connecting to it is
            // refused.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            Update::setSite(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
            closed.close();
        }
        peeking.answers << Answer::Yes;
        const QStringList before = files();
        QVERIFY(press(update->checkButton()));
        // Without its signature nothing is offered at all.
        QCOMPARE(peeking.asked.size(), 1);
        QVERIFY(!peeking.asked.last().text.isEmpty());
        // Any error text will do, as long as it is no success message.
        QVERIFY(!peeking.asked.last().text.startsWith(QStringLiteral("Your application")));
        QCOMPARE(programNamed(exe()), QByteArray("the running program"));
        QVERIFY(!QFile::exists(Update::companion(QStringLiteral("old"))));
        QVERIFY(w->isEnabled());
        // Only here is the folder checked unchanged, since the other row reaches the site.
        if (what == QLatin1String("unreachable"))
            QCOMPARE(files(), before);
    }

    // The version rule: number by number.
    void versionRule_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("newer");
        QTest::newRow("5.1.0 over 5.0.9") << "5.1.0" << "5.0.9" << true;
        QTest::newRow("equal") << "5.0.12" << "5.0.12" << false;
        QTest::newRow("5.0.10 over 5.0.9") << "5.0.10" << "5.0.9" << true;
        QTest::newRow("5.0 is 5.0.0") << "5.0" << "5.0.0" << false;
        QTest::newRow("older") << "4.12.0" << "5.0.0" << false;
        QTest::newRow("empty") << "" << "5.0.0" << false;
        QTest::newRow("not a version") << "<html>" << "5.0.0" << false;
    }
    void versionRule()
    {
        QFETCH(QString, manifest);
        QFETCH(QString, own);
        QFETCH(bool, newer);
        QCOMPARE(Update::isNewer(manifest, own), newer);
    }

    // The contact link writes to the maker.
    void contactLink()
    {
        QTest::mouseClick(static_cast<QWidget *>(update->contactLink()), Qt::LeftButton);
        // value(0) gives an empty URL when nothing was opened, so the comparison fails instead of
        // reading past the list.
        QCOMPARE(shell.opened.value(0), QUrl(QStringLiteral("mailto:support@stockora.example?subject=Rivazurod software APP-SC")));
    }

private:
    // Handed to the controller in init; it is distinct from files(), which lists the folder.
    test::ScriptedFileChooser files_;
};

// A full application is created, since the test shows windows and sends key and mouse events.
QTEST_MAIN(TstUpdate)
#include "tst_update.moc"

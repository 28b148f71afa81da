#include "ui/QtSeams.h"
#include "ui/print/DocumentPages.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>

namespace stockora {

Prompter::Answer QtPrompter::message(const QString &text, Buttons buttons, Icon icon,
                                     const QString &title, Answer defaultAnswer)
{
    return messageWithHelp(text, buttons, icon, title, defaultAnswer, {});
}

Prompter::Answer QtPrompter::messageWithHelp(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                             Answer defaultAnswer, const std::function<void()> &help)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    QMessageBox::StandardButtons std;
    switch (buttons) {
    case Buttons::Ok: std = QMessageBox::Ok; break;
    case Buttons::OkCancel: std = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: std = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: std = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(std);
    auto toStd = [](Answer a) {
        switch (a) {
        case Answer::Ok: return QMessageBox::Ok;
        case Answer::Cancel: return QMessageBox::Cancel;
        case Answer::Yes: return QMessageBox::Yes;
        case Answer::No: return QMessageBox::No;
        case Answer::Retry: return QMessageBox::Retry;
        }
        return QMessageBox::Ok;
    };
    if (std.testFlag(toStd(defaultAnswer)))
        box.setDefaultButton(toStd(defaultAnswer));
    QPushButton *helpButton = help ? box.addButton(QMessageBox::Help) : nullptr;
    // Only the window that asks waits for the answer: the help window can be read meanwhile.
    if (help) {
        if (QWidget *owner = m_parent ? m_parent.data() : QApplication::activeWindow()) {
            box.setParent(owner, box.windowFlags());
            box.setWindowModality(Qt::WindowModal);
        }
    }
    int pressed = box.exec();
    // The box closes at any button: it is asked again as it stood, and the help comes up over
    // it once it shows (the box brings its window to the front as it shows).
    while (helpButton && box.clickedButton() == helpButton) {
        QTimer::singleShot(0, &box, help);
        pressed = box.exec();
    }
    switch (pressed) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    // Esc or the title bar's close: the box's cancelling answer.
    if (buttons == Buttons::YesNo)
        return Answer::No;
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

QString QtPrompter::input(const QString &prompt, const QString &title, const QString &defaultText,
                          std::optional<QPoint> topLeft, bool masked)
{
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(title.isEmpty() ? programTitle() : title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (topLeft)
        dlg.move(*topLeft);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.textValue();
}

QString toQtFilter(const QString &classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        if (!desc.contains(QLatin1Char('(')))
            desc += QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
        out << desc;
    }
    if (out.isEmpty())
        out << classicFilter;
    return out.join(QStringLiteral(";;"));
}

QString QtFileChooser::openFile(const QString &title, const QString &filter, const QString &startFolder)
{
    return QFileDialog::getOpenFileName(nullptr, title, startFolder, toQtFilter(filter));
}

QString QtFileChooser::chooseFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(nullptr, title, startFolder);
}

QString QtFileChooser::saveFile(const QString &title, const QString &filter, const QString &suggested)
{
    return QFileDialog::getSaveFileName(nullptr, title, suggested, toQtFilter(filter));
}

bool QtShell::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool QtShell::printFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
    QString html = QString::fromUtf8(f.readAll());
    // A browser takes an address without the blanks and line breaks around it (the item sheet
    // puts its picture's name on a line of its own); Qt's rendering needs them taken away.
    static const QRegularExpression spacedAddress(QStringLiteral(R"((\b(?:SRC|HREF)\s*=\s*")\s*([^"]*?)\s*")"),
                                                  QRegularExpression::CaseInsensitiveOption);
    html.replace(spacedAddress, QStringLiteral("\\1\\2\""));
    doc.setHtml(html);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QPrinter printer(QPrinter::HighResolution);
    if (info.isNull()) {
        const QString folder = ProgramFolder::file(QStringLiteral("PDF"));
        QDir().mkpath(folder);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + QLatin1Char('/') + QFileInfo(path).completeBaseName()
                                  + QStringLiteral(".pdf"));
    } else {
        printer.setPrinterName(info.printerName());
    }
    // Pages end between the rows of a table, never inside one.
    printDocument(doc, printer);
    return true;
}

bool QtShell::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString desktopCalculator()
{
    const QString configured = UserSettings::value(QStringLiteral("Calculator"));
    if (!configured.isEmpty())
        return configured;
    for (const char *candidate : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc",
                                  "xcalc", "calc.exe"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(candidate));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void showDatabaseWaits()
{
    Database::setWaitingNotifier([](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    // Painting straight into each window, without running the event loop: a timer or a queued
    // call of the program would otherwise run in the middle of the waiting statement, and use
    // its connection. The whole window is drawn, so what a minimise took away comes back.
    Database::setWaitingTick([] {
        static bool painting = false;
        if (painting)
            return;
        painting = true;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->isMinimized())
                continue;
            // Scroll areas draw through their viewport, which a repaint of the window alone
            // leaves as it was: every shown part is marked, then all of it drawn at once.
            for (QWidget *part : w->findChildren<QWidget *>())
                if (part->isVisible())
                    part->update();
            w->repaint();
        }
        painting = false;
    });
}

} // namespace stockora

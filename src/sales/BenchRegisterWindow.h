#pragma once
// "   POS Bench Register": the bench program's sale lines in a grid, printed or shown as
// "BenchRegister.html", and imported as paid sale orders. Opened from the main window's
// "POS bench" after the password question; it deletes itself when it closes.
#include "sales/BenchRegister.h"
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTableView;

namespace stockora {

class BenchLinesModel;

class BenchRegisterWindow : public ConventionWindow
{
    Q_OBJECT
public:
    BenchRegisterWindow(Database &main, const QString &benchPath, const Services &services, QWidget *parent = nullptr);
    ~BenchRegisterWindow() override;

    static QString caption() { return QStringLiteral("   POS Bench Register"); }
    static QString invalidPasswordMessage() { return QStringLiteral("INVALID PASSWORD"); }

    // Opens the bench file, checks the administrator password typed at "POS bench" and reads
    // the lines. False, with the reason shown, when the window must not stay open.
    bool load(const QString &adminPass);

    // The buttons as they work.
    void print();
    void seeHtml();
    void importAll();

    QTableView *grid() const { return m_grid; }
    QCheckBox *negativeBox() const { return m_negative; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *seeHtmlButton() const { return m_seeHtml; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *closeButton() const { return m_close; }
    QProgressBar *progressBar() const { return m_progress; }
    QString htmlPath() const;

signals:
    // Sale orders and stock changed.
    void imported();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Reads the lines again; false (shown) when they cannot be read.
    bool reload();
    bool writeHtml();
    void setBusy(bool busy);

    BenchRegister m_register;
    Services m_services;
    bool m_busy = false;

    BenchLinesModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QWidget *m_buttonRow = nullptr;
    QCheckBox *m_negative = nullptr;
    QPushButton *m_print = nullptr, *m_seeHtml = nullptr, *m_import = nullptr, *m_close = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace stockora

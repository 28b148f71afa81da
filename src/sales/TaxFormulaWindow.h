#pragma once
#include "store/Seams.h"
#include "store/Settings.h"
#include "ui/ConventionWindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace stockora {

// "Tax": how the second tax is computed, whether it applies at all, and the two tax names,
// kept in "tax.ini". "SAVE" writes the file and closes; "CANCEL" (also Esc and the title bar's
// close button) closes without writing. A parentless top-level window, shown modal by
// convention; it deletes itself when it closes.
class TaxFormulaWindow : public ConventionWindow
{
    Q_OBJECT
public:
    // The file is read at once; a missing file or value leaves the defaults on screen.
    TaxFormulaWindow(const Services &services, const QString &taxFile);

    static constexpr int MaxNameLength = 8;
    static QString savedMessage()
    {
        return QStringLiteral("You will need to restart the Rivazurod for the changes to take effect.");
    }

    // A failed write: the file, the system's reason, and that nothing changed.
    static QString notSavedMessage(const QString &taxFile, const QString &reason);

    // What the window would write now.
    TaxConfig shownSetup() const;
    void save();

    QRadioButton *formula1() const { return m_formula1; }
    QRadioButton *formula2() const { return m_formula2; }
    QGroupBox *panel1() const { return m_panel1; }
    QGroupBox *panel2() const { return m_panel2; }
    QLineEdit *firstNameBox() const { return m_name1; }
    QLineEdit *secondNameBox() const { return m_name2; }
    QCheckBox *federalOnlyBox() const { return m_federalOnly; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPanel();

    Services m_services;
    QString m_taxFile;
    QRadioButton *m_formula1 = nullptr, *m_formula2 = nullptr;
    QGroupBox *m_panel1 = nullptr, *m_panel2 = nullptr;
    QStackedWidget *m_panels = nullptr;
    QLineEdit *m_name1 = nullptr, *m_name2 = nullptr;
    QCheckBox *m_federalOnly = nullptr;
    QPushButton *m_save = nullptr, *m_cancel = nullptr;
};

} // namespace stockora

#pragma once
// "Barcode configuration": places and sizes the label picture, chooses the label printer and
// the orientation, prints a test label. It stands under the label window it works on.
#include "barcode/LabelWindow.h"
#include "ui/ConventionWindow.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stockora {

class PrintSurface;
class Prompter;

class LabelConfigWindow : public ConventionWindow
{
    Q_OBJECT
public:
    static constexpr double Step = 20; // twips a click moves or sizes the picture

    // label: the label window drawn with the sample text; it closes with this window.
    LabelConfigWindow(LabelWindow *label, PrintSurface *surface, Prompter *prompter, QWidget *parent = nullptr);
    ~LabelConfigWindow() override;

    QPushButton *up, *down, *taller, *shorter;
    QRadioButton *portrait, *landscape;
    QComboBox *printerList;
    QLineEdit *testText;
    QPushButton *testButton, *saveButton, *cancelButton;

    LabelWindow *label() const { return m_label; }

    void moveUp();
    void moveDown();
    void makeTaller();
    void makeShorter();
    void choosePrinter(int position);
    void printTest();
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closedOnce() override;

private:
    QPointer<LabelWindow> m_label;
    PrintSurface *m_surface;
    Prompter *m_prompter;
    int m_printerBefore = -1;
};

} // namespace stockora

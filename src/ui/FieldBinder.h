#pragma once
#include "store/Seams.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace stockora {

class RecordSet;

// Bound controls: boxes that show a field of a data source's current row and follow every
// move. What the operator typed into an editable box is written into the row when the data
// source leaves the row, or when save() is called.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    using Format = std::function<QString(const QVariant &)>;

    // prompter shows a failed write as "Data error event hit err:" and the engine's text.
    FieldBinder(RecordSet *source, Prompter *prompter, QObject *parent = nullptr);

    // Turns what the operator typed into the value to store; an error text refuses it (the
    // box then shows the stored value again and nothing is written).
    using Parse = std::function<QVariant(const QString &text, QString *error)>;

    void bind(QLineEdit *box, const QString &field, Format format = {}, Parse parse = {});
    void bind(QPlainTextEdit *box, const QString &field);
    void bind(QCheckBox *box, const QString &field);
    void bind(QLabel *label, const QString &field, Format format = {});

    // Shows the current row in every bound control (empty when there is none).
    void show();
    // Shows the current row's values that differ from what the controls show, leaving alone a
    // box the operator is in or has typed into: another workstation's change appears without
    // taking what is being typed, moving the caret or repainting what stayed. A row that cannot
    // be read just now changes nothing and says nothing. False when no row is read.
    bool refresh();
    // Writes the edited boxes into the current row; false when the write failed.
    bool save();
    bool isModified() const;

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        Format format;
        Parse parse;
    };
    QList<Binding> m_bindings;
    RecordSet *m_source;
    Prompter *m_prompter;
};

} // namespace stockora
